#pragma once
// An object's animation driven by its forward movement ("velocityanim"): TIME advances with the
// forward speed, so wheels or legs turn as fast as the object moves. A standing or backing object
// keeps its position; with MAXTIME the position loops (LOOP) or stops at the end.
#include "base/GameObject/GameObjectPtr.h"
#include "base/ai/AIController.h"

class VelocityAnimController : public AIController
{
public:
    // Animation units per unit of forward speed and second.
    static constexpr float kSpeedScale = 0.01f;

    void UpdateObject(const GameObjectPtr& object) override;
};
