#pragma once
// The animation vocabulary: the word of every animation code, the lookup from word to code, the
// fixed classification of the codes (movement class, fallback, base action, looped sound,
// turning, high and in-water variants), the key ids of the per-animation variables and the
// interpolation modes of blends between the stand poses and other animations. Everything is
// built once at start-up (InitializeTables) and read-only until ReleaseTables.
//
// Codes reach these tables from saved games, level and quest files and network messages, so
// every reader checks the range: a code outside 0-699 answers as an unnamed code does (empty
// word, class 0, fallback stand, its own base action and variants, no key, the table's default
// interpolation).
#include "base/GameObject/KeyId.h"
#include "base/GameObject/VariableTypes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

inline constexpr AnimCode kAnimCodeCount = 700;
inline constexpr AnimCode kAnimStand = 110;
inline constexpr AnimCode kAnimWalk = 114;
inline constexpr AnimCode kAnimRun = 121;
inline constexpr AnimCode kAnimWaterStand = 130;
inline constexpr AnimCode kAnimFlyingStand = 148;
// How many fallbacks a consumer follows after the code itself. The fallback table has cycles
// (130 and 134, 152 and 155 fall back to each other), so an unbounded walk may never end.
inline constexpr int kAnimFallbackSteps = 3;

// Movement classes of AnimationClassTable.
enum AnimClass : std::int32_t
{
    kAnimClassOther = 0,
    kAnimClassInWater = 1,
    kAnimClassGround = 2,
    kAnimClassSwimming = 3,
    kAnimClassDiving = 4,
    kAnimClassFlying = 5,
    kAnimClassJumping = 6,
    kAnimClassMounted = 7,
};

// The per-animation variable keys, in the order they are registered per code (which fixes their
// ids): prefix + word + suffix. The two run blends exist only for codes of class 2.
enum class AnimParameterKey : int
{
    Move,              // "move"
    Offset,            // "offset"
    Heading,           // "heading"
    InteractorOffset,  // "interactoroffset"
    InteractorHeading, // "interactorheading"
    Indication,        // "indication"
    IndicationOffset,  // "indicationoffset"
    Sound,             // "sound"
    Time,              // "time"
    TimeFromStand,     // "timestand2"
    TimeToStand,       // "time" ... "2stand"
    TimeFromWaterStand,
    TimeToWaterStand,
    TimeFromFlyingStand,
    TimeToFlyingStand,
    TimeFromRun, // class 2 only
    TimeToRun,   // class 2 only
    DistanceToStand,
    DistanceToWaterStand,
    Count
};
inline constexpr std::size_t kAnimParameterKeyCount = static_cast<std::size_t>(AnimParameterKey::Count);

// The blends whose interpolation mode is fixed: a "from" table is indexed by the animation being
// entered, a "to" table by the animation being left. Modes: 0 switch after the blend time,
// 1 linear, 3 at once.
enum class AnimTransition : int
{
    FromStand,
    FromWaterStand,
    FromFlyingStand,
    FromRun,
    ToStand,
    ToWaterStand,
    ToFlyingStand,
    ToRun,
    Count
};
inline constexpr std::size_t kAnimTransitionCount = static_cast<std::size_t>(AnimTransition::Count);

class AnimCodes
{
public:
    using NameMap = std::map<std::string, AnimCode, std::less<>>;

    // Builds the names, the classification, the parameter keys and the interpolation tables;
    // the start-up calls it before the need tables and the AI system. Calling it again rebuilds.
    static void InitializeTables();
    // Frees every table and empties the name map; afterwards every code reads as unnamed.
    static void ReleaseTables();
    // Sizes every table to 700 empty entries and fills the name list and the name map.
    static void _Initialize();

    // The code's word; empty for an unnamed code.
    static const std::string& GetName(AnimCode code);
    // Case-sensitive; NameEnd() when the word is not known.
    static NameMap::const_iterator FindByName(std::string_view name);
    static NameMap::const_iterator NameEnd();
    // 0 when the word is not known.
    static AnimCode GetCode(std::string_view name);

    static bool IsEatAnimation(AnimCode code);
    // 404 and the enter and leave animations 450-489.
    static bool IsEnterOrLeaveAnimation(AnimCode code);
    static bool IsRideTrick(AnimCode code);
    static bool IsFightAnimation(AnimCode code);
    static bool IsInWaterClass(AnimCode code);
    static bool IsOnLandClass(AnimCode code);
    static bool IsMountedClass(AnimCode code);
    static bool HasLoopedSound(AnimCode code);
    static bool IsTurnAnimation(AnimCode code);
    static AnimCode GetHighVariant(AnimCode code);
    static AnimCode GetWaterVariant(AnimCode code);

    static std::int32_t GetClass(AnimCode code);
    static AnimCode GetFallback(AnimCode code);
    static AnimCode GetBaseAction(AnimCode code);
    // The code followed by at most `steps` fallbacks, stopping before a code already in the
    // chain (so stand, which falls back to itself, ends every chain that reaches it).
    static std::vector<AnimCode> FallbackChain(AnimCode code, int steps = kAnimFallbackSteps);
    // 0 (no key) for unnamed codes and, for the run blends, codes outside class 2.
    static KeyId GetParameterKey(AnimParameterKey which, AnimCode code);
    static std::int32_t GetTransitionInterpolation(AnimTransition which, AnimCode code);

    // The tables themselves, 700 entries each while built, empty otherwise.
    static const std::vector<std::int32_t>& AnimationClassTable();
    static const std::vector<AnimCode>& AnimFallbackTable();
    static const std::vector<AnimCode>& AnimBaseActionTable();
    static const std::vector<bool>& AnimLoopedSoundFlags();
    static const std::vector<bool>& AnimTurnFlags();
    static const std::vector<AnimCode>& AnimHighVariantTable();
    static const std::vector<AnimCode>& AnimWaterVariantTable();
    static const std::vector<KeyId>& AnimParameterKeys(AnimParameterKey which);
    static const std::vector<std::int32_t>& AnimTransitionInterpolation(AnimTransition which);
};

// Whether a vehicle's sound follows its speed while the animation plays: the codes whose sound
// repeats while they play (AnimLoopedSoundFlags), as a running engine's does.
bool IsAnimCodeFlagged(AnimCode code);
