#pragma once
// One batch group: graphics of equal render key drawn together. So far the group's members and
// counts, its preparation for a camera and its draw of the members as they are; welding them
// into one geometry comes with the batch groups.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "base/graphic/objects/GraphicObject.h"

class NiCamera;
class NiRenderer;

class BatchGroup
{
public:
    // Nothing depends on shaders yet: true.
    bool InitializeShaders() { return true; }
    // The developer key's batching method changed since the last frame (the scene update tells
    // every group, once).
    bool methodChanged = false;
    // Its line of the statistics report.
    std::wstring GetStatisticsText() const
    {
        return L"batch group: " + std::to_wstring(geometryCount) + L" geometries\n";
    }
    // A graphic joins once; false when it is a member already or null.
    bool Add(GraphicObject* graphic)
    {
        if (!graphic || std::find(m_members.begin(), m_members.end(), graphic) != m_members.end())
        {
            return false;
        }
        m_members.push_back(graphic);
        return true;
    }
    bool Remove(GraphicObject* graphic)
    {
        const auto found = std::find(m_members.begin(), m_members.end(), graphic);
        if (found == m_members.end())
        {
            return false;
        }
        m_members.erase(found);
        return true;
    }
    std::size_t GetMemberCount() const { return m_members.size(); }
    // With batching on the groups are drawn with the opaque graphics (their blended parts go
    // through the renderer's sorter): each member's geometry for the camera, once per pass.
    void DrawFirst(NiCamera* camera, NiRenderer* renderer)
    {
        if (!camera || !renderer)
        {
            return;
        }
        for (GraphicObject* graphic : m_members)
        {
            graphic->Cull(camera);
        }
        m_drawnFirst = !m_members.empty();
    }
    // Marks the group for drawing when it has a renderer to draw with and members to draw, and was
    // not drawn with the opaque graphics of this pass already.
    void Prepare(NiCamera* camera, NiRenderer* renderer)
    {
        m_marked = camera && renderer && !m_members.empty() && !m_drawnFirst;
        m_drawnFirst = false;
    }
    bool IsMarkedForDrawing() const { return m_marked; }
    // Each member's geometry for the camera; the mark is used up.
    void Draw(NiCamera* camera, NiRenderer* /*renderer*/)
    {
        for (GraphicObject* graphic : m_members)
        {
            graphic->Cull(camera);
        }
        m_marked = false;
    }
    std::uint32_t geometryCount = 0;

private:
    // Not owned: a graphic leaves its group before it is destroyed.
    std::vector<GraphicObject*> m_members;
    bool m_marked = false;
    bool m_drawnFirst = false;
};
