/*
 * Builds, copies, measures and tears down the game's variable-bag objects. Construction normalises
 * the names and runs Init, which can read data, register variables and set up graphics, in that
 * order; copying skips Init and re-adds each variable by key name. Work over all variable maps
 * expands a template once per map. The object destroys the path handles it holds and keeps one
 * counted reference to its interpolator.
 */
#include "base/GameObject/GameObject.h"

#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/utils/LogFormat.h"

#include <algorithm>

namespace
{
void UseBackslashes(std::wstring& text)
{
    std::replace(text.begin(), text.end(), L'/', L'\\');
}

template <int... I> void CopyAllMaps(const GameObject& source, GameObject& target, std::integer_sequence<int, I...>)
{
    (GameObject::CopyVariables<static_cast<VariableMap>(I)>(source, target), ...);
}

template <class T> std::size_t ValueExtra(const T&)
{
    return 0;
}

std::size_t ValueExtra(const std::string& value)
{
    return value.size();
}

std::size_t ValueExtra(const std::wstring& value)
{
    return 2 * value.size();
}

template <class T> std::size_t ValueExtra(const std::vector<T>& value)
{
    return value.capacity() * sizeof(T);
}

std::size_t ValueExtra(const std::vector<bool>& value)
{
    return value.capacity();
}

// Room for the string objects plus their characters: capacity 4 holding texts of 5 and 7
// characters gives 4 * sizeof(std::string) + 12.
std::size_t ValueExtra(const std::vector<std::string>& value)
{
    std::size_t size = value.capacity() * sizeof(std::string);
    for (const std::string& text : value)
    {
        size += text.size();
    }
    return size;
}

std::size_t ValueExtra(const std::vector<std::wstring>& value)
{
    std::size_t size = value.capacity() * sizeof(std::wstring);
    for (const std::wstring& text : value)
    {
        size += 2 * text.size();
    }
    return size;
}

template <VariableMap M> std::size_t EstimateMap(const GameObject& object)
{
    const auto& table = object.Maps().*VariableTraits<M>::table;
    // Key, one byte for the flag and the value itself for each variable; what the values hold
    // elsewhere is added next.
    std::size_t size = table.size() * (sizeof(KeyId) + 1 + sizeof(VariableValue<M>));
    table.ForEach([&](KeyId, const auto& variable) { size += ValueExtra(variable.value); });
    return size;
}

template <int... I> std::size_t EstimateAllMaps(const GameObject& object, std::integer_sequence<int, I...>)
{
    return (EstimateMap<static_cast<VariableMap>(I)>(object) + ...);
}
} // namespace

GameObject::GameObject(const std::wstring& name, const std::wstring& folder) : m_name(name), m_folder(folder)
{
    UseBackslashes(m_name);
    UseBackslashes(m_folder);
    if (!Init(true, false))
    {
        LogDebugFormat(LOGSOURCE(), L"Could not initialize game object # of folder #", m_name, m_folder);
    }
}

template <VariableMap M> void GameObject::CopyVariables(const GameObject& source, GameObject& target)
{
    KeyRegistry* registry = KEYREGISTRY();
    (source.Maps().*VariableTraits<M>::table)
        .ForEach(
            [&](KeyId key, const auto& variable)
            {
                const std::string name = registry->GetKeyName(key);
                target.AddVariable<M>(name.c_str(), variable.value);
            });
}

// The reference count, path handles, interpolator and list place start at their defaults: a shared
// handle would be destroyed by both objects. The id is copied, so both carry the same one until
// SetId.
GameObject::GameObject(const GameObject& other)
    : boundingCentre(other.boundingCentre), boundingRadius(other.boundingRadius), showDistance(other.showDistance),
      nearDistance(other.nearDistance), farDistance(other.farDistance), hideDistance(other.hideDistance),
      shadowCullDistance(other.shadowCullDistance), renderValue(other.renderValue),
      visibilityMode(other.visibilityMode), m_name(other.m_name), m_folder(other.m_folder), m_id(other.m_id)
{
    CopyAllMaps(other, *this, std::make_integer_sequence<int, kVariableMapCount>());
}

GameObject::~GameObject()
{
    for (PathFindingObject*& handle : pathHandles)
    {
        if (handle)
        {
            handle->Destroy();
            handle = nullptr;
        }
    }
    SetPathInterpolator(nullptr);
}

void GameObject::PrefetchTables() const
{
    constexpr std::size_t kCacheLine = 64;
    const char* begin = reinterpret_cast<const char*>(&m_maps);
    const char* end = reinterpret_cast<const char*>(&m_refCount + 1);
    for (const char* line = begin; line < end; line += kCacheLine)
    {
        __builtin_prefetch(line);
    }
    // The steps start at m_maps, which need not begin a cache line, so the last line can be
    // missed: from offset 40 with 100 bytes they touch 40 and 104, while the last byte, 139, lies
    // in the third line.
    __builtin_prefetch(end - 1);
}

void GameObject::PrefetchVariables() const
{
    m_maps.arena.Prefetch();
}

bool GameObject::Init(bool fromData, bool loadFile)
{
    m_changedKeys.clear();
    bool ok = true;
    if (fromData)
    {
        ok = ReadDataParameters(*this, loadFile);
    }
    if (!loadFile)
    {
        // The hook stands left of && so that it runs even when reading the data failed.
        ok = RegisterGameVariables(*this) && ok;
    }
    SetUpObjectGraphics(*this);
    return ok;
}

// Inserting at the lower bound keeps the keys sorted and unique, as IsKeyMarked's binary search
// requires: marking 5 in {3, 9} gives {3, 5, 9}, and marking it again changes nothing.
void GameObject::MarkVariableChanged(KeyId key)
{
    auto it = std::lower_bound(m_changedKeys.begin(), m_changedKeys.end(), key);
    if (it == m_changedKeys.end() || *it != key)
    {
        m_changedKeys.insert(it, key);
    }
}

bool GameObject::IsKeyMarked(KeyId key) const
{
    return std::binary_search(m_changedKeys.begin(), m_changedKeys.end(), key);
}

bool GameObject::TestBool(KeyId key) const
{
    const auto* variable = m_maps.BoolMap.Find(key);
    return variable && variable->value;
}

bool GameObject::GetBoolByName(const char* name) const
{
    return TestBool(KEYREGISTRY()->GetKeyId(name));
}

std::uint32_t GameObject::EstimateMemoryUsage() const
{
    std::size_t size = sizeof(GameObject);
    size += EstimateAllMaps(*this, std::make_integer_sequence<int, kVariableMapCount>());
    size += m_changedKeys.size() * sizeof(KeyId);
    return static_cast<std::uint32_t>(size);
}

void GameObject::SetPath(PathFindingObject* path)
{
    // Setting the path already held must not destroy it; passing null destroys the current one and
    // leaves none.
    if (pathHandles[3] && pathHandles[3] != path)
    {
        pathHandles[3]->Destroy();
    }
    pathHandles[3] = path;
}

void GameObject::SetPathInterpolator(SharedEngineObject* interpolator)
{
    if (interpolator == m_pathInterpolator)
    {
        return;
    }
    if (interpolator)
    {
        // The new reference is taken before the old one is dropped, and the member is already
        // switched when DecRefCount runs, so it never points at an interpolator this object has
        // released.
        interpolator->IncRefCount();
    }
    SharedEngineObject* old = std::exchange(m_pathInterpolator, interpolator);
    if (old)
    {
        old->DecRefCount();
    }
}

void ReleaseObjectPath(GameObjectPtr object)
{
    if (object)
    {
        // The path is cleared while the handle still keeps the object alive; Release may drop the
        // last reference.
        object->SetPath(nullptr);
    }
    object.Release();
}
