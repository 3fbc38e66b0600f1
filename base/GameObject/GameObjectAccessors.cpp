// The typed accessor families of GameObject, written once and instantiated for the 36 maps.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/utils/LogFormat.h"

namespace
{
// A miss hands out this value. It is per thread (the AI tick and the render thread both read
// variables) and reset on every miss, so a caller writing through it changes nothing that a
// later miss returns.
template <VariableMap M> VariableValue<M>* MissFallback()
{
    // One slot exists per thread and per map M, so two misses on the same map give the same
    // address. A pointer kept from an earlier miss reads the default again after the next one.
    thread_local VariableValue<M> fallback{};
    fallback = VariableValue<M>{};
    return &fallback;
}

bool DebugLogEnabled()
{
    return ERROR()->debugEnabled;
}
} // namespace

// VariableAt, SetChanged and FetchChanged leave the folder out, while GetVariable asks for it. M
// takes no part in the text, so the line does not tell which map was searched.
template <VariableMap M> void GameObject::ReportMissing(KeyId key, bool withFolder) const
{
    // Tested before the registry lookup, so a miss costs neither the name nor the formatting while
    // debug logging is off.
    if (!DebugLogEnabled())
    {
        return;
    }
    const std::string name = KEYREGISTRY()->GetKeyName(key);
    if (withFolder)
    {
        LogDebugFormat(LOGSOURCE(), L"variable \"#\" does not exist at game object \"#\\#\"!, please check hashkey!",
                       name, m_folder, m_name);
    }
    else
    {
        LogDebugFormat(LOGSOURCE(), L"variable \"#\" does not exist at game object \"#\"!, please check hashkey!", name,
                       m_name);
    }
}

void GameObject::ReportMissingByName(const char* name) const
{
    if (DebugLogEnabled())
    {
        LogDebugFormat(LOGSOURCE(), L"variable \"#\" does not exist at game object \"#\"!", name ? name : "", m_name);
    }
}

void GameObject::ReportExisting(const char* name) const
{
    if (DebugLogEnabled())
    {
        LogDebugFormat(LOGSOURCE(), L"variable # already exists at game object #!", name ? name : "", m_name);
    }
}

// The result is never null, and a miss looks just like a variable that holds the default. A caller
// that must tell them apart asks HasVariable first or uses GetVariable with its flag.
template <VariableMap M> VariableValue<M>* GameObject::VariableAt(KeyId key)
{
    // VariableTraits<M>::table is a pointer to member that picks the one table for M, so the same
    // key can be missing here and present in another map.
    if (auto* variable = (m_maps.*VariableTraits<M>::table).Find(key))
    {
        return &variable->value;
    }
    ReportMissing<M>(key, false);
    return MissFallback<M>();
}

// Like VariableAt, but the flag, when given, is written on a hit and on a miss alike, and the
// debug line also names the folder.
template <VariableMap M> VariableValue<M>* GameObject::GetVariable(KeyId key, bool* found)
{
    auto* variable = (m_maps.*VariableTraits<M>::table).Find(key);
    if (found)
    {
        *found = variable != nullptr;
    }
    if (variable)
    {
        return &variable->value;
    }
    ReportMissing<M>(key, true);
    return MissFallback<M>();
}

template <VariableMap M> VariableValue<M>* GameObject::GetVariableByName(const char* name, bool* found)
{
    // A local flag is needed because the caller may pass null for found, while the branch below
    // must still know the outcome.
    bool hit = false;
    VariableValue<M>* value = GetVariable<M>(KEYREGISTRY()->GetKeyId(name), &hit);
    if (found)
    {
        *found = hit;
    }
    if (!hit)
    {
        // This is a second debug line for the same miss: GetVariable has already reported the key
        // with its folder, and this one gives the name as the caller wrote it.
        ReportMissingByName(name);
    }
    return value;
}

template <VariableMap M> VariableValue<M>* GameObject::VariableAtByName(const char* name)
{
    bool found = false;
    return GetVariableByName<M>(name, &found);
}

// Asks quietly: a missing key is a normal answer here and is not logged.
template <VariableMap M> bool GameObject::HasVariable(KeyId key) const
{
    return (m_maps.*VariableTraits<M>::table).Contains(key);
}

template <VariableMap M> bool GameObject::HasVariableByName(const char* name) const
{
    return HasVariable<M>(KEYREGISTRY()->GetKeyId(name));
}

// Finds or creates the variable without assigning a value to it. The second part of the pair is
// true only when it was created now, and only then is the value's address passed to m_valueInputs,
// so a repeated call does not note it again.
template <VariableMap M> std::pair<Variable<VariableValue<M>>*, bool> GameObject::EmplaceVariable(KeyId key)
{
    auto made = m_maps.TryEmplace<M>(key);
    if (made.second)
    {
        // For maps other than the four below, no branch is compiled that reads this pointer, hence
        // the attribute.
        [[maybe_unused]] const VariableValue<M>* value = &made.first->value;
        if constexpr (M == VariableMap::Bool)
        {
            m_valueInputs.NoteBool(key, value);
        }
        else if constexpr (M == VariableMap::Long)
        {
            m_valueInputs.NoteLong(key, value);
        }
        else if constexpr (M == VariableMap::Float)
        {
            m_valueInputs.NoteFloat(key, value);
        }
        else if constexpr (M == VariableMap::Vec3)
        {
            m_valueInputs.NoteVec3(key, value);
        }
    }
    return made;
}

// Adds but never overwrites: if the key is already in map M, its old value stays and the result is
// false. The key is marked as changed before the insertion is tried, so a refused call marks it
// too.
template <VariableMap M> bool GameObject::AddVariable(const char* name, const VariableValue<M>& value)
{
    const KeyId key = KEYREGISTRY()->GetKeyId(name);
    MarkVariableChanged(key);
    auto [variable, inserted] = EmplaceVariable<M>(key);
    if (!inserted)
    {
        ReportExisting(name);
        return false;
    }
    variable->value = value;
    return true;
}

// The constraint admits only an exact bool*, so a plain value such as 0 or 1.5f goes to the
// overload above. A bare nullptr does not match either; a caller without interest in the flag must
// pass a null typed as bool*.
template <VariableMap M, class Flag>
requires std::same_as<Flag, bool*> VariableValue<M>
*GameObject::AddVariable(const char* name, Flag added)
{
    const KeyId key = KEYREGISTRY()->GetKeyId(name);
    bool created = false;
    VariableValue<M>* result = nullptr;
    // The test takes the key alone, without the map, so a marked key is refused whichever map M is
    // asked for.
    if (IsKeyMarked(key))
    {
        ReportExisting(name);
    }
    else
    {
        MarkVariableChanged(key);
        auto [variable, inserted] = EmplaceVariable<M>(key);
        // A key that is unmarked but already in the map ends here without a log line, with created
        // still false.
        if (inserted)
        {
            created = true;
            result = &variable->value;
        }
    }
    if (added)
    {
        *added = created;
    }
    // After a refusal the caller gets the fallback, not the existing variable: what it reads is a
    // default, and what it writes is lost. The added flag is the way to notice.
    return result ? result : MissFallback<M>();
}

// Sets only the flag stored with the variable; unlike AddVariable it does not call
// MarkVariableChanged.
template <VariableMap M> void GameObject::SetChanged(KeyId key)
{
    auto* variable = (m_maps.*VariableTraits<M>::table).Find(key);
    if (!variable)
    {
        ReportMissing<M>(key, false);
        return;
    }
    variable->changed = true;
}

// A missing variable counts as unchanged and is not logged, unlike in FetchChanged.
template <VariableMap M> bool GameObject::IsChanged(KeyId key) const
{
    const auto* variable = (m_maps.*VariableTraits<M>::table).Find(key);
    return variable && variable->changed;
}

template <VariableMap M> bool GameObject::FetchChanged(KeyId key)
{
    auto* variable = (m_maps.*VariableTraits<M>::table).Find(key);
    if (!variable)
    {
        ReportMissing<M>(key, false);
        return false;
    }
    // Reads and clears in one step, so each change is reported once: after SetChanged the first
    // call gives true and the next gives false.
    return std::exchange(variable->changed, false);
}

// The template bodies are in this .cpp, so other files can link only against what is instantiated
// here. A new accessor template used elsewhere needs its own line in this list; the helpers above
// are instantiated through their callers.
#define MENAGERIE_INSTANTIATE_FAMILIES(word, type)                                                                     \
    template type* GameObject::VariableAt<VariableMap::word>(KeyId);                                                   \
    template type* GameObject::GetVariable<VariableMap::word>(KeyId, bool*);                                           \
    template type* GameObject::GetVariableByName<VariableMap::word>(const char*, bool*);                               \
    template type* GameObject::VariableAtByName<VariableMap::word>(const char*);                                       \
    template bool GameObject::HasVariable<VariableMap::word>(KeyId) const;                                             \
    template bool GameObject::HasVariableByName<VariableMap::word>(const char*) const;                                 \
    template bool GameObject::AddVariable<VariableMap::word>(const char*, const type&);                                \
    template type* GameObject::AddVariable<VariableMap::word, bool*>(const char*, bool*);                              \
    template std::pair<Variable<type>*, bool> GameObject::EmplaceVariable<VariableMap::word>(KeyId);                   \
    template void GameObject::SetChanged<VariableMap::word>(KeyId);                                                    \
    template bool GameObject::IsChanged<VariableMap::word>(KeyId) const;                                               \
    template bool GameObject::FetchChanged<VariableMap::word>(KeyId);
// Runs the list once per map entry. The type given with each word must be exactly VariableValue of
// that map, or the instantiation matches no template.
MENAGERIE_VARIABLE_MAPS(MENAGERIE_INSTANTIATE_FAMILIES)
#undef MENAGERIE_INSTANTIATE_FAMILIES
