// The item buttons' hover, press, fade-in and selection animations: colour controllers on the
// item and rectangle controllers on its pictures, all asking the item's own flags. Creation order
// is priority: the first active colour (rectangle) controller of a component wins the step.
#include "base/gui/controllers/ControllerSetColor.h"
#include "base/gui/controllers/ControllerSetUVPosSize.h"
#include "base/gui/controllers/ControllerWait.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/StandardButtonControllers.h"
#include "base/gui/core/StdValues.h"
#include "game/screens/GuiCustomizeItem.h"
#include "game/screens/GuiInventoryItem.h"
#include "game/screens/GuiItem.h"

#include <array>
#include <vector>

namespace
{
using gui::standard_controllers::ColorController;
using gui::standard_controllers::RectController;

constexpr gui::GuiColor kItemFadedOut{1.0f, 1.0f, 1.0f, 0.0f};
constexpr gui::GuiColor kItemPressedGrey{0.5f, 0.5f, 0.5f, 1.0f};
// Goes with white as the extra colour of the hover controller; its last component is 0, unlike
// that of the other two colours.
constexpr gui::GuiColor kItemHoverAdd{0.1f, 0.1f, 0.1f, 0.0f};

// Callers name C themselves: the item is a GuiItem while most queries are members of
// gui::Component, so the compiler would deduce two different types. The condition is bound to the
// object's address, so the object must outlive the controller.
template <class C>
void ItemRequire(std::vector<OwnedCallback<gui::Condition::Test>>& list, const C* object, bool (C::*query)() const)
{
    list.push_back(gui::Condition::Query(object, query));
}

// The wait that sets the item's ready flag once it has run for the steps.
void AddItemReadyWait(GuiItem* item, std::int32_t steps)
{
    auto* wait = new gui::ControllerWait(item);
    wait->duration = steps;
    // The wait is active only while the ready flag is unset. Reset leaves that flag alone, so a
    // reused button that was ready, and whose flag nobody cleared, neither waits nor fades out
    // again.
    ItemRequire<gui::Component>(wait->requiredFalse, item, &gui::Component::IsStepDone);
    wait->AddFinishedHandler(NewCallback<MethodCallback<gui::Component, void>>(item, &gui::Component::SetStepDone));
}

// Pressed or hovered colours give way to a shown overlay (the item's selection look).
void BlockWhileOverlayShown(gui::Condition& condition, const GuiItem* item)
{
    // The overlay is looked up now: one assigned to the item after its animation was made does not
    // block these colours.
    if (item->overlay)
    {
        ItemRequire<gui::Component>(condition.requiredFalse, item->overlay, &gui::Component::IsVisible);
    }
}

void RequireReady(gui::Condition& condition, const GuiItem* item)
{
    ItemRequire<gui::Component>(condition.requiredTrue, item, &gui::Component::IsStepDone);
}

// Held at the picture's own rectangle while the item is linked (the selected one).
void AddLinkedRect(gui::Component* picture, const GuiItem* item, std::int32_t steps)
{
    // Scale 1 stands for the picture's rectangle at the time of this call, so the picture must be
    // placed before it is animated. The result may be null, hence the test here and in the three
    // functions below.
    if (gui::ControllerSetUVPosSize* rect = RectController(picture, steps, 1.0f))
    {
        RequireReady(*rect, item);
        ItemRequire<gui::Component>(rect->requiredTrue, item, &gui::Component::MatchesLinked);
    }
}

// Back at the picture's own rectangle once the mouse is gone.
void AddRestingRect(gui::Component* picture, const GuiItem* item, std::int32_t steps)
{
    if (gui::ControllerSetUVPosSize* rect = RectController(picture, steps, 1.0f))
    {
        RequireReady(*rect, item);
        ItemRequire<gui::Component>(rect->requiredFalse, item, &gui::Component::IsPressedOver);
        ItemRequire<gui::Component>(rect->requiredFalse, item, &gui::Component::IsMouseOver);
    }
}

// Whenever this is active the hover rectangle's conditions hold too, so it must be created before
// that one or the pressed scale would not show.
void AddPressedRect(gui::Component* picture, const GuiItem* item, float scale, std::int32_t steps)
{
    if (gui::ControllerSetUVPosSize* rect = RectController(picture, steps, scale))
    {
        ItemRequire<gui::Component>(rect->requiredTrue, item, &gui::Component::IsPressed);
        ItemRequire<gui::Component>(rect->requiredTrue, item, &gui::Component::IsMouseOver);
        RequireReady(*rect, item);
    }
}

void AddHoverRect(gui::Component* picture, const GuiItem* item, float scale, std::int32_t steps)
{
    if (gui::ControllerSetUVPosSize* rect = RectController(picture, steps, scale))
    {
        ItemRequire<gui::Component>(rect->requiredTrue, item, &gui::Component::IsMouseOver);
        RequireReady(*rect, item);
    }
}

// The marker of the inventory and customisation items; null for other items.
gui::Component* ItemMarkerOf(GuiItem* item)
{
    // The two item classes keep their marker under different member names, so the class is found
    // at run time.
    if (auto* inventory = dynamic_cast<GuiInventoryItem*>(item))
    {
        return inventory->attachedMarker;
    }
    if (auto* customize = dynamic_cast<GuiCustomizeItem*>(item))
    {
        return customize->attachedOverlay;
    }
    return nullptr;
}
} // namespace

// Adds a full set of controllers on each call. Call Reset before setting up a used button again:
// ClearForReuse keeps the old set, which would come first and win over the new one.
void GuiItem::Setup(gui::Component* linkedComponent, std::int32_t delaySteps, float hoverScale, float pressedScale,
                    std::int32_t resizeSteps, std::int32_t fadeSteps)
{
    if (!linkedComponent)
    {
        return;
    }
    linked = linkedComponent;
    AddItemReadyWait(this, delaySteps);

    // Created before the other colours, so an item that is not ready stays faded out even when it
    // cannot be selected.
    gui::ControllerSetColor* fadedOut = ColorController(this, 25, kItemFadedOut);
    ItemRequire<gui::Component>(fadedOut->requiredFalse, this, &gui::Component::IsStepDone);

    gui::ControllerSetColor* disabled = ColorController(this, 8, gui::STDVALUES()->disabledColor);
    // The query goes through the virtual method, so a derived item's own answer counts; GuiItem
    // itself answers true, which leaves this colour inactive.
    ItemRequire<GuiItem>(disabled->requiredFalse, this, &GuiItem::IsSelectable);

    gui::ControllerSetColor* pressed = ColorController(this, 8, kItemPressedGrey);
    ItemRequire<gui::Component>(pressed->requiredTrue, this, &gui::Component::IsPressed);
    ItemRequire<gui::Component>(pressed->requiredTrue, this, &gui::Component::IsMouseOver);
    ItemRequire<GuiItem>(pressed->requiredTrue, this, &GuiItem::IsSelectable);
    RequireReady(*pressed, this);
    // Only the pressed colour gives way to the overlay here. Pressing an item whose overlay is
    // shown therefore falls through to the hover colour below, as the mouse is still over it.
    BlockWhileOverlayShown(*pressed, this);

    gui::ControllerSetColor* hovered = ColorController(this, 8, gui::kGuiWhite, kItemHoverAdd);
    ItemRequire<gui::Component>(hovered->requiredTrue, this, &gui::Component::IsMouseOver);
    ItemRequire<GuiItem>(hovered->requiredTrue, this, &GuiItem::IsSelectable);
    RequireReady(*hovered, this);

    // Needs no ready test of its own, because the faded-out colour comes earlier and wins until
    // the item is ready.
    gui::ControllerSetColor* shown = ColorController(this, fadeSteps, gui::kGuiWhite);
    ItemRequire<GuiItem>(shown->requiredTrue, this, &GuiItem::IsSelectable);
    ItemRequire<gui::Component>(shown->requiredFalse, this, &gui::Component::IsPressedOver);
    ItemRequire<gui::Component>(shown->requiredFalse, this, &gui::Component::IsMouseOver);

    const std::array<gui::Component*, 3> itemPictures{background, GetPicture(0), overlay};
    // The three passes leave each picture with the order linked, resting, pressed, hovered. The
    // linked rectangle comes first, so a selected item keeps its size under the mouse.
    for (gui::Component* picture : itemPictures)
    {
        AddLinkedRect(picture, this, 1);
        AddRestingRect(picture, this, 1);
    }
    for (gui::Component* picture : itemPictures)
    {
        AddPressedRect(picture, this, pressedScale, resizeSteps);
    }
    for (gui::Component* picture : itemPictures)
    {
        AddHoverRect(picture, this, hoverScale, resizeSteps);
    }
    // Comes after the whole set is made, since the choice of the winning controller depends on
    // their order.
    Update();
}

void GuiSetupItemAnimation(GuiItem* item, gui::Component* linkedComponent, float hoverScale, float pressedScale,
                           std::int32_t resizeSteps, std::int32_t fadeSteps)
{
    if (!item || !linkedComponent)
    {
        return;
    }
    item->linked = linkedComponent;
    // Created ahead of the faded-out colour, the reverse of GuiItem::Setup: a disabled item takes
    // the disabled colour even during the wait. It follows the disabled flag and not IsSelectable.
    gui::ControllerSetColor* disabled = ColorController(item, 8, gui::STDVALUES()->disabledColor);
    ItemRequire<gui::Component>(disabled->requiredTrue, item, &gui::Component::IsDisabled);

    AddItemReadyWait(item, 5);
    gui::ControllerSetColor* fadedOut = ColorController(item, 25, kItemFadedOut);
    ItemRequire<gui::Component>(fadedOut->requiredFalse, item, &gui::Component::IsStepDone);

    gui::ControllerSetColor* pressed = ColorController(item, 8, kItemPressedGrey);
    ItemRequire<gui::Component>(pressed->requiredTrue, item, &gui::Component::IsPressed);
    ItemRequire<gui::Component>(pressed->requiredTrue, item, &gui::Component::IsMouseOver);
    RequireReady(*pressed, item);
    BlockWhileOverlayShown(*pressed, item);

    gui::ControllerSetColor* hovered = ColorController(item, 8, gui::kGuiWhite, kItemHoverAdd);
    ItemRequire<gui::Component>(hovered->requiredTrue, item, &gui::Component::IsMouseOver);
    RequireReady(*hovered, item);
    // Unlike in GuiItem::Setup the hover colour gives way as well, so an item with a shown overlay
    // falls through to plain white whether hovered or pressed.
    BlockWhileOverlayShown(*hovered, item);

    // Has no conditions and so must stay the last colour: it takes each case the others leave, and
    // created earlier it would hide those after it.
    ColorController(item, fadeSteps, gui::kGuiWhite);

    // Each picture's controllers are its own list, so they are made picture by picture.
    for (gui::Component* picture :
         std::array<gui::Component*, 4>{item->background, item->GetPicture(0), item->overlay, ItemMarkerOf(item)})
    {
        GuiSetupItemPictureAnimation(item, picture, hoverScale, pressedScale, resizeSteps);
    }
    item->Update();
}

void GuiSetupItemPictureAnimation(GuiItem* item, gui::Component* picture, float hoverScale, float pressedScale,
                                  std::int32_t resizeSteps)
{
    if (!item || !picture)
    {
        return;
    }
    // Once the item is ready and not linked, a mouse over it rules out the resting rectangle; the
    // pressed one applies if the button is held, else the hovered one. When the mouse leaves, the
    // resting one takes the picture back in 3 steps.
    AddLinkedRect(picture, item, 0);
    AddRestingRect(picture, item, 3);
    AddPressedRect(picture, item, pressedScale, resizeSteps);
    AddHoverRect(picture, item, hoverScale, resizeSteps);
}
