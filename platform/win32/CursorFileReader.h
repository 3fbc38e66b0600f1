#pragma once
// Internal to platform/win32: cursor files in memory. A static cursor file (.cur) is an icon
// directory of type 2 whose entries carry the hot spot; an animated one (.ani) is a RIFF "ACON"
// form with its header ("anih"), optional display rates ("rate") and order ("seq "), and its
// frames as whole cursor files in a "LIST" "fram". Every offset and count read from the file is
// checked against the bytes that are there.
#include <cstddef>
#include <cstdint>
#include <string>

struct HICON__;

namespace win32
{
// The entry nearest the wanted size is taken (wanted 0: the image's own size, when
// `defaultSize` is false, else the system's 32 x 32); a size that differs from a non-zero wanted
// size is stretched, hot spot included. Null with the reason in `error` for a damaged file.
HICON__* ReadCursorFile(const std::uint8_t* data, std::size_t size, int width, int height, bool defaultSize,
                        std::string& error);

// The step of an animated cursor that shows `elapsedMs` after it was set (the animation loops);
// 0 for a still cursor.
std::size_t CursorStepAt(const HICON__& cursor, std::uint64_t elapsedMs);
} // namespace win32
