#pragma once
// The event of an actor mounting an object (starting a seated or mounted animation at it), naming
// the mounted object. The quests' own "actormount" objectives, which compare it with their
// target, come with the actor objectives.
#include "base/quest/ObjectEvent.h"

#include <cstdint>
#include <string>

inline constexpr std::int32_t kActorMountTypeCode = 401;

class ActorMount : public ObjectEvent
{
public:
    ActorMount(const std::wstring& objectName, const std::wstring& folderName, const std::wstring& marker)
        : ObjectEvent(kActorMountTypeCode, objectName, folderName, marker)
    {
    }
};
