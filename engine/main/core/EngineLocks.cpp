/*
 * Holds each lock as a function-local static, so it is ready even for callers that run during
 * static initialisation. A thread may take the same lock again while holding it.
 */
#include "engine/main/core/EngineLocks.h"

std::recursive_mutex& StreamCleanupLock()
{
    static std::recursive_mutex s_kLock;
    return s_kLock;
}

std::recursive_mutex& TextureListLock()
{
    static std::recursive_mutex s_kLock;
    return s_kLock;
}

std::recursive_mutex& GeometryDataLock()
{
    static std::recursive_mutex s_kLock;
    return s_kLock;
}

std::recursive_mutex& ControllerTimeLock()
{
    static std::recursive_mutex s_kLock;
    return s_kLock;
}
