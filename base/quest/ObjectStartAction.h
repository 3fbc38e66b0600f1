#pragma once
// The event of a game object starting an action (an animation at its target), naming the object
// and the action's animation code. The quests' own "objectstartaction" objectives, which compare
// it with their target, come with the object objectives.
#include "base/quest/ObjectEvent.h"

#include <cstdint>
#include <string>

inline constexpr std::int32_t kObjectStartActionTypeCode = 416;

class ObjectStartAction : public ObjectEvent
{
public:
    ObjectStartAction(const std::wstring& objectName, const std::wstring& folderName, const std::wstring& marker,
                      std::int32_t action)
        : ObjectEvent(kObjectStartActionTypeCode, objectName, folderName, marker), m_action(action)
    {
    }

    std::int32_t GetAction() const { return m_action; }

private:
    std::int32_t m_action;
};
