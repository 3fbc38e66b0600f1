#pragma once
// Puts the event system's pointer at a place the way a real move does: a queued mouse move
// delivered by one update. Screens that ask where the pointer is read it from there.
#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"

#include <cstdint>

inline void MoveEventPointer(EventSystem* events, std::int32_t x, std::int32_t y)
{
    static float clock = 0.0f;
    EventData move;
    move.type = evtMouseMove;
    move.value = static_cast<std::int32_t>((static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) |
                                           static_cast<std::uint16_t>(x));
    events->PushEvent(move);
    clock += 0.001f;
    events->Update(clock);
}
