// What the render thread draws over the post-processed scene: the highlight outline and the
// billboards.
#include "base/graphic/focus/BillboardRenderer.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/graphic/focus/HighlightVisualisation.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/utils/Singleton.h"
#include "engine/main/render/NiRenderer.h"
#include "engine/main/scene/NiCamera.h"

// Draws the highlight outline and then the two billboard groups over the finished scene, for one
// camera. The outline needs noHighlight to be false, a renderer, the visualisation switched on and
// a first focus object; each singleton is tested for existence before it is fetched. The
// billboards follow whether or not the outline was drawn.
void GraphicSystemImpl::RenderOverlays(NiCamera* camera, bool noHighlight)
{
    if (!camera)
    {
        return;
    }
    // The camera's own renderer comes first, the current one is the fallback. With neither, only
    // the outline is dropped.
    NiRenderer* renderer = camera->GetRenderer() ? camera->GetRenderer() : NiRenderer::GetCurrent();
    const bool highlight = !noHighlight && renderer && SingletonExists<HighlightVisualisation>() &&
                           HIGHLIGHTVISUALISATION()->on && SingletonExists<CFocusSystemImpl>() &&
                           FOCUSSYSTEM()->GetFirstFocusObject() != 0;
    if (highlight)
    {
        renderer->OpenBatch(nullptr, nullptr);
        HIGHLIGHTVISUALISATION()->Render();
        renderer->FlushBatch();
        // The outline's passes leave their own cameras on the renderer.
        renderer->LoadCameraSetup(camera->GetWorldLocation(), camera->GetWorldDirection(), camera->GetWorldUpVector(),
                                  camera->GetWorldRightVector(), camera->GetViewFrustum(), camera->GetViewPort(),
                                  nullptr);
    }
    if (billboardRenderer)
    {
        billboardRenderer->DrawGroup(camera, 1, false);
        billboardRenderer->DrawGroup(camera, 0, false);
    }
}
