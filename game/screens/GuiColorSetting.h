#pragma once
// The colour-setting screen's least form: the object whose tints it edits and whether it can
// edit an object. Its layout "colorsetting" and its controls come with the screen proper.
#include "game/screens/GuiScreen.h"

#include <cstdint>

class GuiColorSetting : public GuiScreen<GuiColorSetting>
{
public:
    GuiColorSetting();

    void SetTargetObject(std::uint32_t id) { m_target = id; }
    std::uint32_t GetTargetObject() const { return m_target; }

private:
    std::uint32_t m_target = 0;
};

GuiColorSetting* GUICOLORSETTING();
// Whether the object exists and has a tint to edit (COLORFORTEXSET0 or COLORFUR).
bool GuiColorSettingCanEdit(std::uint32_t objectId);
