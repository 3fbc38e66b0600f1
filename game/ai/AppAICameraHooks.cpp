/*
 * Connects the graphics code's hook table to the navigation controller, so that a camera object
 * can be moved, turned and stepped through it. Most slots take the navigation function directly;
 * the update slot needs a wrapper to supply the tick count.
 */
#include "game/ai/AppAIHooks.h"

#include "base/graphic/objects/GraphicHooks.h"
#include "game/ai/NavigationController.h"

void AddNavigationCameraHooks(GraphicHooks& hooks)
{
    hooks.setTargetMove = &NavigationController::SetTargetMove;
    hooks.accumulateAnimationMotion = &NavigationController::AccumulateAnimationMotion;
    hooks.getAnimationMotion = &NavigationController::GetAnimationMotion;
    hooks.getCurrentMove = &NavigationController::GetBlendedMove;
    hooks.setHeading = &NavigationController::SetHeading;
    hooks.setTranslation = &NavigationController::SetTranslation;
    hooks.setSlideMode = &NavigationController::SetSlideMode;
    hooks.setDiveMode = &NavigationController::SetDiveMode;
    // The camera object is stepped by its controller, one tick per camera update.
    hooks.updateMove = [](const GameObjectPtr& object) { NavigationController::Step(object, 1); };
}
