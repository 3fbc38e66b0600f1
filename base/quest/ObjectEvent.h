#pragma once
// The base of the events that name a game object by its type (name and folder) and, when it
// carries one, its marker. Events only: they change nothing when another event reaches them.
#include "base/quest/Objective.h"

#include <cstdint>
#include <string>

class ObjectEvent : public Objective
{
public:
    ObjectEvent(std::int32_t typeCode, const std::wstring& objectName, const std::wstring& folderName,
                const std::wstring& marker)
        : Objective(typeCode), m_objectName(objectName), m_folderName(folderName), m_marker(marker)
    {
    }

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
