#pragma once
// A message an actor controller queues for one of its objects, delivered once its AI tick has
// come, and the kinds of message an actor's state handlers receive.
#include <cstdint>

enum class ActorMessageKind : std::int32_t
{
    Update = 1,
    Posted = 2,
    EnterState = 3,
    LeaveState = 4,
};

struct PostedMessage
{
    // Interpreted by the state handlers.
    std::int32_t code = 0;
    // The poster's own value.
    std::int32_t data = 0;
    std::uint32_t targetId = 0;
    // 0 or less: any state.
    std::int32_t targetState = 0;
    // AI tick count from which it is due.
    std::int64_t dueTime = 0;
    bool delivered = false;
};
