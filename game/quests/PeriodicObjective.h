#pragma once
// The base of the object objectives that look at the world on a timer of their own: every
// "updateticks" ticks (0.02 s each) they run their check and, when it holds, hand themselves to
// the quest system as their own event, which sets their fulfilled flag (OnEvent). Each objective
// has a listener name of its own, removed again with the objective.
#include "game/quests/AppObjectObjective.h"

#include <cstdint>
#include <string>

struct EventData;

class PeriodicObjective : public AppObjectObjective
{
public:
    // The listener's base name: the class's name and "::Update".
    PeriodicObjective(std::int32_t typeCode, bool warning, const char* listenerBaseName);
    ~PeriodicObjective() override;

    // Registers the timer listener (interval "updateticks"; 0 ticks is taken as 1).
    void Start() override;
    // True, setting the fulfilled flag, when the event is this objective itself.
    bool OnEvent(Objective* event) override;
    bool HasValue() override { return false; }

    std::uint16_t m_updateTicks = 1;

protected:
    // The timer's work: by default the check, dispatching this objective when it holds.
    virtual void OnTimer();
    virtual bool CheckPeriodic() = 0;
    // Hands this objective to the quest system as its own event.
    void DispatchSelf();

private:
    bool Update(const EventData& event);

    const char* m_listenerBaseName;
    std::string m_listenerName;
};
