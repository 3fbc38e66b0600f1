#pragma once
#include <cstdint>

enum EventType : std::int32_t
{
    evtNone = 0,
    evtChar = 1,
    evtTimer = 2,
    evtMouseMove = 3,
    evtMouseWheel = 4,
    evtKeyPress = 5,
    evtKeyRepeat = 6,
    evtKeyRelease = 7,
    evtDoubleClick = 8,
    evtDirectMouseMoveX = 9,
    evtDirectMouseMoveY = 10,
    evtDirectMouseMoveZ = 11,
};

constexpr int kEventTypeCount = 12;

// Mouse buttons share the key space of the virtual-key codes.
constexpr std::int32_t kKeyMouseLeft = 256;
constexpr std::int32_t kKeyMouseMiddle = 257;
constexpr std::int32_t kKeyMouseRight = 258;

// One event as delivered to listeners; the same 24 bytes form the record files.
struct EventData
{
    std::int32_t type = 0;
    std::int32_t key = 0;
    std::int32_t modifier = 0;
    std::int32_t value = 0;
    std::int32_t extra = 0;
    float time = 0.0f;
};

static_assert(sizeof(EventData) == 24, "EventData is the 24-byte record of the record files");
