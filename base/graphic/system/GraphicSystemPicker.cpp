// The graphic system's pickers: colour picking through the ColorPicker, rays through an NiPick
// over a root the graphics hang under.
#include "base/Application/GraphicConfig.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/graphic/utilities/ColorPicker.h"
#include "engine/collision/NiPick.h"
#include "engine/main/scene/NiNode.h"
#include "engine/renderer/NiDX9Renderer.h"

bool GraphicSystemImpl::InitializePicker()
{
    if (colorPicking)
    {
        auto* renderer = dynamic_cast<NiDX9Renderer*>(NiRenderer::GetCurrent());
        if (!renderer)
        {
            return false;
        }
        colorPicker = new ColorPicker(renderer, GRAPHICCONFIG()->colourPickerTargetUsed);
    }
    if (rayPicking || !colorPicking)
    {
        return InitializeRayPicker();
    }
    return true;
}

bool GraphicSystemImpl::InitializeRayPicker()
{
    rayPicker.reset();
    rayPickRoot = nullptr;
    if (!rayPicking)
    {
        return true;
    }
    rayPickRoot = new NiNode;
    rayPicker = std::make_unique<NiPick>();
    rayPicker->m_eHitMode = NiPick::ALL_HITS;
    rayPicker->m_eOrder = NiPick::SORTED;
    rayPicker->m_eDepth = NiPick::TRIANGLES;
    rayPicker->m_eSpace = NiPick::WORLD_SPACE;
    rayPicker->m_bFrontFacesOnly = true;
    rayPicker->m_bWantTexCoords = true;
    rayPicker->m_bWantNormal = false;
    rayPicker->m_bWantColor = false;
    rayPicker->SetRoot(rayPickRoot);
    return true;
}
