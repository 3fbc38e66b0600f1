// What the focus system draws in the scene's passes: its area effects, the arrow, the list
// markers and the selection draw of the first area object.
#include "base/graphic/focus/CFocusSystemImpl.h"

#include "base/graphic/objects/GraphicObject.h"
#include "base/graphic/shaders/ShaderSystem.h"
#include "base/graphic/shaders/ShaderVariantTable.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/utils/Singleton.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/renderer/shaders/NiD3DShaderFactory.h"

void CFocusSystemImpl::RenderAreaLayers(NiCamera* camera)
{
    if (!camera || m_areaEffectParent)
    {
        return;
    }
    for (std::uint32_t index = kFocusLayer + 1; index < kAreaEffectCount; ++index)
    {
        if (index == kDebugAreaLayer && !debugAreaDisplay)
        {
            continue;
        }
        if (m_areaEffects[index])
        {
            m_areaEffects[index]->CullAndCollect(*camera);
            ++drawCount;
        }
    }
}

void CFocusSystemImpl::RenderFocusLayer(NiCamera* camera)
{
    if (!camera || m_areaEffectParent || !m_areaEffects[kFocusLayer])
    {
        return;
    }
    m_areaEffects[kFocusLayer]->CullAndCollect(*camera);
    ++drawCount;
}

void CFocusSystemImpl::RenderCurrentObject(NiCamera* camera)
{
    if (!camera || !arrow || m_mainList.empty())
    {
        return;
    }
    arrow->CullAndCollect(*camera);
    ++drawCount;
}

void CFocusSystemImpl::RenderObjectList(NiCamera* camera)
{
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

bool CFocusSystemImpl::HasAreaObjects() const
{
    for (const std::vector<std::uint32_t>& list : m_areaLists)
    {
        if (!list.empty())
        {
            return true;
        }
    }
    return false;
}

void CFocusSystemImpl::RenderSelection(NiCamera* camera, bool firstPass)
{
    if (!camera || !firstPass || !HasAreaObjects() || !SingletonExists<GraphicSystemImpl>())
    {
        return;
    }
    GraphicObject* graphic = GRAPHICSYSTEM()->FindGraphic(GetFirstFocusObject());
    if (!graphic || graphic->hidden || !graphic->seenInNormalPass)
    {
        return;
    }
    CShaderSystem* shaders = SHADERSYSTEM();
    graphic->SelectShaderVariant(shaders, SHADERVARIANT_Highlight, false);
    WriteGlobalShaderConstant("SelectionColor", sizeof(selectionColour), selectionColour);
    graphic->Cull(camera);
    graphic->SelectShaderVariant(shaders, SHADERVARIANT_Plain, false);
    ++drawCount;
}
