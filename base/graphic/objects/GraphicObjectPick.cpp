// A graphic in the graphic system's special passes: the colour pick, and the preparation of its
// shaders and geometry for the renderer.
#include "base/graphic/objects/GraphicObject.h"
#include "base/graphic/shaders/SceneGraphVisitors.h"
#include "base/graphic/shaders/ShaderSystem.h"
#include "base/graphic/utilities/ColorPicker.h"
#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/geometry/NiTriStrips.h"
#include "engine/main/scene/NiBillboardNode.h"
#include "engine/renderer/shaders/NiD3DShaderFactory.h"

namespace
{
// Shader-variant columns.
constexpr std::int32_t kPlainColumn = 0;
constexpr std::int32_t kPickColumn = 4;
// The shared texture's shader map.
constexpr std::uint32_t kSharedShaderMap = 5;

// An attachment (or a variant's part) names its object by "ID" data on the geometry or its parent.
bool CarriesObjectId(const NiAVObject& geometry)
{
    if (geometry.FindExtraData("ID"))
    {
        return true;
    }
    const NiNode* parent = geometry.GetParent();
    return parent && parent->FindExtraData("ID");
}
} // namespace

void GraphicObject::RenderPick(CShaderSystem* shaderSystem, NiRenderer* renderer, ColorPicker* picker,
                               const NiColorA& defaultColour)
{
    SelectShaderVariant(shaderSystem, kPickColumn, false);
    RenderPickTree(renderer, root, picker, picker ? defaultColour : NiColorA(0.0f, 0.0f, 0.0f, 1.0f));
    // The scene's draw switches back only from the shadow map's forms: left on its pick form, the
    // graphic would be drawn in its flat pick colour (near black) until its next shadow pass.
    SelectShaderVariant(shaderSystem, kPlainColumn, false);
}

void GraphicObject::RenderPickTree(NiRenderer* renderer, NiAVObject* node, ColorPicker* picker,
                                   const NiColorA& defaultColour)
{
    if (!renderer || !node || NiDynamicCast<NiBillboardNode>(node))
    {
        return;
    }
    if (NiDynamicCast<NiTriShape>(node) || NiDynamicCast<NiTriStrips>(node))
    {
        auto* geometry = static_cast<NiGeometry*>(node);
        if (picker)
        {
            const NiColorA colour = CarriesObjectId(*geometry) ? picker->AssignColor(geometry) : defaultColour;
            const float value[4] = {colour.r, colour.g, colour.b, colour.a};
            WriteGlobalShaderConstant("PickColor", sizeof(value), value);
        }
        geometry->DrawImmediate(renderer);
        return;
    }
    if (auto* parent = NiDynamicCast<NiNode>(node))
    {
        for (std::uint32_t i = 0; i < parent->GetArrayCount(); ++i)
        {
            NiAVObject* child = parent->GetAt(i);
            if (child && !child->GetAppCulled())
            {
                RenderPickTree(renderer, child, picker, defaultColour);
            }
        }
    }
}

bool GraphicObject::PrepareShaders(CShaderSystem* shaderSystem)
{
    SelectShaderVariant(shaderSystem, kPlainColumn, false);
    return shaderSystem && shaderSystem->PeekShader(SHADER_Shadow) != nullptr;
}

bool GraphicObject::PrepareGeometry()
{
    // Attachments are prepared on their own, not as part of the scene they hang in.
    DetachAttachmentNodes();
    const bool mayBeStatic = (objectFlags & kObjectSlopeDeformation) == 0;
    bool prepared = !root || PrepareSubtreeForRenderer(root, mayBeStatic);
    for (auto& [id, attachment] : attachments)
    {
        if (attachment.node && !PrepareSubtreeForRenderer(attachment.node, mayBeStatic))
        {
            prepared = false;
        }
    }
    ReattachAttachmentNodes();
    return prepared;
}

void GraphicObject::DetachAttachmentNodes()
{
    for (auto& [id, attachment] : attachments)
    {
        if (attachment.node && attachment.parent)
        {
            attachment.parent->RemoveChild(attachment.node);
        }
    }
}

void GraphicObject::ReattachAttachmentNodes()
{
    for (auto& [id, attachment] : attachments)
    {
        if (attachment.node && attachment.parent)
        {
            attachment.parent->AttachChild(attachment.node);
        }
    }
}

bool GraphicObject::SetSharedShaderTexture(NiTexture* texture)
{
    if (geometries.empty())
    {
        return false;
    }
    // A copy: putting a texture on may change what the list holds.
    const std::vector<NiGeometry*> targets = geometries;
    for (NiGeometry* geometry : targets)
    {
        SetTextureOnSubtree(geometry, texture, true, 0, kSharedShaderMap);
    }
    sharedShaderTexture = texture;
    return true;
}
