// The visuals a graphic shows beside its scene: the wireframe switch, the developer's bound box,
// bound sphere, axes and collision outline, and the outline fan over the object.
#include "base/graphic/objects/GraphicHooks.h"
#include "base/graphic/objects/GraphicObject.h"
#include "base/utils/FastLength.h"
#include "engine/collision/BoundingVolumeWireframe.h"
#include "engine/collision/NiBoxBV.h"
#include "engine/collision/NiSphereBV.h"
#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/particles/NiLines.h"
#include "engine/main/particles/NiLinesData.h"
#include "engine/main/scene/NiAlphaProperty.h"
#include "engine/main/scene/NiFlagProperties.h"
#include "engine/main/scene/NiVertexColorProperty.h"
#include "engine/main/scene/NiZBufferProperty.h"

#include <array>
#include <cstdint>

namespace
{
struct AxisSegment
{
    NiPoint3 from;
    NiPoint3 to;
    NiColorA colour;
};

const NiColorA kRed(1.0f, 0.0f, 0.0f, 1.0f);
const NiColorA kGreen(0.0f, 1.0f, 0.0f, 1.0f);
const NiColorA kCyan(0.0f, 1.0f, 1.0f, 1.0f);

// Each axis 150 long with a two-stroke arrow head; x and y carry their letters beyond the tip.
const std::array<AxisSegment, 14> kAxes = {{
    {{0.0f, 0.0f, 0.0f}, {150.0f, 0.0f, 0.0f}, kRed},
    {{150.0f, 0.0f, 0.0f}, {105.0f, 30.0f, 0.0f}, kRed},
    {{150.0f, 0.0f, 0.0f}, {105.0f, -30.0f, 0.0f}, kRed},
    {{165.0f, 15.0f, 0.0f}, {195.0f, -15.0f, 0.0f}, kRed},
    {{165.0f, -15.0f, 0.0f}, {195.0f, 15.0f, 0.0f}, kRed},
    {{0.0f, 0.0f, 0.0f}, {0.0f, 150.0f, 0.0f}, kGreen},
    {{0.0f, 150.0f, 0.0f}, {-30.0f, 105.0f, 0.0f}, kGreen},
    {{0.0f, 150.0f, 0.0f}, {30.0f, 105.0f, 0.0f}, kGreen},
    {{-15.0f, 195.0f, 0.0f}, {0.0f, 180.0f, 0.0f}, kGreen},
    {{0.0f, 180.0f, 0.0f}, {15.0f, 195.0f, 0.0f}, kGreen},
    {{0.0f, 180.0f, 0.0f}, {0.0f, 165.0f, 0.0f}, kGreen},
    {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 150.0f}, kCyan},
    {{0.0f, 0.0f, 150.0f}, {-30.0f, 0.0f, 105.0f}, kCyan},
    {{0.0f, 0.0f, 150.0f}, {30.0f, 0.0f, 105.0f}, kCyan},
}};

// Lit by their own vertex colours only.
NiVertexColorProperty* MakeEmissiveColours()
{
    auto* colours = new NiVertexColorProperty;
    colours->SetSourceMode(NiVertexColorProperty::SOURCE_EMISSIVE);
    colours->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
    return colours;
}

// A marker drawn over whatever stands in front of it.
NiZBufferProperty* MakeOnTopDepth()
{
    auto* depth = new NiZBufferProperty;
    depth->SetZBufferTest(false);
    depth->SetZBufferWrite(true);
    depth->SetTestFunction(NiAlphaProperty::TEST_LESSEQUAL);
    return depth;
}

// The visual's properties gathered and its first update, as for a graphic's own scene.
void Prepare(NiAVObject& visual)
{
    // Callers attach properties and children first: a property attached after this would be
    // missing from the gathered states.
    visual.RefreshPropertyStates();
    visual.UpdateTree(0.0f, true);
}

// A developer marker's lines drawn over everything, lit by their own colours, in a node of their own.
NiAVObjectPtr MakeMarker(const NiPointer<NiLines>& lines)
{
    lines->AttachProperty(MakeOnTopDepth());
    lines->AttachProperty(MakeEmissiveColours());
    NiNodePtr node = new NiNode;
    node->AttachChild(lines);
    Prepare(*node);
    return node.Get();
}

NiAVObjectPtr MakeWireVolume(const NiBoundingVolume& volume, const NiColor& colour)
{
    NiAVObjectPtr visual = CreateBoundingVolumeWireframe(&volume, colour, 1.0f, nullptr);
    // Without a wireframe null is passed on; the methods that place and cull the visuals check for
    // that.
    if (visual)
    {
        Prepare(*visual);
        visual->RecomputeWorldBound();
    }
    return visual;
}

// Turned about z by the object's heading, at the object's place raised by `lift`.
void Place(NiAVObject& visual, const NiPoint3& translation, float lift, const Matrix3x3* rotation, float time)
{
    visual.SetTranslate(NiPoint3(translation.x, translation.y, translation.z + lift));
    // A null rotation leaves the visual's own one in place, as for the sphere, which needs no
    // heading.
    if (rotation)
    {
        visual.SetRotate(*rotation);
    }
    visual.UpdateTree(time, true);
}

// The collision outline with nothing to show: every vertex at the origin, black.
void ClearLines(NiPoint3* positions, NiColorA* colours, std::uint16_t vertices)
{
    // The whole buffer is written, not just the part last used, because all its vertices are
    // drawn. Strokes whose ends coincide have no length.
    for (std::uint16_t vertex = 0; vertex < vertices; ++vertex)
    {
        positions[vertex] = NiPoint3(0.0f, 0.0f, 0.0f);
        colours[vertex] = NiColorA(0.0f, 0.0f, 0.0f, 1.0f);
    }
}

void CullPresent(const NiAVObjectPtr& visual, NiCamera& camera)
{
    if (visual)
    {
        visual->CullAndCollect(camera);
    }
}
} // namespace

// Repeating the present state does nothing, which keeps a second wireframe property from being
// attached. The flag changes even when there is no scene root to put a property on.
void GraphicObject::SetWireframe(bool on)
{
    if (((objectFlags & kObjectWireframe) != 0) == on)
    {
        return;
    }
    objectFlags = on ? (objectFlags | kObjectWireframe) : (objectFlags & ~kObjectWireframe);
    if (!root)
    {
        return;
    }
    if (on)
    {
        auto* property = new NiWireframeProperty;
        property->SetSwitch(true);
        wireframeProperty = property;
        root->AttachProperty(wireframeProperty);
    }
    else
    {
        root->DetachPropertyOfType(NiProperty::WIREFRAME);
        wireframeProperty = nullptr;
    }
    // An attached or detached property takes effect once the property states below the root have
    // been gathered again.
    updateFlags |= kUpdatePropertyStates;
}

// Both volumes are built around the origin from the present half extents, so they must be made
// again when those change. Half extents of (2, 3, 6) give a box 12 high and a sphere with a radius
// of about 7, the root of 4 + 9 + 36.
void GraphicObject::CreateBoundVisuals()
{
    const NiBoxBV box(halfExtents, NiPoint3(0.0f, 0.0f, 0.0f), NiPoint3(1.0f, 0.0f, 0.0f), NiPoint3(0.0f, 1.0f, 0.0f),
                      NiPoint3(0.0f, 0.0f, 1.0f));
    boxVisual = MakeWireVolume(box, NiColor(1.0f, 1.0f, 0.0f));
    const NiSphereBV sphere(FastLength(halfExtents), NiPoint3(0.0f, 0.0f, 0.0f));
    sphereVisual = MakeWireVolume(sphere, NiColor(0.0f, 1.0f, 0.0f));
}

void GraphicObject::ReleaseBoundVisuals()
{
    boxVisual = nullptr;
    sphereVisual = nullptr;
}

void GraphicObject::SetAxesVisible(bool on)
{
    if (((objectFlags & kObjectAxes) != 0) == on)
    {
        return;
    }
    objectFlags = on ? (objectFlags | kObjectAxes) : (objectFlags & ~kObjectAxes);
    axesVisual = nullptr;
    if (!on)
    {
        return;
    }
    // Two vertices a stroke, so 14 strokes take 28. A vertex shared by two strokes is stored
    // twice, once for each.
    constexpr std::uint16_t kVertices = 2 * kAxes.size();
    auto* positions = new NiPoint3[kVertices];
    auto* colours = new NiColorA[kVertices];
    // Separate strokes: each vertex pair joined, nothing joined across pairs.
    auto* joined = new std::uint8_t[kVertices];
    for (std::size_t segment = 0; segment < kAxes.size(); ++segment)
    {
        positions[2 * segment] = kAxes[segment].from;
        positions[2 * segment + 1] = kAxes[segment].to;
        colours[2 * segment] = kAxes[segment].colour;
        colours[2 * segment + 1] = kAxes[segment].colour;
        // The flag says whether a vertex is joined to the next one: stroke 1 uses vertices 2 and 3
        // with flags 1 and 0, so no line runs from vertex 3 to 4.
        joined[2 * segment] = 1;
        joined[2 * segment + 1] = 0;
    }
    axesVisual = MakeMarker(new NiLines(kVertices, positions, colours, nullptr, 0, 0, joined));
}

// Unlike the axes, switching on again is not skipped: the lines are rebuilt and the shape is
// dropped. A shape must therefore be set after this call, and until then UpdateCollisionVisual
// draws nothing new.
void GraphicObject::SetCollisionVisible(bool on)
{
    objectFlags = on ? (objectFlags | kObjectCollisionVisual) : (objectFlags & ~kObjectCollisionVisual);
    // The shape stays the collision system's; the graphic only lets go of it.
    collisionShape = nullptr;
    collisionVisual = nullptr;
    if (!on)
    {
        return;
    }
    auto* positions = new NiPoint3[kCollisionLineVertices];
    auto* colours = new NiColorA[kCollisionLineVertices];
    auto* joined = new std::uint8_t[kCollisionLineVertices];
    // The lines may be culled and drawn before an outline has been filled in, so the fresh arrays
    // must not keep undefined contents.
    ClearLines(positions, colours, kCollisionLineVertices);
    for (std::uint16_t vertex = 0; vertex < kCollisionLineVertices; ++vertex)
    {
        // Written once here: FillCollisionLines changes positions and colours but keeps the
        // pairing of even and odd vertices.
        joined[vertex] = (vertex % 2) == 0 ? 1 : 0;
    }
    NiPointer<NiLines> lines = new NiLines(kCollisionLineVertices, positions, colours, nullptr, 0, 0, joined);
    // The vertices are rewritten whenever the visual is culled with a shape set, so they are
    // declared as changing from draw to draw.
    lines->GetLinesData()->SetConsistency(NiGeometryData::CONSISTENCY_PER_DRAW);
    collisionVisual = MakeMarker(lines);
}

// Turns a chain of points into separate strokes, alternately white and red. Both arrays must hold
// kCollisionLineVertices elements, as they are written to the end. The chain is not closed here:
// the last point joins the first just if the outline repeats it.
void GraphicObject::FillCollisionLines(NiPoint3* positions, NiColorA* colours, const std::vector<NiPoint3>& outline)
{
    // One point would make no stroke, and the index of the last written vertex, 2 * 0 - 1, would
    // wrap around.
    if (outline.size() < 2)
    {
        return;
    }
    constexpr std::size_t kMostSegments = kCollisionLineVertices / 2;
    // A chain of n points has n - 1 strokes. With room for 100 strokes, 101 points give 100, while
    // 102 points no longer fit and are cut to 98.
    const std::size_t segments = outline.size() <= kMostSegments + 1 ? outline.size() - 1 : kMostSegments - 2;
    const NiColorA white(1.0f, 1.0f, 1.0f, 1.0f);
    const NiColorA red(1.0f, 0.0f, 0.0f, 1.0f);
    for (std::size_t segment = 0; segment < segments; ++segment)
    {
        const NiColorA& colour = (segment % 2) == 0 ? white : red;
        positions[2 * segment] = outline[segment];
        positions[2 * segment + 1] = outline[segment + 1];
        colours[2 * segment] = colour;
        colours[2 * segment + 1] = colour;
    }
    const std::size_t last = 2 * segments - 1;
    // Vertices left over collapse onto the last one written, which hides strokes from a longer
    // earlier outline. Three points fill vertices 0 to 3, and vertex 4 onwards repeats vertex 3.
    for (std::size_t vertex = last + 1; vertex < kCollisionLineVertices; ++vertex)
    {
        positions[vertex] = positions[last];
        colours[vertex] = colours[last];
    }
}

void GraphicObject::UpdateCollisionVisual()
{
    if ((objectFlags & kObjectCollisionVisual) == 0 || !collisionVisual || !collisionShape)
    {
        return;
    }
    auto* node = NiDynamicCast<NiNode>(collisionVisual.Get());
    // MakeMarker puts the lines into the node as its first child.
    auto* lines = node && node->GetArrayCount() > 0 ? NiDynamicCast<NiLines>(node->GetAt(0)) : nullptr;
    NiLinesData* data = lines ? lines->GetLinesData() : nullptr;
    // FillCollisionLines and ClearLines write a fixed number of vertices, so data of another size
    // must not reach them.
    if (!data || data->GetVertexCount() != kCollisionLineVertices)
    {
        return;
    }
    NiPoint3* positions = data->GetVertices();
    NiColorA* colours = data->GetColors();
    if (ShapeOutlinePointCount(collisionShape) <= 1)
    {
        ClearLines(positions, colours, kCollisionLineVertices);
        return;
    }
    std::vector<NiPoint3> outline;
    // Without a usable outline the lines keep what they showed before.
    if (!ShapeOutlineOf(collisionShape, outline, 1.0f) || outline.size() <= 1)
    {
        return;
    }
    FillCollisionLines(positions, colours, outline);
    // The outline is in world units around the object.
    BoundSphere bound;
    // The vertices move with the shape while the node stays where it is, so the bound has to be
    // set around the object by hand for culling to find the lines.
    bound.Set(translation, 1000.0f);
    data->SetBound(bound);
    // Writing into the arrays is not enough: without the mark the renderer could go on drawing the
    // vertices it already has.
    data->MarkChanged(NiGeometryData::DIRTY_VERTEX | NiGeometryData::DIRTY_COLOR);
    collisionVisual->UpdateTree(0.0f, true);
    collisionVisual->RecomputeWorldBound();
}

// Moves the visuals that are switched on to the object's place. The collision lines are missing
// here because their vertices are in world units already.
void GraphicObject::UpdateVisualTransforms(float time)
{
    if ((objectFlags & kObjectOutline) != 0 && overheadNode)
    {
        overheadNode->SetTranslate(NiPoint3(translation.x, translation.y, translation.z + 2.0f));
        overheadNode->UpdateTree(time, false);
    }
    Matrix3x3 heading;
    // Just the z angle is used, so box and axes stay upright when the object is tilted.
    heading.ComposeFromAngles(angles.z, 0.0f, 0.0f);
    if ((objectFlags & kObjectBoundVisuals) != 0)
    {
        if (boxVisual)
        {
            // The box is centred on its origin; raised by half its height, it stands on the
            // object's position. With a half height of 6 at z 10 it reaches from 10 to 22.
            Place(*boxVisual, translation, halfExtents.z, &heading, time);
        }
        if (sphereVisual)
        {
            Place(*sphereVisual, translation, halfExtents.z, nullptr, time);
        }
    }
    if ((objectFlags & kObjectAxes) != 0 && axesVisual)
    {
        Place(*axesVisual, translation, 0.0f, &heading, time);
    }
}

void GraphicObject::CullVisuals(NiCamera& camera)
{
    if ((objectFlags & kObjectAxes) != 0)
    {
        CullPresent(axesVisual, camera);
    }
    if ((objectFlags & kObjectCollisionVisual) != 0)
    {
        // Refilled right before culling, so the lines and their bound match the shape as it is for
        // this camera.
        UpdateCollisionVisual();
        CullPresent(collisionVisual, camera);
    }
    if ((objectFlags & kObjectOutline) != 0)
    {
        CullPresent(overheadNode, camera);
    }
    if ((objectFlags & kObjectBoundVisuals) != 0)
    {
        CullPresent(boxVisual, camera);
        CullPresent(sphereVisual, camera);
    }
}

// Builds a translucent white fan from the origin to a flat outline. The points must run around the
// origin with each edge in plain view of it, or triangles overlap. With no points or too many, out
// keeps its old value.
void BuildOutlineFan(NiAVObjectPtr& out, const std::vector<std::pair<float, float>>& outline)
{
    // The triangle list counts in 16 bits.
    const std::size_t points = outline.size();
    // The origin adds one vertex: 65534 points make 65535 vertices, while 65535 points would make
    // 65536 and wrap to 0.
    if (points == 0 || points > 0xFFFE)
    {
        return;
    }
    const auto vertices = static_cast<std::uint16_t>(points + 1);
    const auto triangles = static_cast<std::uint16_t>(points);
    auto* positions = new NiPoint3[vertices];
    auto* colours = new NiColorA[vertices];
    positions[0] = NiPoint3(0.0f, 0.0f, 0.0f);
    for (std::size_t i = 0; i < points; ++i)
    {
        positions[i + 1] = NiPoint3(outline[i].first, outline[i].second, 0.0f);
    }
    for (std::uint16_t i = 0; i < vertices; ++i)
    {
        colours[i] = NiColorA(1.0f, 1.0f, 1.0f, 0.3f);
    }
    // Around the origin, the last triangle closing the fan back to the first point.
    auto* list = new std::uint16_t[3 * triangles];
    for (std::uint16_t i = 0; i < triangles; ++i)
    {
        // Four points give the triangles (0, 2, 1), (0, 3, 2), (0, 4, 3) and (0, 1, 4). The last
        // one goes back to vertex 1 because a vertex 5 does not exist.
        const bool last = i + 1 == triangles;
        list[3 * i] = 0;
        list[3 * i + 1] = last ? 1 : static_cast<std::uint16_t>(i + 2);
        list[3 * i + 2] = last ? triangles : static_cast<std::uint16_t>(i + 1);
    }
    NiPointer<NiTriShape> shape = new NiTriShape(vertices, positions, nullptr, colours, nullptr, 0, 0, triangles, list);
    shape->AttachProperty(MakeEmissiveColours());
    auto* alpha = new NiAlphaProperty;
    // Lets the vertex alpha of 0.3 count: the result is 0.3 of the fan's white and 0.7 of what
    // lies behind it.
    alpha->SetAlphaBlending(true);
    alpha->SetSrcBlendMode(NiAlphaProperty::ALPHA_SRCALPHA);
    alpha->SetDestBlendMode(NiAlphaProperty::ALPHA_INVSRCALPHA);
    alpha->SetAlphaTesting(false);
    shape->AttachProperty(alpha);
    NiNodePtr node = new NiNode;
    node->AttachChild(shape);
    Prepare(*node);
    node->RecomputeWorldBound();
    out = node.Get();
}
