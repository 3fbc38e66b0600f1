/*
 * Walks scene trees recursively to find a controller or gather geometry, and builds a small line
 * figure under a node. The walks change nothing in the tree, and both accept null, so empty child
 * slots need no check of their own.
 */
#include "base/graphic/utilities/SceneHelpers.h"

#include "engine/animation/NiMultiTargetTransformController.h"
#include "engine/main/geometry/NiTriBasedGeom.h"
#include "engine/main/math/Matrix3x3.h"
#include "engine/main/particles/NiLines.h"
#include "engine/main/scene/NiNode.h"

#include <array>
#include <cstdint>
#include <utility>

NiMultiTargetTransformController* FindMultiTargetController(NiAVObject* object)
{
    if (!object)
    {
        return nullptr;
    }
    // The object's whole controller list is searched before any child, so a controller here wins
    // over those further down.
    for (NiTimeController* controller = object->GetControllers(); controller; controller = controller->GetNext())
    {
        if (auto* found = NiDynamicCast<NiMultiTargetTransformController>(controller))
        {
            return found;
        }
    }
    if (auto* node = NiDynamicCast<NiNode>(object))
    {
        for (std::uint32_t i = 0; i < node->GetArrayCount(); ++i)
        {
            if (NiMultiTargetTransformController* found = FindMultiTargetController(node->GetAt(i)))
            {
                return found;
            }
        }
    }
    return nullptr;
}

void CollectGeometry(NiAVObject* object, std::vector<NiTriBasedGeom*>& out)
{
    if (!object)
    {
        return;
    }
    if (auto* geometry = NiDynamicCast<NiTriBasedGeom>(object))
    {
        // Only the geometry's own cull flag is tested; geometry below a culled node is still
        // collected.
        if (!geometry->GetAppCulled())
        {
            out.push_back(geometry);
        }
        return;
    }
    if (auto* node = NiDynamicCast<NiNode>(object))
    {
        for (std::uint32_t i = 0; i < node->GetArrayCount(); ++i)
        {
            CollectGeometry(node->GetAt(i), out);
        }
    }
}

void AttachDirectionArrow(NiNode* parent, const NiPoint3& position, float angle, const NiColorA& colour)
{
    if (!parent)
    {
        return;
    }
    constexpr std::uint16_t kVertices = 10;
    // The head strokes run from the tip at x = 150 back by 45 and sideways by 30. Both marks are
    // 45 long and centred on the shaft's height of 4.
    static constexpr std::array<std::pair<NiPoint3, NiPoint3>, kVertices / 2> kSegments{{
        {NiPoint3(0.0f, 0.0f, 4.0f), NiPoint3(150.0f, 0.0f, 4.0f)},
        {NiPoint3(150.0f, 0.0f, 4.0f), NiPoint3(105.0f, 30.0f, 4.0f)},
        {NiPoint3(150.0f, 0.0f, 4.0f), NiPoint3(105.0f, -30.0f, 4.0f)},
        {NiPoint3(0.0f, 0.0f, -18.5f), NiPoint3(0.0f, 0.0f, 26.5f)},
        {NiPoint3(0.0f, -22.5f, 4.0f), NiPoint3(0.0f, 22.5f, 4.0f)},
    }};
    auto* positions = new NiPoint3[kVertices];
    auto* colours = new NiColorA[kVertices];
    auto* joined = new std::uint8_t[kVertices];
    for (std::uint16_t segment = 0; segment < kVertices / 2; ++segment)
    {
        positions[2 * segment] = kSegments[segment].first;
        positions[2 * segment + 1] = kSegments[segment].second;
        colours[2 * segment] = colour;
        colours[2 * segment + 1] = colour;
        // A 1 joins a vertex to the next and a 0 ends the line, so each pair stays a separate
        // segment.
        joined[2 * segment] = 1;
        joined[2 * segment + 1] = 0;
    }
    // The smart pointer holds the new node until the parent has taken it.
    NiNodePtr arrow = new NiNode;
    arrow->SetTranslate(position);
    Matrix3x3 rotation;
    rotation.SetRotationAboutZ(angle);
    arrow->SetRotate(rotation);
    // The arrays are handed over to the line geometry and must not be deleted here.
    arrow->AttachChild(new NiLines(kVertices, positions, colours, nullptr, 0, 0, joined));
    parent->AttachChild(arrow);
}
