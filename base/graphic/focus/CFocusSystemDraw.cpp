// The focus system's draws on the render thread: the focus layer, the area layers, the arrow and
// the developer's list markers. Each holds the system's lock, so the main thread's AI tick cannot
// change the lists or the layers under a draw.
#include "base/graphic/focus/CFocusSystemImpl.h"

#include "engine/main/scene/NiCamera.h"

#include <mutex>

void CFocusSystemImpl::Render(NiCamera* camera)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    RenderFocusLayer(camera);
    RenderAreaLayers(camera);
}

void CFocusSystemImpl::RenderFocusLayer(NiCamera* camera)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_focusLayer && !m_focusLayer->layerDirty)
    {
        m_focusLayer->Render(camera);
        ++drawCount;
    }
}

void CFocusSystemImpl::RenderAreaLayers(NiCamera* camera)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_areaVisualisationActive)
    {
        for (TerrainAreaLayer* layer : {m_areaLayer.get(), m_mainAreaLayer.get()})
        {
            if (layer)
            {
                layer->Render(camera);
                ++drawCount;
            }
        }
    }
    if (m_debugAreaVisualisationActive && m_debugAreaLayer)
    {
        m_debugAreaLayer->Render(camera);
        ++drawCount;
    }
}

void CFocusSystemImpl::RenderCurrentObject(NiCamera* camera)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!camera || !m_arrow || m_mainList.empty())
    {
        return;
    }
    m_arrow->Cull(camera);
    ++drawCount;
}

void CFocusSystemImpl::RenderObjectList(NiCamera* camera)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!camera || listMarkers.empty())
    {
        return;
    }
    const auto draw = [&](const std::vector<std::uint32_t>& list)
    {
        for (std::uint32_t id : list)
        {
            const auto marker = listMarkers.find(id);
            if (marker != listMarkers.end() && marker->second)
            {
                marker->second->CullAndCollect(*camera);
                ++drawCount;
            }
        }
    };
    draw(m_mainList);
    draw(m_secondList);
    for (const std::vector<std::uint32_t>& list : m_areaLists)
    {
        draw(list);
    }
}
