/*
 * Answers questions about need codes from tables in one shared storage object. InitializeTables
 * sizes the tables, enters the names and then runs the fill steps, so it has to precede any useful
 * lookup. Lookups by code check the range and fall back to 0, false or an empty name, which is
 * also what they give while the vectors are empty. The table accessors return references into the
 * storage itself.
 */
#include "base/GameObject/NeedCodes.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/CodeWords.h"
#include "base/GameObject/NeedCodeTables.h"

#include <utility>

namespace
{
// Lives as long as the program because GetName returns a reference to it.
const std::string g_noName;

// A table of 10 entries accepts codes 0 to 9; an empty table accepts none.
bool InRange(std::int32_t code, std::size_t size)
{
    return code >= 0 && static_cast<std::size_t>(code) < size;
}

// Returns a copy, which is why GetName, having to return a reference, does its own range check.
template <class T> T Read(const std::vector<T>& table, std::int32_t code, T fallback)
{
    return InRange(code, table.size()) ? table[static_cast<std::size_t>(code)] : fallback;
}

// Swapping with an empty vector gives back the memory; clear() would keep the capacity.
template <class T> void Release(std::vector<T>& table)
{
    std::vector<T>().swap(table);
}
} // namespace

NeedCodeTables& NeedCodeStorage()
{
    static NeedCodeTables tables;
    return tables;
}

void NeedCodes::_Initialize()
{
    NeedCodeTables& t = NeedCodeStorage();
    constexpr auto size = static_cast<std::size_t>(kNeedCodeCount);
    // Here and below, assign replaces old contents as well as setting the size, so a repeated
    // initialisation starts from neutral values.
    t.names.assign(size, std::string());
    for (std::vector<KeyId>& keys : t.keys)
    {
        keys.assign(size, 0);
    }
    t.listFlags.assign(size, false);
    t.satisfactionFlags.assign(size, false);
    t.needAnimations.assign(size, 0);
    // The one table indexed by animation code, hence its different size.
    t.animationNeeds.assign(static_cast<std::size_t>(kAnimCodeCount), 0);
    t.thresholds.assign(size, 0.0f);
    t.initialValues.assign(size, 0.0f);
    for (const CodeWord& entry : NeedCodeWords())
    {
        // The index is not checked: each code in the word list must lie between 0 and
        // kNeedCodeCount - 1. If two words share a code, the later one becomes its name.
        t.names[static_cast<std::size_t>(entry.code)] = entry.word;
    }
    t.nameMap.clear();
    for (const CodeWord& entry : NeedCodeWords())
    {
        t.nameMap.emplace(entry.word, entry.code);
    }
}

bool NeedCodes::InitializeTables()
{
    // Must run before the fill steps: it gives the vectors their sizes and would wipe anything
    // already filled in.
    _Initialize();
    NeedCodeTables& t = NeedCodeStorage();
    FillNeedFlags(t);
    FillNeedKeys(t);
    FillNeedAnimationTables(t);
    FillNeedValueTables(t);
    FillNeedSatisfactionKeys(t);
    return true;
}

// The vectors themselves outlive this call, so a reference from KeyTable stays valid and sees an
// empty table. A reference to a stored name from GetName does not survive.
void NeedCodes::ReleaseTables()
{
    NeedCodeTables& t = NeedCodeStorage();
    Release(t.names);
    t.nameMap.clear();
    for (std::vector<KeyId>& keys : t.keys)
    {
        Release(keys);
    }
    Release(t.listFlags);
    Release(t.satisfactionFlags);
    Release(t.needAnimations);
    Release(t.animationNeeds);
    Release(t.thresholds);
    Release(t.initialValues);
}

const std::string& NeedCodes::GetName(NeedCode code)
{
    const std::vector<std::string>& names = NeedCodeStorage().names;
    return InRange(code, names.size()) ? names[static_cast<std::size_t>(code)] : g_noName;
}

NeedCodes::NameMap::const_iterator NeedCodes::FindByName(std::string_view name)
{
    return NeedCodeStorage().nameMap.find(name);
}

NeedCodes::NameMap::const_iterator NeedCodes::NameEnd()
{
    return NeedCodeStorage().nameMap.cend();
}

NeedCode NeedCodes::GetCode(std::string_view name)
{
    const auto entry = FindByName(name);
    // 0 stands for an unknown name as well as for a name whose code is 0; callers that must tell
    // them apart compare FindByName with NameEnd.
    return entry == NameEnd() ? 0 : entry->second;
}

std::string NeedCodes::MakeKeyName(std::string_view prefix, NeedCode code, std::string_view suffix)
{
    // A code out of range contributes nothing: prefix "offer" and suffix "x" then give "offerx".
    const std::string& name = GetName(code);
    std::string word;
    word.reserve(prefix.size() + name.size() + suffix.size());
    word.append(prefix).append(name).append(suffix);
    return word;
}

KeyId NeedCodes::GetKey(NeedKey which, NeedCode code)
{
    // The type is spelled out because the literal 0 is an int while KeyId is unsigned, so
    // deduction would find two types for T.
    return Read<KeyId>(KeyTable(which), code, 0);
}

bool NeedCodes::HasListFlag(NeedCode code)
{
    const std::vector<bool>& flags = NeedCodeStorage().listFlags;
    return InRange(code, flags.size()) && flags[static_cast<std::size_t>(code)];
}

bool NeedCodes::HasSatisfactionFlag(NeedCode code)
{
    const std::vector<bool>& flags = NeedCodeStorage().satisfactionFlags;
    return InRange(code, flags.size()) && flags[static_cast<std::size_t>(code)];
}

AnimCode NeedCodes::GetAnimation(NeedCode code)
{
    return Read<AnimCode>(NeedCodeStorage().needAnimations, code, 0);
}

NeedCode NeedCodes::GetNeedOfAnimation(AnimCode code)
{
    return Read<NeedCode>(NeedCodeStorage().animationNeeds, code, 0);
}

float NeedCodes::GetThreshold(NeedCode code)
{
    return Read(NeedCodeStorage().thresholds, code, 0.0f);
}

float NeedCodes::GetInitialValue(NeedCode code)
{
    return Read(NeedCodeStorage().initialValues, code, 0.0f);
}

NeedCode NeedCodes::GetCodeOfSatisfactionKey(KeyId key)
{
    const std::map<KeyId, NeedCode>& map = NeedCodeStorage().satisfactionKeyNeeds;
    const auto entry = map.find(key);
    return entry == map.end() ? 0 : entry->second;
}

const std::vector<KeyId>& NeedCodes::KeyTable(NeedKey which)
{
    // Not range-checked: the value must be below kNeedKeyCount, the size of the array.
    return NeedCodeStorage().keys[static_cast<std::size_t>(which)];
}

const std::vector<bool>& NeedCodes::NeedListFlags()
{
    return NeedCodeStorage().listFlags;
}

const std::vector<bool>& NeedCodes::NeedSatisfactionFlags()
{
    return NeedCodeStorage().satisfactionFlags;
}

const std::vector<AnimCode>& NeedCodes::NeedAnimationTable()
{
    return NeedCodeStorage().needAnimations;
}

const std::vector<NeedCode>& NeedCodes::AnimationNeedTable()
{
    return NeedCodeStorage().animationNeeds;
}

const std::vector<float>& NeedCodes::NeedThresholdTable()
{
    return NeedCodeStorage().thresholds;
}

const std::vector<float>& NeedCodes::NeedInitialValueTable()
{
    return NeedCodeStorage().initialValues;
}

const std::map<KeyId, NeedCode>& NeedCodes::SatisfactionKeyNeedMap()
{
    return NeedCodeStorage().satisfactionKeyNeeds;
}

std::string MakeOfferKeyName(NeedCode code)
{
    return NeedCodes::MakeKeyName("offer", code);
}

bool FeatNeedCodes(std::vector<NeedCode>& out)
{
    // The pirouettes (261-264) and sneak, fight and courtesy (268-270) are needs, not feats.
    constexpr std::pair<NeedCode, NeedCode> kFeatRanges[] = {{250, 260}, {265, 267}, {271, 274}};
    // Both ends of a range are included, giving 11, 3 and 4 codes, 18 in all. They are appended,
    // so whatever the caller already had in the vector stays in front.
    for (const auto& [first, last] : kFeatRanges)
    {
        for (NeedCode code = first; code <= last; ++code)
        {
            out.push_back(code);
        }
    }
    return true;
}
