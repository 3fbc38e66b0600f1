// The focus system's selection draw: it reads the graphic system's graphics.
#include "base/graphic/focus/CFocusSystemImpl.h"

#include "base/graphic/objects/GraphicObject.h"
#include "base/graphic/shaders/ShaderSystem.h"
#include "base/graphic/shaders/ShaderVariantTable.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/utils/Singleton.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/renderer/shaders/NiD3DShaderFactory.h"

#include <mutex>

// Runs the first focus object's graphic through Cull once more with the highlight shader. It acts
// only in the first pass, and only for a graphic that is not hidden and was seen in the normal
// pass.
void CFocusSystemImpl::RenderSelection(NiCamera* camera, bool firstPass)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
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
    // The variant and the colour must both be in place before Cull runs. The plain variant is
    // selected again afterwards, so that the highlight does not stay on the graphic in later
    // draws.
    graphic->SelectShaderVariant(shaders, SHADERVARIANT_Highlight, false);
    const float colour[3] = {m_selectionColor.r, m_selectionColor.g, m_selectionColor.b};
    WriteGlobalShaderConstant("SelectionColor", sizeof(colour), colour);
    graphic->Cull(camera);
    graphic->SelectShaderVariant(shaders, SHADERVARIANT_Plain, false);
    ++drawCount;
}
