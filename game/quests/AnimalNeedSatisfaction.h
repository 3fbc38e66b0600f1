#pragma once
// "animalneedsatisfaction": fulfilled when every counted animal has the need satisfied at least
// to the target. With the kind "all" the active, living animals that have the variable count;
// with a kind, the active, living animals of that KIND, those without the variable counting as
// satisfied.
#include "game/quests/KindNeedSatisfaction.h"

class AnimalNeedSatisfaction : public KindNeedSatisfaction
{
public:
    static constexpr std::int32_t kKeywordCode = 443;

    AnimalNeedSatisfaction();

    bool IsFullfilled() override;
    std::wstring GetText() override;

    static Objective* Create();
};
