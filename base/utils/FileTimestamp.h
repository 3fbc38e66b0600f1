#pragma once
// The program's file stamp: a file's last-write time in local calendar time as years since 1900
// * 31,536,000 + day of the year * 86,400 + hour * 3,600 + minute * 60 + second. Every year
// counts 365 days, so the stamp orders files but is no epoch time; the data store, the graphic
// data and the shader system compare and store these stamps, so they share this one function.
#include "platform/win32/Win32Types.h"

#include <cstdint>
#include <string>

// -1 when the file is not there or its time cannot be converted.
std::int64_t GetFileWriteTime(const std::wstring& path);
// The stamp of a write time as the folder calls give it; -1 when it cannot be converted.
std::int64_t FileTimeToTimestamp(const FILETIME& time);
