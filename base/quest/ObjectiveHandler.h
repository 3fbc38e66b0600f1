#pragma once
// The record the quest system keeps for one objective of an active quest: the quest's id and
// the event callback that reaches the objective. It owns the callback, not the objective.
#include "base/quest/Objective.h"

#include <cstdint>

class ObjectiveHandler
{
public:
    ObjectiveHandler(std::int32_t questId, Objective* objective, Objective::EventCallback* callback)
        : questId(questId), objective(objective), callback(callback)
    {
    }
    ObjectiveHandler(const ObjectiveHandler&) = delete;
    ObjectiveHandler& operator=(const ObjectiveHandler&) = delete;
    virtual ~ObjectiveHandler() { FreeCallback(callback); }

    const std::int32_t questId;
    // The objective the callback reaches; kept so that taking the objective out of its quest
    // takes its handler away too.
    Objective* const objective;
    Objective::EventCallback* const callback;
    // Set when the handler is taken away while events are being dispatched.
    bool removed = false;
};
