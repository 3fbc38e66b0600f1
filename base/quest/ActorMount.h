#pragma once
// The event of an actor mounting an object (starting a seated or mounted animation at it): the
// mounted object's type (name and folder) and its marker when it carries one. The quests' own
// "actormount" objectives, which compare it with their target, come with the actor objectives.
#include "base/quest/Objective.h"

#include <cstdint>
#include <string>

inline constexpr std::int32_t kActorMountTypeCode = 401;

class ActorMount : public Objective
{
public:
    ActorMount(const std::wstring& objectName, const std::wstring& folderName, const std::wstring& marker)
        : Objective(kActorMountTypeCode), m_objectName(objectName), m_folderName(folderName), m_marker(marker)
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
