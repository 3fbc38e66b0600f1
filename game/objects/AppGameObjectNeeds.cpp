/*
 * Sorts need codes into groups and builds the key and variable names of a need from its word in
 * the NeedCodes table.
 */
#include "game/objects/AppGameObjectNeeds.h"

#include "base/GameObject/NeedCodes.h"

bool IsNeedCodeFlagged(NeedCode needCode)
{
    return NeedCodes::HasListFlag(needCode);
}

bool IsConsumptionNeed(NeedCode needCode)
{
    // 33 to 35 and 38 to 53 lie in the gaps: kNeedToilet (35) fails, kNeedEat (36) passes and
    // kNeedFeedSoilage (44) fails.
    return (needCode >= 16 && needCode <= 32) || needCode == kNeedEat || needCode == kNeedDrink ||
           (needCode >= 54 && needCode <= 68);
}

KeyId NeedParameterKey(NeedCode needCode)
{
    return NeedCodes::GetName(needCode).empty() ? 0 : NeedCodes::GetKey(NeedKey::Need, needCode);
}

std::string GetNeedSatName(NeedCode needCode)
{
    return NeedCodes::MakeKeyName("sat", needCode);
}

std::string GetNeedListName(NeedCode needCode)
{
    return NeedCodes::MakeKeyName("list", needCode);
}

std::string GetNeedListValueName(NeedCode needCode)
{
    return NeedCodes::MakeKeyName("list", needCode, "value");
}

std::string GetNeedListPosName(NeedCode needCode)
{
    return NeedCodes::MakeKeyName("list", needCode, "pos");
}

std::string GetNeedPosName(NeedCode needCode)
{
    return NeedCodes::MakeKeyName("pos", needCode);
}
