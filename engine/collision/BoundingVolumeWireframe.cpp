/*
 * Builds a drawable scene node that outlines a collision volume in a given colour.
 * CreateBoundingVolumeWireframe picks a builder by the volume's type, and the builder computes
 * corner points and a triangle index list that MakeShape copies into a new NiTriShape. Unions go
 * through AddUnionWireframes, which calls itself for nested unions. The properties that turn the
 * triangles into unlit lines are attached once, to the top node. The geometry is a snapshot, so
 * later changes to the volume do not reach it.
 */
#include "engine/collision/BoundingVolumeWireframe.h"

#include "engine/collision/NiBoxBV.h"
#include "engine/collision/NiCapsuleBV.h"
#include "engine/collision/NiCollisionData.h"
#include "engine/collision/NiHalfSpaceBV.h"
#include "engine/collision/NiSphereBV.h"
#include "engine/collision/NiUnionBV.h"
#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/math/EngineMath.h"
#include "engine/main/scene/NiFlagProperties.h"
#include "engine/main/scene/NiMaterialProperty.h"
#include "engine/main/scene/NiNode.h"
#include "engine/main/scene/NiVertexColorProperty.h"

#include <cmath>
#include <initializer_list>
#include <vector>

namespace
{
// Expects three indices per triangle and counts that fit in 16 bits; the largest meshes built here
// have 72 vertices (sphere) and 128 triangles (capsule). The heap arrays are handed to the shape
// and not touched here again.
NiTriShape* MakeShape(const std::vector<NiPoint3>& vertices, const std::vector<std::uint16_t>& triangles)
{
    auto* positions = new NiPoint3[vertices.size()];
    std::copy(vertices.begin(), vertices.end(), positions);
    auto* list = new std::uint16_t[triangles.size()];
    std::copy(triangles.begin(), triangles.end(), list);
    return new NiTriShape(static_cast<std::uint16_t>(vertices.size()), positions, nullptr, nullptr, nullptr, 0, 0,
                          static_cast<std::uint16_t>(triangles.size() / 3), list);
}

NiPoint3 Unit(NiPoint3 vector)
{
    Point3Unitize(vector);
    return vector;
}

// A unit vector perpendicular to the direction.
NiPoint3 Perpendicular(const NiPoint3& u)
{
    // The two largest candidates are swapped with one sign changed, which makes the dot product
    // zero. Testing x first ensures that the result has a nonzero part for any nonzero input: (0,
    // 0, 1) takes the second form and gives (0, 1, 0).
    if (std::fabs(u.x) >= std::fabs(u.y) && std::fabs(u.x) >= std::fabs(u.z))
    {
        return Unit(NiPoint3(-u.y, u.x, 0.0f));
    }
    return Unit(NiPoint3(0.0f, u.z, -u.y));
}

// Starts from the 12 corners of a regular icosahedron and splits each of its 20 faces into four,
// giving 72 vertices and 80 triangles around the centre.
NiTriShape* MakeSphereShape(const NiPoint3& center, float radius, float sizeFactor)
{
    const float phi = (std::sqrt(5.0f) + 1.0f) * 0.5f;
    std::vector<NiPoint3> v = {{phi, 1, 0},  {-phi, 1, 0},  {phi, -1, 0}, {-phi, -1, 0}, {1, 0, phi},  {1, 0, -phi},
                               {-1, 0, phi}, {-1, 0, -phi}, {0, phi, 1},  {0, -phi, 1},  {0, phi, -1}, {0, -phi, -1}};
    // Corners go to unit length first, so that they and the edge midpoints added below share one
    // radius when scaled.
    for (NiPoint3& p : v)
    {
        Point3Unitize(p);
    }
    static const std::uint16_t Faces[20][3] = {{0, 8, 4},  {0, 5, 10}, {2, 4, 9},  {2, 11, 5}, {1, 6, 8},
                                               {1, 10, 7}, {3, 9, 6},  {3, 7, 11}, {0, 10, 8}, {1, 8, 10},
                                               {2, 9, 11}, {3, 11, 9}, {4, 2, 0},  {5, 0, 2},  {6, 1, 3},
                                               {7, 3, 1},  {8, 6, 4},  {9, 4, 6},  {10, 5, 7}, {11, 7, 5}};
    std::vector<std::uint16_t> triangles;
    triangles.reserve(240);
    for (std::uint16_t f = 0; f < 20; ++f)
    {
        const std::uint16_t a = Faces[f][0];
        const std::uint16_t b = Faces[f][1];
        const std::uint16_t c = Faces[f][2];
        // Index of this face's first midpoint, after the 12 corners and three for each earlier
        // face: face 2 starts at 18. It holds only while exactly three points are pushed per face.
        const auto h = static_cast<std::uint16_t>(12 + 3 * f);
        // Edge midpoints pushed out to the sphere; neighbouring faces keep their own.
        v.push_back(Unit(v[a] + v[b]));
        v.push_back(Unit(v[b] + v[c]));
        v.push_back(Unit(v[a] + v[c]));
        const std::uint16_t h1 = h + 1;
        const std::uint16_t h2 = h + 2;
        // Three corner triangles, then the middle one joining the midpoints.
        triangles.insert(triangles.end(), {a, h, h2, b, h1, h, c, h2, h1, h, h1, h2});
    }
    // The extra 5 % lifts the mesh off the true surface: radius 2 with a size factor of 1 puts the
    // vertices 2.1 from the centre.
    const float scale = 1.05f * sizeFactor * radius;
    for (NiPoint3& p : v)
    {
        p = center + scale * p;
    }
    return MakeShape(v, triangles);
}
} // namespace

NiTriShape* MakeSphereWireframe(const NiSphereBV& sphere, float sizeFactor)
{
    return MakeSphereShape(sphere.GetCenter(), sphere.GetRadius(), sizeFactor);
}

// Scales the half-extents about the box centre; with a size factor of 1 the lines lie exactly on
// the faces, as no extra margin is added here.
NiTriShape* MakeBoxWireframe(const NiBoxBV& box, float sizeFactor)
{
    const OrientedBox& b = box.GetBox();
    const NiPoint3 d0 = b.m_akAxis[0] * (b.m_afExtent[0] * sizeFactor);
    const NiPoint3 d1 = b.m_akAxis[1] * (b.m_afExtent[1] * sizeFactor);
    const NiPoint3 d2 = b.m_akAxis[2] * (b.m_afExtent[2] * sizeFactor);
    const NiPoint3& c = b.m_kCenter;
    // Corners 0 to 3 lie on the -d2 face and 4 to 7 directly across on the +d2 face, so i and i +
    // 4 share an edge. The index list depends on this order.
    const std::vector<NiPoint3> vertices = {c + d0 - d1 - d2, c + d0 + d1 - d2, c - d0 + d1 - d2, c - d0 - d1 - d2,
                                            c + d0 - d1 + d2, c + d0 + d1 + d2, c - d0 + d1 + d2, c - d0 - d1 + d2};
    const std::vector<std::uint16_t> triangles = {3, 2, 1, 3, 1, 0, 0, 1, 5, 0, 5, 4, 4, 5, 6, 4, 6, 7,
                                                  7, 6, 2, 7, 2, 3, 1, 2, 6, 1, 6, 5, 0, 4, 7, 0, 7, 3};
    return MakeShape(vertices, triangles);
}

NiTriShape* MakeCapsuleWireframe(const NiCapsuleBV& capsule, float sizeFactor)
{
    const GeomSegment& segment = capsule.GetSegment();
    const NiPoint3& o = segment.m_kOrigin;
    const NiPoint3& d = segment.m_kDirection;
    const float e = 1.05f * sizeFactor;
    const float f = capsule.GetRadius() * e;
    // A segment without length has no axis to unitize, so it is drawn as a sphere.
    if (d == NiPoint3::ZERO)
    {
        return MakeSphereShape(o, f, sizeFactor);
    }
    const NiPoint3 u = Unit(d);
    // Centres of the two caps. At e = 1 they are the segment's ends, and a larger e moves them
    // apart along the axis.
    const NiPoint3 s0 = o - (e - 1.0f) * (d + f * u);
    const NiPoint3 s1 = o + e * d;
    NiPoint3 v = Perpendicular(u);
    // The cross product is taken while v and u are both unit vectors, so w is one too; only then
    // are both scaled to the ring radius.
    NiPoint3 w = v.Cross(u);
    v = v * f;
    w = w * f;
    // Sine and cosine of 45 degrees, for a ring halfway up each cap. With f = 2 it sits 1.414
    // along the axis with radius 1.414, which is again 2 from the cap centre.
    const float root = std::sqrt(0.5f);
    std::vector<NiPoint3> vertices(66);
    for (int i = 0; i < 16; ++i)
    {
        const float theta = static_cast<float>(i) * EngineMathConstants::TwoPi / 16.0f;
        const NiPoint3 q = std::cos(theta) * w + std::sin(theta) * v;
        // Four rings of 16 points run from one cap to the other, starting at 0, 16, 32 and 48; the
        // two tips follow at 64 and 65.
        vertices[i] = s0 - root * f * u + root * q;
        vertices[16 + i] = s0 + q;
        vertices[32 + i] = s1 + q;
        vertices[48 + i] = s1 + root * f * u + root * q;
    }
    vertices[64] = s0 - f * u;
    vertices[65] = s1 + f * u;
    std::vector<std::uint16_t> triangles;
    triangles.reserve(384);
    // Stops at 14 because i + 1 would leave the ring at 15; the column from 15 back to 0 is added
    // after the loop.
    for (std::uint16_t i = 0; i < 15; ++i)
    {
        for (std::uint16_t j = 0; j < 3; ++j)
        {
            const auto p = static_cast<std::uint16_t>(i + 16 * j);
            // Two triangles between neighbouring rings: i = 2, j = 1 gives p = 18 and joins 18,
            // 19, 35 and 34.
            triangles.insert(triangles.end(),
                             {p, static_cast<std::uint16_t>(p + 1), static_cast<std::uint16_t>(p + 17), p,
                              static_cast<std::uint16_t>(p + 17), static_cast<std::uint16_t>(p + 16)});
        }
        triangles.insert(triangles.end(), {static_cast<std::uint16_t>(i + 1), i, 64, static_cast<std::uint16_t>(48 + i),
                                           static_cast<std::uint16_t>(49 + i), 65});
    }
    for (std::uint16_t j = 0; j < 3; ++j)
    {
        // Closes the seam of each band: j = 1 joins 31, 16, 32 and 47.
        const auto a = static_cast<std::uint16_t>(15 + 16 * j);
        const auto b = static_cast<std::uint16_t>(16 * j);
        triangles.insert(triangles.end(), {a, b, static_cast<std::uint16_t>(b + 16), a,
                                           static_cast<std::uint16_t>(b + 16), static_cast<std::uint16_t>(b + 31)});
    }
    // The last triangle of each tip's fan, bringing the total to the 384 reserved indices.
    triangles.insert(triangles.end(), {0, 15, 64, 63, 48, 65});
    return MakeShape(vertices, triangles);
}

NiTriShape* MakeHalfSpaceWireframe(const NiHalfSpaceBV& halfSpace, float sizeFactor, const NiAVObject* reference)
{
    // A half-space has no size of its own, so the reference object's bounding radius sets the
    // scale of the drawing.
    const float radius = reference ? reference->GetWorldBound().m_fRadius : 1.0f;
    const NiPoint3& n = halfSpace.GetNormal();
    const NiPoint3& p = halfSpace.GetCenter();
    const NiPoint3 v = Perpendicular(n);
    const NiPoint3 w = v.Cross(n);
    const NiPoint3 h = n * (radius * 0.5f);
    // A size factor of 1 puts the square on the plane; a larger one sinks it against the normal.
    // With radius 4 and factor 1.5 it lies 1 unit behind.
    const NiPoint3 base = p + h * (1.0f - sizeFactor);
    const NiPoint3 wr = w * radius;
    const NiPoint3 vr = v * radius;
    const NiPoint3 corners[4] = {wr + vr, wr - vr, -wr - vr, -wr + vr};
    std::vector<NiPoint3> vertices;
    vertices.reserve(12);
    for (const NiPoint3& corner : corners)
    {
        vertices.push_back(base + corner);
    }
    for (const NiPoint3& corner : corners)
    {
        vertices.push_back(base + 0.05f * corner);
    }
    for (const NiPoint3& corner : corners)
    {
        vertices.push_back(p + 0.05f * corner + h);
    }
    // The first two triangles fill the large square. The others form two crossed upright strips
    // through opposite corners of the small squares, a post that shows which way the normal
    // points.
    const std::vector<std::uint16_t> triangles = {0, 3, 1, 3, 2, 1, 8, 10, 4, 10, 6, 4, 9, 11, 5, 11, 7, 5};
    return MakeShape(vertices, triangles);
}

// Null members and kinds without a case, half-spaces among them, add nothing.
void AddUnionWireframes(const NiUnionBV& unionVolume, NiNode& node, float sizeFactor)
{
    for (std::uint32_t i = 0; i < unionVolume.GetSize(); ++i)
    {
        const NiBoundingVolume* member = unionVolume.GetBoundingVolume(i);
        if (!member)
        {
            continue;
        }
        switch (member->GetType())
        {
        case NiBoundingVolume::SPHERE_BV:
            node.AttachChild(MakeSphereWireframe(static_cast<const NiSphereBV&>(*member), sizeFactor));
            break;
        case NiBoundingVolume::BOX_BV:
            node.AttachChild(MakeBoxWireframe(static_cast<const NiBoxBV&>(*member), sizeFactor));
            break;
        case NiBoundingVolume::CAPSULE_BV:
            node.AttachChild(MakeCapsuleWireframe(static_cast<const NiCapsuleBV&>(*member), sizeFactor));
            break;
        case NiBoundingVolume::UNION_BV:
        {
            // A nested union gets its own node, which inherits the drawing properties from the top
            // node.
            auto* child = new NiNode;
            AddUnionWireframes(static_cast<const NiUnionBV&>(*member), *child, sizeFactor);
            node.AttachChild(child);
            break;
        }
        default:
            break;
        }
    }
}

NiNode* CreateBoundingVolumeWireframe(const NiBoundingVolume* volume, const NiColor& color, float sizeFactor,
                                      const NiAVObject* reference)
{
    if (!volume)
    {
        return nullptr;
    }
    NiTriShape* shape = nullptr;
    switch (volume->GetType())
    {
    case NiBoundingVolume::SPHERE_BV:
        shape = MakeSphereWireframe(static_cast<const NiSphereBV&>(*volume), sizeFactor);
        break;
    case NiBoundingVolume::BOX_BV:
        shape = MakeBoxWireframe(static_cast<const NiBoxBV&>(*volume), sizeFactor);
        break;
    case NiBoundingVolume::CAPSULE_BV:
        shape = MakeCapsuleWireframe(static_cast<const NiCapsuleBV&>(*volume), sizeFactor);
        break;
    case NiBoundingVolume::HALFSPACE_BV:
        shape = MakeHalfSpaceWireframe(static_cast<const NiHalfSpaceBV&>(*volume), sizeFactor, reference);
        break;
    // Leaves the shape null, which below is the sign to fill the node from the union's members.
    case NiBoundingVolume::UNION_BV:
        break;
    default:
        return nullptr;
    }
    auto* node = new NiNode;
    auto* data = new NiCollisionData(node);
    // Keeps the drawing itself out of collision tests.
    data->SetCollisionMode(NiCollisionData::NOTEST);
    data->SetPropagationMode(NiCollisionData::PROPAGATE_NEVER);
    if (shape)
    {
        node->AttachChild(shape);
    }
    else
    {
        AddUnionWireframes(static_cast<const NiUnionBV&>(*volume), *node, sizeFactor);
    }
    auto* wireframe = new NiWireframeProperty;
    wireframe->SetSwitch(true);
    node->AttachProperty(wireframe);
    auto* vertexColor = new NiVertexColorProperty;
    // With vertex colours ignored and only emissive light used, the material's emittance alone
    // sets the line colour, whatever lights the scene has.
    vertexColor->SetSourceMode(NiVertexColorProperty::SOURCE_IGNORE);
    vertexColor->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
    node->AttachProperty(vertexColor);
    auto* material = new NiMaterialProperty;
    material->SetEmittance(color);
    material->IncRevisionID();
    node->AttachProperty(material);
    return node;
}
