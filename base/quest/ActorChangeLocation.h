#pragma once
// The event of the game moving from one location to another (the names of the states' locations,
// or of the states themselves when they host none). The game dispatches it after every state
// change; the quests' own "actorchangelocation" objectives, which compare it with their target,
// come with the actor objectives.
#include "base/quest/Objective.h"

#include <cstdint>
#include <string>

inline constexpr std::int32_t kActorChangeLocationTypeCode = 403;

class ActorChangeLocation : public Objective
{
public:
    ActorChangeLocation(const std::string& sourceLocation, const std::string& targetLocation)
        : Objective(kActorChangeLocationTypeCode), m_sourceLocation(sourceLocation), m_targetLocation(targetLocation)
    {
    }

    // An event only: it changes nothing when another event reaches it.
    bool OnEvent(Objective*) override { return false; }
    bool HasValue() override { return false; }
    void DeclareParameters() override {}

    const std::string& GetSourceLocation() const { return m_sourceLocation; }
    const std::string& GetTargetLocation() const { return m_targetLocation; }

private:
    std::string m_sourceLocation;
    std::string m_targetLocation;
};
