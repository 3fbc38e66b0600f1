#pragma once
// Registered in the second pass: it moves the objects after every other controller decided. So
// far it only puts objects back on the ground or the water after the ground under them changed.
#include "base/GameObject/GameObjectPtr.h"
#include "base/ai/AIController.h"

class NavigationController : public AIController
{
public:
    // The object's height (TRANSLATION z) and tilt (ROTATION x and y) from where it stands: on
    // the ground, or swimming when it has SWIMDEPTH. Nothing for a null object.
    static void PlaceOnWater(const GameObjectPtr& object);
};
