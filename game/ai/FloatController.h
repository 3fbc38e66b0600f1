#pragma once
// Objects that float on water ("float"): they bob on the surface and rock about both axes, more
// strongly in wind, out of step with each other by their ids; when the water falls away they
// sink to the ground and settle onto its slope. The navigation's ground pass asks it for the
// rocking of floating actors too.
#include "base/GameObject/GameObjectPtr.h"
#include "base/ai/AIController.h"

#include <array>

class FloatController : public AIController
{
public:
    static constexpr int kTableLength = 180;

    FloatController();
    ~FloatController() override = default;

    // Fills the sine table; reads no settings. True.
    bool ReadSettings() override;
    // Floating, sinking by 7 per update, or resting on the ground.
    void UpdateObject(const GameObjectPtr& object) override;

    // The bobbing offset; the tilts about y and x of a floating object with MAXTILT or
    // SWINGAMPLITUDE (without either the tilts stay as they are and the result is 0).
    float ComputeSwing(const GameObjectPtr& object, float& tiltY, float& tiltX) const;
    // MAXTILT in radians, 0.07 without.
    float MaxTilt(const GameObjectPtr& object) const;
    // The sine in 2-degree steps, for any finite angle of either sign; 0 for one off the numbers.
    float SineAt(float angle) const;

private:
    std::array<float, kTableLength> m_sines{};
};
