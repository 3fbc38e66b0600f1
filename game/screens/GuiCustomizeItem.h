#pragma once
// One entry of the customisation screen's grid: an inventory item, an attachment the focused
// object may carry, or one of its textures or fur textures. Entries come from the screen's pool
// and are reset before each use.
#include "game/screens/GuiItem.h"

#include <cstdint>
#include <string>

namespace gui
{
class Animation;
class Picture;
} // namespace gui

class GuiCustomizeItem : public GuiItem
{
public:
    GuiCustomizeItem() = default;

    // The item's emptying, then no attached overlay and both indices -1 (the pictures bound to
    // the entry and what its animation was made for stay).
    void ClearForReuse() override;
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

    // What the entry's animation controllers were made for; they are kept (and restarted) while
    // it stays the same.
    struct AnimationKey
    {
        gui::Component* linked = nullptr;
        std::uint32_t layout = 0;
        float hoverScale = 0.0f;
        float pressedScale = 0.0f;
        std::int32_t resizeSteps = 0;
        std::int32_t fadeSteps = 0;
        bool operator==(const AnimationKey&) const = default;
    };
    // The screen's pooled pictures bound to this pooled entry for good on its first use (the
    // animation on the first use that needs one), so the controllers on them stay the entry's.
    // Not owned; they go with the screen's pools.
    gui::Picture* boundBackground = nullptr;
    gui::Picture* boundAttachedOverlay = nullptr;
    gui::Picture* boundSelection = nullptr;
    gui::Animation* boundAnimation = nullptr;
    // Null key: no animation made yet.
    AnimationKey animationKey;
    // Whether the bound animation carries its rectangle controllers.
    bool boundAnimationAnimated = false;
};
