/*
 * Holds the open-shop button while the shop is parked and animates it in and out. Showing or
 * hiding the container only changes its state; the controllers made in Setup watch that state,
 * move and tint the container, and report the end of each slide. GuiShop adds the button and calls
 * Setup, after resetting earlier controllers.
 */
#include "game/screens/GuiShopOpen.h"

#include "base/gui/controllers/Condition.h"
#include "base/gui/controllers/ControllerSetColor.h"
#include "base/gui/controllers/ControllerSetUVPosSize.h"
#include "base/utils/Callback.h"
#include "base/utils/Singleton.h"

namespace
{
constexpr float kParkedX = 0.5f;
constexpr gui::GuiColor kDimmed{0.5f, 0.5f, 0.5f, 1.0f};
} // namespace

GuiShopOpen::GuiShopOpen() : gui::Container(nullptr, gui::GuiTypeContainer) {}

GuiShopOpen::~GuiShopOpen()
{
    ReleaseSingleton(this);
}

GuiShopOpen* GUISHOPOPEN()
{
    return AccessSingleton<GuiShopOpen>();
}

// Starts at the parked position, x 0.5, from where showing slides to x 0 and hiding slides back.
void GuiShopOpen::Setup()
{
    SetRelPos(kParkedX, 0.0f, true);
    using gui::Condition;

    auto* slideIn = new gui::ControllerSetUVPosSize(this);
    slideIn->duration = kSlideSteps;
    slideIn->targetValues = {0.0f, 0.0f, 1.0f, 1.0f};
    slideIn->requiredTrue.push_back(Condition::Query<gui::Container>(this, &gui::Container::IsShowing));
    // The finished handler completes the show, so the state moves on only once the slide has
    // ended.
    slideIn->AddFinishedHandler(NewCallback<MethodCallback<gui::Container, void>>(this, &gui::Container::FinishShow));

    auto* slideOut = new gui::ControllerSetUVPosSize(this);
    slideOut->duration = kSlideSteps;
    slideOut->targetValues = {kParkedX, 0.0f, 1.0f, 1.0f};
    slideOut->requiredTrue.push_back(Condition::Query<gui::Container>(this, &gui::Container::IsHiding));
    slideOut->AddFinishedHandler(NewCallback<MethodCallback<gui::Container, void>>(this, &gui::Container::FinishHide));

    auto* brighten = new gui::ControllerSetColor(this);
    brighten->duration = kSlideSteps;
    brighten->target.color = gui::kGuiWhite;
    // Either state is enough, so the colour change can go on after the slide, which has the same
    // duration, has ended the showing state.
    brighten->anyTrue.push_back(Condition::Query<gui::Container>(this, &gui::Container::IsShowing));
    brighten->anyTrue.push_back(Condition::Query<gui::Container>(this, &gui::Container::IsShown));

    auto* dim = new gui::ControllerSetColor(this);
    dim->duration = kSlideSteps;
    dim->target.color = kDimmed;
    dim->anyTrue.push_back(Condition::Query<gui::Container>(this, &gui::Container::IsHiding));
    dim->anyTrue.push_back(Condition::Query<gui::Container>(this, &gui::Container::IsHidden));
}
