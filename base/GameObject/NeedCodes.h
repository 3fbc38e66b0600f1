#pragma once
// The need vocabulary and the fixed settings of each need: the word of every need code and the
// lookup from word to code, the key ids of the per-need variables (prefix + word + suffix), the
// list and satisfaction flags, the pairing of needs with the animations that serve them, the
// thresholds and initial satisfaction values, and the map from satisfaction keys back to needs.
// Built once at start-up (InitializeTables, after the animation tables) and read-only until
// ReleaseTables; the satisfaction-key map lives to the end of the process.
//
// Codes reach these tables from saved games, files and network messages, so every reader checks
// the range: a code outside 0-501 has no word, no key (0), no flags, no animation, threshold and
// initial value 0; an animation code outside 0-699 serves no need.
#include "base/GameObject/KeyId.h"
#include "base/GameObject/VariableTypes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

inline constexpr NeedCode kNeedCodeCount = 502;

// The per-need variable keys. The first nine are registered table by table in this order, then
// the three satisfaction keys per code; the list keys exist only for codes in NeedListFlags, the
// satisfaction keys only for codes with a word. A code without a word uses the bare prefix.
enum class NeedKey : int
{
    Need,                           // "need": the object has the need
    Sat,                            // "sat": satisfaction value
    Use,                            // "use"
    Speed,                          // "speed": rise rate
    Offer,                          // "offer": the object offers to satisfy the need
    List,                           // "list": the actor's satisfier objects
    ListValue,                      // "list" ... "value"
    ListPos,                        // "list" ... "pos"
    Pos,                            // "pos"
    SoundSatisfied,                 // "soundsatisfied"
    IndicationSatisfied,            // "indicationsatisfied"
    IndicationSatisfactionIncrease, // "indicationsatisfactionincrease"
    Count
};
inline constexpr std::size_t kNeedKeyCount = static_cast<std::size_t>(NeedKey::Count);

class NeedCodes
{
public:
    using NameMap = std::map<std::string, NeedCode, std::less<>>;

    // Builds every table; the start-up calls it right after AnimCodes::InitializeTables. True.
    static bool InitializeTables();
    // Frees every table but the satisfaction-key map and empties the name map.
    static void ReleaseTables();
    // Sizes every table to its length with empty entries and fills the name list and name map.
    static void _Initialize();

    static const std::string& GetName(NeedCode code);
    // Case-sensitive; NameEnd() when the word is not known.
    static NameMap::const_iterator FindByName(std::string_view name);
    static NameMap::const_iterator NameEnd();
    // The code of the word, 0 when it is not known.
    static NeedCode GetCode(std::string_view name);
    // prefix + GetName(code) + suffix.
    static std::string MakeKeyName(std::string_view prefix, NeedCode code, std::string_view suffix = {});

    static KeyId GetKey(NeedKey which, NeedCode code);
    static bool HasListFlag(NeedCode code);
    static bool HasSatisfactionFlag(NeedCode code);
    // The animation played to satisfy the need; 0 for none.
    static AnimCode GetAnimation(NeedCode code);
    // The need an animation serves; 0 for none.
    static NeedCode GetNeedOfAnimation(AnimCode code);
    // An actor seeks satisfaction at or below it; -1 for needs not sought that way.
    static float GetThreshold(NeedCode code);
    static float GetInitialValue(NeedCode code);
    // The need whose "sat" key this is; 0 for any other key.
    static NeedCode GetCodeOfSatisfactionKey(KeyId key);

    // The tables themselves, 502 entries each (AnimationNeedTable 700) while built.
    static const std::vector<KeyId>& KeyTable(NeedKey which);
    static const std::vector<bool>& NeedListFlags();
    static const std::vector<bool>& NeedSatisfactionFlags();
    static const std::vector<AnimCode>& NeedAnimationTable();
    static const std::vector<NeedCode>& AnimationNeedTable();
    static const std::vector<float>& NeedThresholdTable();
    static const std::vector<float>& NeedInitialValueTable();
    static const std::map<KeyId, NeedCode>& SatisfactionKeyNeedMap();
};

// "offer" + the need's word: the parameter that says an object offers the need.
std::string MakeOfferKeyName(NeedCode code);

// Appends the codes of the feats an animal can be trained in (250-260, 265-267, 271-274), in
// ascending order. True.
bool FeatNeedCodes(std::vector<NeedCode>& out);
