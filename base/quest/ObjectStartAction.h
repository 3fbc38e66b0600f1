#pragma once
// The event of a game object starting an action (an animation at its target): the object's type
// (name and folder), its marker when it carries one, and the action's animation code. The quests'
// own "objectstartaction" objectives, which compare it with their target, come with the object
// objectives.
#include "base/quest/Objective.h"

#include <cstdint>
#include <string>

inline constexpr std::int32_t kObjectStartActionTypeCode = 416;

class ObjectStartAction : public Objective
{
public:
    ObjectStartAction(const std::wstring& objectName, const std::wstring& folderName, const std::wstring& marker,
                      std::int32_t action)
        : Objective(kObjectStartActionTypeCode), m_objectName(objectName), m_folderName(folderName), m_marker(marker),
          m_action(action)
    {
    }

    // An event only: it changes nothing when another event reaches it.
    bool OnEvent(Objective*) override { return false; }
    bool HasValue() override { return false; }
    void DeclareParameters() override {}

    const std::wstring& GetObjectName() const { return m_objectName; }
    const std::wstring& GetFolderName() const { return m_folderName; }
    const std::wstring& GetMarker() const { return m_marker; }
    std::int32_t GetAction() const { return m_action; }

private:
    std::wstring m_objectName;
    std::wstring m_folderName;
    std::wstring m_marker;
    std::int32_t m_action;
};
