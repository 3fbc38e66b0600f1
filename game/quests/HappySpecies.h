#pragma once
// "happyspecies": fulfilled when at least the wanted number of animal kinds have all their
// counted animals fully satisfied. Texts and parameters are those of "happyvisitors".
#include "game/quests/HappyVisitors.h"

class HappySpecies : public HappyVisitors
{
public:
    static constexpr std::int32_t kKeywordCode = 439;

    HappySpecies();

    static Objective* Create();

protected:
    std::uint32_t Count() const override;
    std::int64_t LeastValue() const override { return 1; }
    std::int64_t MostValue() const override { return 10; }
};
