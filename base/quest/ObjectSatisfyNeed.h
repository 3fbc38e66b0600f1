#pragma once
// The event of a game object's need becoming full, naming the object and the need code. The
// quests' "objectsatisfyneed" objectives, which compare it with their target, come with the
// object objectives.
#include "base/quest/ObjectEvent.h"

#include <cstdint>
#include <string>

inline constexpr std::int32_t kObjectSatisfyNeedTypeCode = 415;

class ObjectSatisfyNeed : public ObjectEvent
{
public:
    ObjectSatisfyNeed(const std::wstring& objectName, const std::wstring& folderName, const std::wstring& marker,
                      std::int32_t need)
        : ObjectEvent(kObjectSatisfyNeedTypeCode, objectName, folderName, marker), m_need(need)
    {
    }

    std::int32_t GetNeed() const { return m_need; }

private:
    std::int32_t m_need;
};
