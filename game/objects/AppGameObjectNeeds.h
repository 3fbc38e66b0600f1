#pragma once
// The need codes the game object layer names, the tests on a code that the schema and the AI
// controllers share, and the names of the per-need variables ("sat" + the need's word ...).
// Every function takes any code: one outside the need table has no word and no flag.
#include "base/GameObject/KeyId.h"
#include "base/GameObject/VariableTypes.h"

#include <string>

enum AppNeedCode : NeedCode
{
    kNeedRun = 1,
    kNeedJump = 2,
    kNeedSwim = 6,
    kNeedPlay = 8,
    kNeedWallow = 14,
    kNeedWater = 16,
    kNeedSoilage = 17,
    kNeedFlesh = 21,
    kNeedFish = 22,
    kNeedInsect = 25,
    kNeedDung = 29,
    kNeedCleanOther = 33,
    kNeedCopulate = 34,
    kNeedToilet = 35,
    kNeedEat = 36,
    kNeedDrink = 37,
    kNeedRide = 39,
    kNeedWatch = 40,
    kNeedStroke = 41,
    kNeedShopping = 42,
    kNeedFeedSoilage = 44,
    kNeedMilk = 54,
    kNeedSweetie = 68,
    kNeedParent = 403,
    kNeedEmergency = 425,
    kNeedTrain = 426,
    kNeedCare = 427,
};

// The highest code an object's needs are looked for up to (the table holds 0 to this).
inline constexpr NeedCode kLastNeedCode = 501;

// The need keeps a list of the objects that serve it ("list" + word, its values and position)
// rather than one position ("pos" + word).
bool IsNeedCodeFlagged(NeedCode needCode);
// The food and drink needs: 16 to 32, 36, 37 and 54 to 68.
bool IsConsumptionNeed(NeedCode needCode);

// The float an object carries when it has the need; 0 (no key) for a code without a word in the
// need table, as its name would be the bare prefix, and for every code before the table is built.
KeyId NeedParameterKey(NeedCode needCode);

// The variable names of a need, from its word in the need table.
std::string GetNeedSatName(NeedCode needCode);       // "sat" + word
std::string GetNeedListName(NeedCode needCode);      // "list" + word
std::string GetNeedListValueName(NeedCode needCode); // "list" + word + "value"
std::string GetNeedListPosName(NeedCode needCode);   // "list" + word + "pos"
std::string GetNeedPosName(NeedCode needCode);       // "pos" + word
