/*
 * Maps class names to create functions and keeps the post-load callbacks, both in one
 * heap-allocated registry. Registering creates the registry when needed, while lookups and
 * removals accept its absence and do nothing.
 */
#include "engine/main/core/ClassRegistry.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace
{
struct Registry
{
    std::unordered_map<std::string, CreateFunction> m_kCreate{59};
    std::vector<PostLoadCallback> m_kCallbacks;
};

Registry*& TheRegistry()
{
    static Registry* s_pkRegistry = nullptr;
    return s_pkRegistry;
}

// Registration before the main library's init (or after its shutdown) still works; the
// registry simply comes into being on first use.
Registry& EnsureRegistry()
{
    if (!TheRegistry())
    {
        TheRegistry() = new Registry;
    }
    return *TheRegistry();
}
} // namespace

void CreateClassRegistry()
{
    EnsureRegistry();
}

void DestroyClassRegistry()
{
    // Drops names and callbacks together; clearing the pointer lets a later registration build a
    // fresh registry.
    delete TheRegistry();
    TheRegistry() = nullptr;
}

void RegisterCreateFunction(const char* className, CreateFunction function)
{
    if (className)
    {
        EnsureRegistry().m_kCreate[className] = function;
    }
}

void UnregisterCreateFunction(const char* className)
{
    if (className && TheRegistry())
    {
        TheRegistry()->m_kCreate.erase(className);
    }
}

bool IsCreateFunctionRegistered(const char* className)
{
    return className && TheRegistry() && TheRegistry()->m_kCreate.count(className) != 0;
}

NiObject* CreateObjectByClassName(const char* className)
{
    if (!className || !TheRegistry())
    {
        return nullptr;
    }
    auto found = TheRegistry()->m_kCreate.find(className);
    // A name can be registered with a null function, which counts as registered but creates
    // nothing.
    if (found == TheRegistry()->m_kCreate.end() || !found->second)
    {
        return nullptr;
    }
    return found->second();
}

// Fills the first emptied slot before growing the list, so a new callback may run ahead of older
// ones. Duplicates are not filtered.
void RegisterPostLoadCallback(PostLoadCallback callback)
{
    auto& callbacks = EnsureRegistry().m_kCallbacks;
    for (auto& slot : callbacks)
    {
        if (!slot)
        {
            slot = callback;
            return;
        }
    }
    callbacks.push_back(callback);
}

void UnregisterPostLoadCallback(PostLoadCallback callback)
{
    if (!TheRegistry() || !callback)
    {
        return;
    }
    auto& callbacks = TheRegistry()->m_kCallbacks;
    for (std::size_t i = 0; i < callbacks.size(); ++i)
    {
        if (callbacks[i] == callback)
        {
            // Emptied rather than erased, so the other callbacks keep their slots: removing B from
            // A, B, C leaves A, null, C. Only the last slot is really dropped.
            callbacks[i] = nullptr;
            if (i + 1 == callbacks.size())
            {
                callbacks.pop_back();
            }
            return;
        }
    }
}

bool HasPostLoadCallbacks()
{
    return TheRegistry() && !TheRegistry()->m_kCallbacks.empty();
}

// Works from the slots as they were at the start: a callback added during the run waits for the
// next load, and one removed during it is still called.
void RunPostLoadCallbacks(NiStream& stream, NiObject* topObject)
{
    if (!TheRegistry())
    {
        return;
    }
    // Copied: a callback may register or unregister others.
    const std::vector<PostLoadCallback> callbacks = TheRegistry()->m_kCallbacks;
    for (PostLoadCallback callback : callbacks)
    {
        if (callback)
        {
            callback(stream, topObject);
        }
    }
}
