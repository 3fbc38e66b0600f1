#pragma once
// The event of a game object leaving the park: its type (name and folder) and, when it carries
// one, its marker. The quests' "objectdestroyed" objectives, which compare it with their target,
// come with the object objectives.
#include "base/quest/Objective.h"

#include <cstdint>
#include <string>

inline constexpr std::int32_t kObjectDestroyedTypeCode = 418;

class ObjectDestroyed : public Objective
{
public:
    ObjectDestroyed(const std::wstring& objectName, const std::wstring& folderName, const std::wstring& marker)
        : Objective(kObjectDestroyedTypeCode), m_objectName(objectName), m_folderName(folderName), m_marker(marker)
    {
    }

    // An event only: it changes nothing when another event reaches it.
    bool OnEvent(Objective*) override { return false; }
    bool HasValue() override { return false; }
    void DeclareParameters() override {}

    const std::wstring& GetObjectName() const { return m_objectName; }
    const std::wstring& GetFolderName() const { return m_folderName; }
    const std::wstring& GetMarker() const { return m_marker; }

private:
    std::wstring m_objectName;
    std::wstring m_folderName;
    std::wstring m_marker;
};
