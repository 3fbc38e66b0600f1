/*
 * Builds, answers from and frees the one set of tables that describes the animation codes.
 * InitializeTables first runs _Initialize for sizes and names, then the fill steps, which write
 * into the same storage. The single-code queries use a range-checked read or, for a few groups,
 * compare the number itself; before the build and after ReleaseTables the checked reads find empty
 * tables and give their defaults. Nothing here locks, so building and releasing must not overlap
 * with reading.
 */
#include "base/GameObject/AnimCodes.h"

#include "base/GameObject/AnimCodeTables.h"
#include "base/GameObject/CodeWords.h"

#include <algorithm>

namespace
{
// GetName returns a reference, so the empty answer needs an object that outlives the call.
const std::string g_noName;

bool InRange(AnimCode code, std::size_t size)
{
    return code >= 0 && static_cast<std::size_t>(code) < size;
}

// The table and the default must give the same T, which is why GetClass, passing an enumerator,
// names T itself.
template <class T> T Read(const std::vector<T>& table, AnimCode code, T fallback)
{
    return InRange(code, table.size()) ? table[static_cast<std::size_t>(code)] : fallback;
}

bool ReadBit(const std::vector<bool>& table, AnimCode code)
{
    return InRange(code, table.size()) && table[static_cast<std::size_t>(code)];
}

// Calling clear would keep the capacity; swapping with an empty temporary gives the memory back.
template <class T> void Release(std::vector<T>& table)
{
    std::vector<T>().swap(table);
}
} // namespace

AnimCodeTables& AnimCodeStorage()
{
    static AnimCodeTables tables;
    return tables;
}

void AnimCodes::_Initialize()
{
    AnimCodeTables& t = AnimCodeStorage();
    constexpr auto size = static_cast<std::size_t>(kAnimCodeCount);
    t.names.assign(size, std::string());
    t.classes.assign(size, 0);
    t.fallbacks.assign(size, 0);
    t.baseActions.assign(size, 0);
    t.loopedSound.assign(size, false);
    t.turn.assign(size, false);
    t.highVariants.assign(size, 0);
    t.waterVariants.assign(size, 0);
    for (std::vector<KeyId>& keys : t.keys)
    {
        keys.assign(size, 0);
    }
    for (std::vector<std::int32_t>& modes : t.interpolation)
    {
        modes.assign(size, 0);
    }
    for (const CodeWord& entry : AnimCodeWords())
    {
        // The code is used as an index unchecked, so the word list must stay within 0-699. If a
        // code appears twice, its last word stays.
        t.names[static_cast<std::size_t>(entry.code)] = entry.word;
    }
    t.nameMap.clear();
    for (const CodeWord& entry : AnimCodeWords())
    {
        // emplace leaves an existing word alone, so for a word listed twice the first code wins.
        // The clear above keeps a rebuild from holding on to old entries.
        t.nameMap.emplace(entry.word, entry.code);
    }
    // Further words of two codes: the talking ride and the embarking that shares 490.
    t.nameMap.emplace("ridetalk", 387);
    // Words added here lead to their code but are not its name: GetName(490) still gives what the
    // word list set.
    t.nameMap.emplace("enterembark", 490);
}

void AnimCodes::InitializeTables()
{
    _Initialize();
    AnimCodeTables& t = AnimCodeStorage();
    // The classes come first because the looped-sound step reads them.
    FillAnimClassTable(t);
    FillAnimTurnFlags(t);
    FillAnimParameterKeys(t);
    FillAnimTransitionInterpolation(t);
    FillAnimLoopedSoundFlags(t);
    FillAnimFallbackTable(t);
    FillAnimBaseActionTable(t);
    FillAnimVariantTables(t);
}

void AnimCodes::ReleaseTables()
{
    AnimCodeTables& t = AnimCodeStorage();
    Release(t.names);
    t.nameMap.clear();
    Release(t.classes);
    Release(t.fallbacks);
    Release(t.baseActions);
    Release(t.loopedSound);
    Release(t.turn);
    Release(t.highVariants);
    Release(t.waterVariants);
    // The array elements themselves remain, so AnimParameterKeys still returns a valid reference,
    // then to an empty vector.
    for (std::vector<KeyId>& keys : t.keys)
    {
        Release(keys);
    }
    for (std::vector<std::int32_t>& modes : t.interpolation)
    {
        Release(modes);
    }
}

// The reference points into the table, so it must not be kept across a rebuild or ReleaseTables.
const std::string& AnimCodes::GetName(AnimCode code)
{
    const std::vector<std::string>& names = AnimCodeStorage().names;
    return InRange(code, names.size()) ? names[static_cast<std::size_t>(code)] : g_noName;
}

AnimCodes::NameMap::const_iterator AnimCodes::FindByName(std::string_view name)
{
    return AnimCodeStorage().nameMap.find(name);
}

AnimCodes::NameMap::const_iterator AnimCodes::NameEnd()
{
    return AnimCodeStorage().nameMap.cend();
}

AnimCode AnimCodes::GetCode(std::string_view name)
{
    const auto entry = FindByName(name);
    return entry == NameEnd() ? 0 : entry->second;
}

// Compares numbers only, so it works before the tables are built and can serve
// FillAnimLoopedSoundFlags. 200, 203 and 246 lie near the ranges but do not count.
bool AnimCodes::IsEatAnimation(AnimCode code)
{
    return (code >= 166 && code <= 199) || code == 201 || code == 204 || code == 220 || (code >= 240 && code <= 245) ||
           code == 247 || code == 248;
}

bool AnimCodes::IsEnterOrLeaveAnimation(AnimCode code)
{
    return code == 404 || (code >= 450 && code <= 489);
}

bool AnimCodes::IsRideTrick(AnimCode code)
{
    return code >= 388 && code <= 398;
}

bool AnimCodes::IsFightAnimation(AnimCode code)
{
    return code == 117 || code == 118 || code == 137 || code == 228;
}

bool AnimCodes::IsInWaterClass(AnimCode code)
{
    const std::int32_t kind = GetClass(code);
    return kind == kAnimClassInWater || kind == kAnimClassSwimming || kind == kAnimClassDiving;
}

// Not the opposite of IsInWaterClass: flying and jumping codes such as 148 and 146 fail both. A
// code outside the table reads as kAnimClassOther and so counts as on land.
bool AnimCodes::IsOnLandClass(AnimCode code)
{
    const std::int32_t kind = GetClass(code);
    return kind == kAnimClassOther || kind == kAnimClassGround || kind == kAnimClassMounted;
}

bool AnimCodes::IsMountedClass(AnimCode code)
{
    return GetClass(code) == kAnimClassMounted;
}

bool AnimCodes::HasLoopedSound(AnimCode code)
{
    return ReadBit(AnimCodeStorage().loopedSound, code);
}

bool AnimCodes::IsTurnAnimation(AnimCode code)
{
    return ReadBit(AnimCodeStorage().turn, code);
}

AnimCode AnimCodes::GetHighVariant(AnimCode code)
{
    return Read(AnimCodeStorage().highVariants, code, code);
}

AnimCode AnimCodes::GetWaterVariant(AnimCode code)
{
    return Read(AnimCodeStorage().waterVariants, code, code);
}

std::int32_t AnimCodes::GetClass(AnimCode code)
{
    return Read<std::int32_t>(AnimCodeStorage().classes, code, kAnimClassOther);
}

AnimCode AnimCodes::GetFallback(AnimCode code)
{
    return Read(AnimCodeStorage().fallbacks, code, kAnimStand);
}

AnimCode AnimCodes::GetBaseAction(AnimCode code)
{
    return Read(AnimCodeStorage().baseActions, code, code);
}

// 358 gives 358, 124, 125, 114, stopped by the default step limit; 116 gives 116, 114, 110,
// stopped because 110 repeats. With zero or negative steps only the code itself is returned.
std::vector<AnimCode> AnimCodes::FallbackChain(AnimCode code, int steps)
{
    std::vector<AnimCode> chain{code};
    for (int step = 0; step < steps; ++step)
    {
        const AnimCode next = GetFallback(chain.back());
        if (std::find(chain.begin(), chain.end(), next) != chain.end())
        {
            break;
        }
        chain.push_back(next);
    }
    return chain;
}

KeyId AnimCodes::GetParameterKey(AnimParameterKey which, AnimCode code)
{
    return Read<KeyId>(AnimParameterKeys(which), code, 0);
}

std::int32_t AnimCodes::GetTransitionInterpolation(AnimTransition which, AnimCode code)
{
    // Outside the table a code blends as an unnamed one: the "to" tables of stand and in-water
    // stand take the new move at once, every other table switches after the blend time.
    const std::int32_t unnamed = which == AnimTransition::ToStand || which == AnimTransition::ToWaterStand ? 3 : 0;
    // For code 700 ToStand answers 3 and FromStand answers 0.
    return Read(AnimTransitionInterpolation(which), code, unnamed);
}

const std::vector<std::int32_t>& AnimCodes::AnimationClassTable()
{
    return AnimCodeStorage().classes;
}

const std::vector<AnimCode>& AnimCodes::AnimFallbackTable()
{
    return AnimCodeStorage().fallbacks;
}

const std::vector<AnimCode>& AnimCodes::AnimBaseActionTable()
{
    return AnimCodeStorage().baseActions;
}

const std::vector<bool>& AnimCodes::AnimLoopedSoundFlags()
{
    return AnimCodeStorage().loopedSound;
}

const std::vector<bool>& AnimCodes::AnimTurnFlags()
{
    return AnimCodeStorage().turn;
}

const std::vector<AnimCode>& AnimCodes::AnimHighVariantTable()
{
    return AnimCodeStorage().highVariants;
}

const std::vector<AnimCode>& AnimCodes::AnimWaterVariantTable()
{
    return AnimCodeStorage().waterVariants;
}

const std::vector<KeyId>& AnimCodes::AnimParameterKeys(AnimParameterKey which)
{
    // The value indexes a fixed array without a check, so Count must not be passed.
    return AnimCodeStorage().keys[static_cast<std::size_t>(which)];
}

const std::vector<std::int32_t>& AnimCodes::AnimTransitionInterpolation(AnimTransition which)
{
    return AnimCodeStorage().interpolation[static_cast<std::size_t>(which)];
}

bool IsAnimCodeFlagged(AnimCode code)
{
    return AnimCodes::HasLoopedSound(code);
}
