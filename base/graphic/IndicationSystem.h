#pragma once
// The indications shown above objects. So far the names of its settings and its links to the
// billboard renderer and the ground; the indications themselves come with the billboards.
#include <string>

class BillboardRenderer;

class IndicationSystem
{
public:
    // Remembers where its settings are; nothing is read yet.
    void LoadSettings(const std::wstring& section, const std::wstring& objectName)
    {
        m_section = section;
        m_objectName = objectName;
    }
    void LinkBillboardRenderer(BillboardRenderer* renderer) { m_billboardRenderer = renderer; }
    BillboardRenderer* GetBillboardRenderer() const { return m_billboardRenderer; }
    // The ground changed: the link is made anew.
    void RefreshGroundLink() { ++m_groundLinks; }
    const std::wstring& GetSection() const { return m_section; }
    const std::wstring& GetObjectName() const { return m_objectName; }
    unsigned GetGroundLinkCount() const { return m_groundLinks; }

private:
    std::wstring m_section;
    std::wstring m_objectName;
    BillboardRenderer* m_billboardRenderer = nullptr;
    unsigned m_groundLinks = 0;
};
