#pragma once
// The button of one build-list record in the build options grid and the detail panel: locked
// records are not selectable, and a record standing for variants is highlighted.
#include "game/screens/GuiItem.h"

class GuiBuildItem : public GuiItem
{
public:
    GuiBuildItem() = default;
    ~GuiBuildItem() override = default;

    // Selectable and not highlighted again, then emptied.
    void Reset() override;
    bool IsSelectable() const override { return selectable; }
    bool IsHighlighted() const override { return hasVariants; }

    bool selectable = true;
    bool hasVariants = false;
    // Filled by the screens; the item itself never reads it.
    float attractiveness = 1.0f;
};
