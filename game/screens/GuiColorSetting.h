#pragma once
// The colour-setting screen: three scroll bars tint an object, written live into its colour
// variable (COLORFUR for animals, COLORFORTEXSET0 for everything else). For fence parts "applyall"
// gives the colour to every linked part of the same fence and makes their attachments and texture
// choice match. The customisation and inventory screens choose the object (`objectId`) and show
// or hide the screen; a new selection resets it.
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyId.h"
#include "base/GameObject/VariableTypes.h"
#include "game/screens/GuiScreen.h"

#include <cstdint>

namespace gui
{
class Button;
class ScrollBar;
class Text;
} // namespace gui

class GuiColorSetting : public GuiScreen<GuiColorSetting>
{
public:
    // The colour key of no object.
    static constexpr KeyId kNoColorKey = static_cast<KeyId>(-1);

    GuiColorSetting();
    ~GuiColorSetting() override;

    bool OnInit() override;
    bool ReadCustomConfig(const DataObjectRef& config) override;
    void OnShow() override;
    void OnHide() override;

    // Re-reads the object's colour into the bars and enables the controls as the object allows;
    // hides the screen when the object is gone.
    void UpdateFromObject();
    // Bars back to 1.0 and every control disabled, without writing any colour.
    void Reset();
    // The object whose colour the bars write: `objectId`, or the object it hangs on when it is
    // an attachment (through PARENTID, as far as the parents go).
    GameObjectPtr GetRootObject() const;

    // COLORFUR for an animal, COLORFORTEXSET0 otherwise; the invalid key without an object.
    static KeyId GetColorKey(const GameObjectPtr& object);
    // The object exists and has the colour variable of its colour key.
    static bool HasColor(std::uint32_t id);
    // The colour to every linked part of the object's fence (by the name part before the first
    // '_'); nothing for an object that is no fence part (or a texture layer of one).
    static void ApplyColorToAll(std::uint32_t id, const Color4f& colour, KeyId key);
    // The object's attachments copied onto every linked part of its fence (the jamb and fence
    // variants by name) and its texture choice made theirs.
    static void SyncFencePartAttachments(GameObjectPtr object);

    void OnApplyAll();
    void OnRedChanged();
    void OnGreenChanged();
    void OnBlueChanged();

    gui::ScrollBar* GetRedBar() const { return redBar; }
    gui::ScrollBar* GetGreenBar() const { return greenBar; }
    gui::ScrollBar* GetBlueBar() const { return blueBar; }
    gui::Button* GetApplyAllButton() const { return applyAllButton; }
    gui::Text* GetCaption() const { return caption; }
    float GetMaxColor() const { return maxColor; }
    float GetMinColor() const { return minColor; }

    // The object the bars edit; set by the owner before Show, 0 after a deselection.
    std::uint32_t objectId = 0;

private:
    gui::ScrollBar* BuildBar(const wchar_t* right, const wchar_t* back, const wchar_t* thumb, const wchar_t* left,
                             void (GuiColorSetting::*handler)());
    // One component of the root object's colour from the bar (0 red, 1 green, 2 blue).
    void WriteComponent(int component, const gui::ScrollBar* bar);
    void SetControlsEnabled(bool enabled);

    bool updating = false;
    gui::Text* caption = nullptr;
    gui::Text* sliderText1 = nullptr;
    gui::Text* sliderText2 = nullptr;
    gui::Text* sliderText3 = nullptr;
    gui::Button* applyAllButton = nullptr;
    gui::ScrollBar* redBar = nullptr;
    gui::ScrollBar* greenBar = nullptr;
    gui::ScrollBar* blueBar = nullptr;
    float maxColor = 1.0f;
    float minColor = 0.0f;
};

GuiColorSetting* GUICOLORSETTING();
// The customisation screen's test: whether the colour screen has a colour to edit on the object
// (GuiColorSetting::HasColor).
bool GuiColorSettingCanEdit(std::uint32_t objectId);
// Destroys every object of the object's CHILDIDLIST, then LIMBIDLIST, then LAYERIDLIST.
void DestroyAttachments(GameObjectPtr object);
