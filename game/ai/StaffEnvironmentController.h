#pragma once
// The "staffenvironment" controller: how clean the surroundings of a staff member are. The rating
// goes into its SATCLEANNESS, which the staff AI reads as the satisfaction of its cleanness need.
// The animal environment applies the same cleanness rule with its own settings.
#include "base/GameObject/GameObjectPtr.h"
#include "base/ai/AIController.h"

class StaffEnvironmentController : public AIController
{
public:
    // "weightcleanness" (dirt to cleanness) and "rangecleanness" (half-width of the surveyed
    // square), each only when the settings object holds it as a float; not clamped.
    bool ReadSettings() override;
    void UpdateObject(const GameObjectPtr& object) override;

    // SATCLEANNESS, only for an object that carries it: 1 without MINCLEANNESS; otherwise the
    // cleanness 1 - weight x dirt within range (at least 0, 0 when there is nothing to survey)
    // rated against MINCLEANNESS with a margin of 0.2 and no upper bound.
    static void UpdateCleanness(const GameObjectPtr& object, float weight, float range);

    float GetWeightCleanness() const { return m_weightCleanness; }
    float GetRangeCleanness() const { return m_rangeCleanness; }

private:
    float m_weightCleanness = 1.0f;
    float m_rangeCleanness = 1.0f;
};
