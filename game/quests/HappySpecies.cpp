/*
 * Counts satisfied animal kinds where its base counts visitors, leaving comparison and texts to
 * the base.
 */
#include "game/quests/HappySpecies.h"

#include "game/economy/Statistic.h"

#include <algorithm>

HappySpecies::HappySpecies()
{
    // The base constructor has already stored 438; this replaces it with 439.
    m_keywordCode = kKeywordCode;
}

Objective* HappySpecies::Create()
{
    auto* objective = new HappySpecies();
    objective->InitParameters();
    return objective;
}

std::uint32_t HappySpecies::Count() const
{
    // Limited before the cast, as a larger level would turn negative.
    const auto level = static_cast<std::int32_t>(std::min<std::uint32_t>(m_attractiveness, INT32_MAX));
    return static_cast<std::uint32_t>(std::max(0, STATISTIC()->CountHappySpecies(level)));
}
