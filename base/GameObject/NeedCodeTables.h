#pragma once
// The storage behind NeedCodes, shared by the files that fill it.
#include "base/GameObject/NeedCodes.h"

#include <array>

struct NeedCodeTables
{
    std::vector<std::string> names;
    NeedCodes::NameMap nameMap;
    std::array<std::vector<KeyId>, kNeedKeyCount> keys;
    std::vector<bool> listFlags;
    std::vector<bool> satisfactionFlags;
    std::vector<AnimCode> needAnimations;
    std::vector<NeedCode> animationNeeds;
    std::vector<float> thresholds;
    std::vector<float> initialValues;
    std::map<KeyId, NeedCode> satisfactionKeyNeeds;
};

NeedCodeTables& NeedCodeStorage();

// The steps of NeedCodes::InitializeTables after the names, in its order.
void FillNeedFlags(NeedCodeTables& tables);
void FillNeedKeys(NeedCodeTables& tables);
void FillNeedAnimationTables(NeedCodeTables& tables);
void FillNeedValueTables(NeedCodeTables& tables);
void FillNeedSatisfactionKeys(NeedCodeTables& tables);
