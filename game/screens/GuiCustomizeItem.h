#pragma once
// One entry of the customisation screen's grid: an inventory item, an attachment the focused
// object may carry, or one of its textures or fur textures. Entries come from the screen's pool
// and are reset before each use.
#include "game/screens/GuiItem.h"

#include <cstdint>
#include <string>

namespace gui
{
class Picture;
} // namespace gui

class GuiCustomizeItem : public GuiItem
{
public:
    GuiCustomizeItem() = default;

    // The item's reset, then no attached overlay and both indices -1.
    void Reset() override;
    // The name's text in the language folder "customize"; the folder selected before is
    // selected again.
    std::wstring GetNameText() const override;
    // The entry's small customise button: selects the entry and customises it.
    void OnCustomizeButtonClicked();

    // Neither a texture nor a fur-texture entry.
    bool IsAttachment() const { return textureIndex < 0 && furTextureIndex < 0; }

    // The definition the entry stands for ("folder\\name"), whether it is one of the owner's base
    // attachments, whether it is the selected entry and the picture that shows the selection.
    std::wstring definitionPath;
    bool isDefault = false;
    bool selected = false;
    gui::Component* selectionPicture = nullptr;
    gui::Picture* attachedOverlay = nullptr;
    std::int32_t furTextureIndex = -1;
    std::int32_t textureIndex = -1;
};
