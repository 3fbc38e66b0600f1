#pragma once
// "plantneedsatisfaction": fulfilled when every counted plant has the need satisfied at least to
// the target. With "all" every plant counts, and inactive, decaying plants and plants without the
// variable count as satisfied; with a kind, the active, living plants whose object name is the
// kind count, those without the variable as satisfied.
#include "game/quests/KindNeedSatisfaction.h"

class PlantNeedSatisfaction : public KindNeedSatisfaction
{
public:
    static constexpr std::int32_t kKeywordCode = 444;

    PlantNeedSatisfaction();

    bool IsFullfilled() override;
    std::wstring GetText() override;

    static Objective* Create();
};
