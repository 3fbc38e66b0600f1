#pragma once
// The engine's process-wide recursive locks, each made on first use.
#include <mutex>

std::recursive_mutex& StreamCleanupLock();
std::recursive_mutex& TextureListLock();
std::recursive_mutex& GeometryDataLock();
std::recursive_mutex& ControllerTimeLock();
