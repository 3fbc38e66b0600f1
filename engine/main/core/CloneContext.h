#pragma once
// State shared by the two cloning passes: which source object became which clone, and which
// objects have finished their second pass.
#include <cstdint>
#include <unordered_map>

class NiObject;

struct CloneContext
{
    CloneContext();

    std::unordered_map<NiObject*, NiObject*> m_kCloneMap;
    std::unordered_map<NiObject*, bool> m_kProcessMap;
    // 0: clones get no name; 1: an exact copy; 2: the name followed by the append character.
    std::int32_t m_iNameCopyMode;
    char m_cAppendChar;

    static void SetDefaultNameCopyMode(std::int32_t mode);
    static std::int32_t GetDefaultNameCopyMode();
    static void SetDefaultAppendChar(char ch);
    static char GetDefaultAppendChar();
};

// The clone of an object made in the same cloning pass, or the object itself when it was not
// cloned (objects a clone refers to often lie outside the cloned subtree); null stays null.
template <class T> T* ClonedOrSame(CloneContext& context, T* object)
{
    if (!object)
    {
        return nullptr;
    }
    auto found = context.m_kCloneMap.find(object);
    return found != context.m_kCloneMap.end() ? static_cast<T*>(found->second) : object;
}
