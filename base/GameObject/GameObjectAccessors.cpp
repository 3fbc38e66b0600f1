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
    thread_local VariableValue<M> fallback{};
    fallback = VariableValue<M>{};
    return &fallback;
}

bool DebugLogEnabled()
{
    return ERROR()->debugEnabled;
}
} // namespace

template <VariableMap M> void GameObject::ReportMissing(KeyId key, bool withFolder) const
{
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

template <VariableMap M> VariableValue<M>* GameObject::VariableAt(KeyId key)
{
    auto& table = m_maps.*VariableTraits<M>::table;
    auto it = table.find(key);
    if (it != table.end())
    {
        return &it->second.value;
    }
    ReportMissing<M>(key, false);
    return MissFallback<M>();
}

template <VariableMap M> VariableValue<M>* GameObject::GetVariable(KeyId key, bool* found)
{
    auto& table = m_maps.*VariableTraits<M>::table;
    auto it = table.find(key);
    const bool hit = it != table.end();
    if (found)
    {
        *found = hit;
    }
    if (hit)
    {
        return &it->second.value;
    }
    ReportMissing<M>(key, true);
    return MissFallback<M>();
}

template <VariableMap M> VariableValue<M>* GameObject::GetVariableByName(const char* name, bool* found)
{
    bool hit = false;
    VariableValue<M>* value = GetVariable<M>(KEYREGISTRY()->GetKeyId(name), &hit);
    if (found)
    {
        *found = hit;
    }
    if (!hit)
    {
        ReportMissingByName(name);
    }
    return value;
}

template <VariableMap M> VariableValue<M>* GameObject::VariableAtByName(const char* name)
{
    bool found = false;
    return GetVariableByName<M>(name, &found);
}

template <VariableMap M> bool GameObject::HasVariable(KeyId key) const
{
    return (m_maps.*VariableTraits<M>::table).count(key) != 0;
}

template <VariableMap M> bool GameObject::HasVariableByName(const char* name) const
{
    return HasVariable<M>(KEYREGISTRY()->GetKeyId(name));
}

template <VariableMap M> bool GameObject::AddVariable(const char* name, const VariableValue<M>& value)
{
    const KeyId key = KEYREGISTRY()->GetKeyId(name);
    MarkVariableChanged(key);
    auto& table = m_maps.*VariableTraits<M>::table;
    if (table.count(key) != 0)
    {
        ReportExisting(name);
        return false;
    }
    table.emplace(key, Variable<VariableValue<M>>{value, false});
    return true;
}

template <VariableMap M> VariableValue<M>* GameObject::AddVariable(const char* name, bool* added)
{
    const KeyId key = KEYREGISTRY()->GetKeyId(name);
    bool created = false;
    VariableValue<M>* result = nullptr;
    if (!m_changedKeys.insert(key).second)
    {
        ReportExisting(name);
    }
    else
    {
        auto [it, inserted] = (m_maps.*VariableTraits<M>::table).try_emplace(key);
        if (inserted)
        {
            created = true;
            result = &it->second.value;
        }
    }
    if (added)
    {
        *added = created;
    }
    return result ? result : MissFallback<M>();
}

template <VariableMap M> void GameObject::SetChanged(KeyId key)
{
    auto& table = m_maps.*VariableTraits<M>::table;
    auto it = table.find(key);
    if (it == table.end())
    {
        ReportMissing<M>(key, false);
        return;
    }
    it->second.changed = true;
}

template <VariableMap M> bool GameObject::IsChanged(KeyId key) const
{
    const auto& table = m_maps.*VariableTraits<M>::table;
    auto it = table.find(key);
    return it != table.end() && it->second.changed;
}

template <VariableMap M> bool GameObject::FetchChanged(KeyId key)
{
    auto& table = m_maps.*VariableTraits<M>::table;
    auto it = table.find(key);
    if (it == table.end())
    {
        ReportMissing<M>(key, false);
        return false;
    }
    return std::exchange(it->second.changed, false);
}

#define MENAGERIE_INSTANTIATE_FAMILIES(word, type)                                                                     \
    template type* GameObject::VariableAt<VariableMap::word>(KeyId);                                                   \
    template type* GameObject::GetVariable<VariableMap::word>(KeyId, bool*);                                           \
    template type* GameObject::GetVariableByName<VariableMap::word>(const char*, bool*);                               \
    template type* GameObject::VariableAtByName<VariableMap::word>(const char*);                                       \
    template bool GameObject::HasVariable<VariableMap::word>(KeyId) const;                                             \
    template bool GameObject::HasVariableByName<VariableMap::word>(const char*) const;                                 \
    template bool GameObject::AddVariable<VariableMap::word>(const char*, const type&);                                \
    template type* GameObject::AddVariable<VariableMap::word>(const char*, bool*);                                     \
    template void GameObject::SetChanged<VariableMap::word>(KeyId);                                                    \
    template bool GameObject::IsChanged<VariableMap::word>(KeyId) const;                                               \
    template bool GameObject::FetchChanged<VariableMap::word>(KeyId);
MENAGERIE_VARIABLE_MAPS(MENAGERIE_INSTANTIATE_FAMILIES)
#undef MENAGERIE_INSTANTIATE_FAMILIES
