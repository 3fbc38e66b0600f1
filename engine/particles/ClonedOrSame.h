#pragma once
// The clone of an object made in the same cloning pass, or the object itself when it was not
// cloned: a modifier's scene-graph objects often lie outside the cloned subtree.
#include "engine/main/core/CloneContext.h"

template <class T> T* ClonedOrSame(CloneContext& context, T* object)
{
    if (!object)
    {
        return nullptr;
    }
    auto found = context.m_kCloneMap.find(object);
    return found != context.m_kCloneMap.end() ? static_cast<T*>(found->second) : object;
}
