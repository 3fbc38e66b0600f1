// The ground under a screen point, the preparation of new graphics before a pass that draws them
// outside the scene update, and the pie menu's pointer line.
#include "base/Application/EventSystem.h"
#include "base/graphic/cameras/CameraSystemImpl.h"
#include "base/graphic/environment/EnvironmentPicker.h"
#include "base/graphic/environment/GroundViewer.h"
#include "base/graphic/objects/GraphicObject.h"
#include "base/graphic/shaders/ShaderSystem.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/utils/Singleton.h"
#include "engine/main/particles/NiLines.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/main/scene/NiNode.h"
#include "engine/main/scene/NiVertexColorProperty.h"
#include "engine/main/scene/NiZBufferProperty.h"
#include "engine/renderer/NiDX9Renderer.h"

#include <cstdint>

namespace
{
// Where the pie menu's line starts along the ray from the eye.
constexpr float kPieLineStart = 100.0f;

// The ground picker follows the ground viewer's mesh once it has one.
EnvironmentPicker* GroundPicker()
{
    EnvironmentPicker* picker = ENVIRONMENTPICKER();
    NiNode* ground = SingletonExists<GroundViewer>() ? GROUNDVIEWER()->GetRoot() : nullptr;
    // The comparison runs on each pick, so a root that was replaced is picked up, and a viewer
    // that is gone sets the target to null.
    if (picker->GetTarget() != ground)
    {
        picker->SetTarget(ground);
    }
    return picker;
}
} // namespace

// The point is written on a miss as well, so callers must check the result before they use it;
// without a camera it is the origin.
bool GraphicSystemImpl::PickGroundPoint(NiPoint3& out, float offset)
{
    WaitForFrame();
    NiCamera* camera = SingletonExists<CameraSystemImpl>() ? CAMERASYSTEM()->GetMasterCamera() : nullptr;
    bool hit = false;
    out = ScreenToGround(camera, EVENTSYSTEM()->GetMouseX(), EVENTSYSTEM()->GetMouseY(), offset, hit);
    return hit;
}

NiPoint3 GraphicSystemImpl::ScreenToGround(NiCamera* camera, std::int32_t x, std::int32_t y, float offset, bool& hit)
{
    hit = false;
    NiPoint3 origin;
    NiPoint3 direction;
    if (!camera || !camera->ScreenPointToRay(x, y, origin, direction))
    {
        return NiPoint3(0.0f, 0.0f, 0.0f);
    }
    // Only the start of the ray is raised, which shifts the hit sideways on a slanted view. From
    // height 500 at 45 degrees down, flat ground at 0 is hit 500 away; with an offset of 100 the
    // ray starts at 600 and hits 600 away.
    origin.z += offset;
    return GroundPicker()->Pick(origin, direction, hit);
}

void GraphicSystemImpl::PrecacheNewGraphics(NiCamera* camera)
{
    // Returning here keeps the list, so the graphics are prepared by a later call that has a
    // suitable renderer.
    if (!camera || newGraphics.empty() || !dynamic_cast<NiDX9Renderer*>(camera->GetRenderer()))
    {
        return;
    }
    CShaderSystem* shaders = SHADERSYSTEM();
    for (const std::uint32_t id : newGraphics)
    {
        GraphicObject* graphic = FindGraphic(id);
        if (!graphic || graphic->shader == 0)
        {
            continue;
        }
        // Geometry and shaders reach the device now rather than in the middle of a later draw.
        graphic->PrepareShaders(shaders);
        graphic->PrepareGeometry();
    }
    // Skipped ids go too: a graphic that had no shader yet is not tried again from this list.
    newGraphics.clear();
}

void GraphicSystemImpl::DrawScreenToObjectLine(NiCamera* camera, std::int32_t x, std::int32_t y, std::uint32_t objectId,
                                               bool useHeight, float height)
{
    GraphicObject* graphic = FindGraphic(objectId);
    NiPoint3 origin;
    NiPoint3 direction;
    if (!camera || !graphic || !graphic->root || !camera->ScreenPointToRay(x, y, origin, direction))
    {
        return;
    }
    // The line ends at the object's root; with useHeight only the z value is replaced, so it still
    // ends straight above or below the object.
    NiPoint3 end = graphic->root->GetWorldTranslate();
    if (useHeight)
    {
        end.z = height;
    }
    auto* positions = new NiPoint3[2]{origin + direction * kPieLineStart, end};
    auto* colours = new NiColorA[2]{NiColorA(1.0f, 1.0f, 1.0f, 1.0f), NiColorA(1.0f, 1.0f, 1.0f, 1.0f)};
    // The flag on the first point joins it to the second; the last point has no successor to join.
    auto* joined = new std::uint8_t[2]{1, 0};
    NiNodePtr node = new NiNode;
    node->AttachChild(new NiLines(2, positions, colours, nullptr, 0, 0, joined));
    NiPointer<NiVertexColorProperty> vertexColours = new NiVertexColorProperty;
    vertexColours->SetSourceMode(NiVertexColorProperty::SOURCE_EMISSIVE);
    vertexColours->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
    node->AttachProperty(vertexColours);
    NiPointer<NiZBufferProperty> depth = new NiZBufferProperty;
    // Without the depth test the line shows even where scene geometry lies in front of it.
    depth->SetZBufferTest(false);
    depth->SetZBufferWrite(true);
    node->AttachProperty(depth);
    // Property states and world transforms must be current before the node is culled, since this
    // node is new on every call and has never been updated.
    node->RefreshPropertyStates();
    node->UpdateTree(0.0f);
    node->CullAndCollect(*camera);
}
