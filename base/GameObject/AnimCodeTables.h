#pragma once
// The storage behind AnimCodes, shared by the files that fill it.
#include "base/GameObject/AnimCodes.h"

#include <array>

struct AnimCodeTables
{
    std::vector<std::string> names;
    AnimCodes::NameMap nameMap;
    std::vector<std::int32_t> classes;
    std::vector<AnimCode> fallbacks;
    std::vector<AnimCode> baseActions;
    std::vector<bool> loopedSound;
    std::vector<bool> turn;
    std::vector<AnimCode> highVariants;
    std::vector<AnimCode> waterVariants;
    std::array<std::vector<KeyId>, kAnimParameterKeyCount> keys;
    std::array<std::vector<std::int32_t>, kAnimTransitionCount> interpolation;
};

AnimCodeTables& AnimCodeStorage();

// The steps of AnimCodes::InitializeTables after the names, in its order.
void FillAnimClassTable(AnimCodeTables& tables);
void FillAnimTurnFlags(AnimCodeTables& tables);
void FillAnimParameterKeys(AnimCodeTables& tables);
void FillAnimTransitionInterpolation(AnimCodeTables& tables);
void FillAnimLoopedSoundFlags(AnimCodeTables& tables);
void FillAnimFallbackTable(AnimCodeTables& tables);
void FillAnimBaseActionTable(AnimCodeTables& tables);
void FillAnimVariantTables(AnimCodeTables& tables);
