#pragma once
// The event of a game object leaving the park: its type (name and folder) and, when it carries
// one, its marker. The quests' "objectdestroyed" objectives, which compare it with their target,
// come with the object objectives.
#include "base/quest/ObjectEvent.h"

#include <cstdint>
#include <string>

inline constexpr std::int32_t kObjectDestroyedTypeCode = 418;

class ObjectDestroyed : public ObjectEvent
{
public:
    ObjectDestroyed(const std::wstring& objectName, const std::wstring& folderName, const std::wstring& marker)
        : ObjectEvent(kObjectDestroyedTypeCode, objectName, folderName, marker)
    {
    }
};
