#pragma once
// The "visitorhome" controller of a park entrance: it lets visitors in. On each update it works
// out how many visitors the park should have (capacity, the running campaigns in turn, the park's
// draw and the entrance fee), moves the entrance's NUMVISITORTARGET one step towards that number
// and lets one new visitor in while fewer are in the park. A full park says so in the entrance's
// guest book ("parkfull").
#include "base/GameObject/GameObjectPtr.h"
#include "base/ai/AIController.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class VisitorHomeController : public AIController
{
public:
    // "rioterspawnanimalsatisfaction" when the settings object holds it as a float; true.
    bool ReadSettings() override;
    void UpdateObject(const GameObjectPtr& object) override;

    // One update of the entrance.
    void Update(const GameObjectPtr& entrance);
    // Every attached entrance with NUMVISITORTARGET lowers it by the amount, not below 0.
    void LowerVisitorTarget(std::int32_t amount);

    // Kept for the visitor AI: the animals' satisfaction below which rioters come.
    float GetRioterSpawnAnimalSatisfaction() const { return m_rioterSpawnAnimalSatisfaction; }

    // The target the campaign gives before the fee: what is left of its range plus the park's
    // draw above ten visitors, at least 1. progress in [0, 1], draw the park's draw ratio.
    static std::int32_t CampaignTarget(float progress, std::uint32_t range, std::int32_t capacity, float draw);
    // A fee below what the visitors accept raises the target by up to a half.
    static std::int32_t RaiseTargetForFee(std::int32_t target, std::int32_t fee, std::int32_t acceptedFee);
    // The texture a new visitor wears: -1 (its default) or an index of its texture list.
    static std::int32_t TextureIndexFor(std::uint32_t id, std::size_t textureCount);
    // The days a new visitor stays.
    static std::int32_t StayFor(std::uint32_t id, std::int32_t minDays, std::int32_t maxDays);

private:
    // The item types of PROVIDEITEMLIST the visitor can take, by what they do against the weather.
    struct ProvidedItems
    {
        std::vector<std::string> roofing;
        std::vector<std::string> warming;
        std::vector<std::string> cooling;
    };

    // The target the campaign and the park's draw give at this capacity, before the fee.
    std::int32_t ComputeTarget(const GameObjectPtr& campaign, std::int32_t capacity) const;
    // The new visitor of the campaign at the entrance, set up and started; null when it could
    // not be made.
    GameObjectPtr LetVisitorIn(const GameObjectPtr& campaign, const GameObjectPtr& entrance) const;
    static ProvidedItems SortProvidedItems(const GameObjectPtr& entrance, const GameObjectPtr& visitor);
    static void GiveItems(const GameObjectPtr& entrance, const GameObjectPtr& visitor);

    float m_rioterSpawnAnimalSatisfaction = 0.0f;
    // Campaigns already reported for bringing nobody (no MARKETINGTARGET), by name: once each.
    std::set<std::wstring> m_campaignsWithoutTarget;
};
