/*
 * Checks where a mesh emitter puts new particles and which velocity it gives them. The tests build
 * small meshes whose vertex, face and edge points are easy to work out by hand, seed the shared
 * win32 generator where the choice matters, call InitialPlacement directly and compare the
 * position and the particle info it writes back. An expected value holds only while the order of
 * draws stays the same: first the mesh, then the vertex or triangle, then the edge. The later
 * tests cover transformed, skinned and damaged meshes, then saving, loading and cloning.
 */
#include "PSysTestSupport.h"
#include "ParticleTestSupport.h"
#include "SkinTestFigure.h"

#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/geometry/NiTriShapeData.h"
#include "engine/main/math/EngineMath.h"
#include "engine/main/particles/NiLines.h"
#include "engine/main/scene/NiNode.h"
#include "engine/main/skinning/NiSkinPartition.h"
#include "engine/particles/NiPSysMeshEmitter.h"
#include "platform/win32/RandomNumbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// A shape of the given vertices and triangles, with normals along +Z when asked.
NiPointer<NiTriShape> MakeShape(const std::vector<NiPoint3>& points, const std::vector<std::uint16_t>& corners,
                                bool normals = false)
{
    // The count and the indices are 16 bits wide, so a shape made here can hold at most 65535
    // vertices.
    const auto count = static_cast<std::uint16_t>(points.size());
    // The arrays are made with new[] and handed to the shape data as raw pointers; nothing here
    // frees them.
    auto* positions = new NiPoint3[count];
    std::copy(points.begin(), points.end(), positions);
    NiPoint3* normalArray = nullptr;
    if (normals)
    {
        normalArray = new NiPoint3[count];
        std::fill(normalArray, normalArray + count, NiPoint3(0, 0, 1));
    }
    auto* triangles = new std::uint16_t[corners.size()];
    std::copy(corners.begin(), corners.end(), triangles);
    // Three corners make one triangle, so twelve entries give a count of 4. A length that is not a
    // multiple of three would lose its last entries from the count.
    auto* data = new NiTriShapeData(count, positions, normalArray, nullptr, nullptr, 0, 0,
                                    static_cast<std::uint16_t>(corners.size() / 3), triangles);
    NiPointer<NiTriShape> shape = new NiTriShape(data);
    shape->UpdateTree(0.0f);
    return shape;
}

// The speed defaults to 2, which is the length the direction and random velocity tests expect. The
// name "mesh" is what the round trip test looks the modifier up by.
NiPointer<NiPSysMeshEmitter>
MakeEmitter(NiGeometry* mesh, NiPSysMeshEmitter::EmissionType emission,
            NiPSysMeshEmitter::InitVelocityType velocity = NiPSysMeshEmitter::NI_VELOCITY_USE_NORMALS,
            const NiPoint3& axis = {1, 0, 0}, float speed = 2.0f)
{
    return new NiPSysMeshEmitter("mesh", 10, mesh, velocity, emission, axis, speed, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 NiColorA(1, 1, 1, 1), 1.0f, 10.0f, 0.0f);
}

// A seed whose draw at the position (0 first) is 32767, a unit draw of exactly 1.
unsigned FindSeedWithTopDraw(int position)
{
    // The search has no upper bound and ends only when a seed fits. It leaves the generator
    // advanced past the top draw, so a caller must seed again with the result before placing
    // anything.
    for (unsigned seed = 1;; ++seed)
    {
        win32::srand(seed);
        int draw = 0;
        // Position 1 takes two draws and tests the second, which is the vertex or segment draw
        // that follows the mesh draw.
        for (int i = 0; i <= position; ++i)
        {
            draw = win32::rand();
        }
        if (draw == 32767)
        {
            return seed;
        }
    }
}

} // namespace

TEST(PSysMeshEmitter, WithoutMeshesNothingIsPlaced)
{
    NiPointer<NiPSysMeshEmitter> emitter = MakeEmitter(nullptr, NiPSysMeshEmitter::NI_EMIT_FROM_VERTICES);
    EXPECT_EQ(emitter->GetEmitterMeshCount(), 0u);
    // The position and velocity start with values that are not defaults, so a write by the emitter
    // would show even if it wrote zeros.
    NiPoint3 position(7, 8, 9);
    NiPSysParticleInfo info;
    info.m_kVelocity = NiPoint3(0, 0, 3);
    emitter->InitialPlacement(position, info);
    EXPECT_EQ(position, NiPoint3(7, 8, 9));
    EXPECT_EQ(info.m_kVelocity, NiPoint3(0, 0, 3));
}

TEST(PSysMeshEmitter, VertexEmissionReachesTheLastVertexOnlyOnADrawOfOne)
{
    std::vector<NiPoint3> points;
    for (int i = 0; i < 100; ++i)
    {
        // Each vertex has its own index as x, so position.x tells which vertex was picked.
        points.emplace_back(static_cast<float>(i), 0.0f, 0.0f);
    }
    NiPointer<NiTriShape> shape = MakeShape(points, {0, 1, 2});
    NiPointer<NiPSysMeshEmitter> emitter = MakeEmitter(shape, NiPSysMeshEmitter::NI_EMIT_FROM_VERTICES);
    NiPSysParticleInfo info;
    NiPoint3 position;
    // The mesh draw comes first, the vertex draw second.
    win32::srand(1);
    emitter->InitialPlacement(position, info);
    // 18467 / 32767 is about 0.5636; times the last index 99 that is 55.79, cut to vertex 55.
    EXPECT_EQ(position.x, std::trunc(99.0f * UnitDraw(18467)));
    win32::srand(FindSeedWithTopDraw(1));
    emitter->InitialPlacement(position, info);
    EXPECT_EQ(position.x, 99.0f);
    win32::srand(1);
    for (int i = 0; i < 2000; ++i)
    {
        emitter->InitialPlacement(position, info);
        // One step below the top, 32766 / 32767 times 99 is 98.997 and is cut to 98, so just the
        // draw of 32767 can give vertex 99.
        ASSERT_LT(position.x, 99.0f) << i;
    }
}

TEST(PSysMeshEmitter, FacesSkipRepeatedCornersAndSurfacePointsStayInside)
{
    // Triangles 0-2 repeat a corner; triangle 3 is whole.
    NiPointer<NiTriShape> shape =
        MakeShape({{0, 0, 0}, {3, 0, 0}, {0, 3, 0}, {3, 3, 0}}, {0, 0, 1, 1, 2, 2, 3, 3, 0, 1, 3, 2});
    NiPointer<NiPSysMeshEmitter> centre = MakeEmitter(shape, NiPSysMeshEmitter::NI_EMIT_FROM_FACE_CENTER);
    NiPSysParticleInfo info;
    NiPoint3 position;
    // The triangle draw 18467 / 32767 of 4 names triangle 2, which repeats a corner.
    win32::srand(1);
    centre->InitialPlacement(position, info);
    // 0.5636 times 4 is 2.25, so the search starts at triangle 2, with corners 3, 3, 0, and moves
    // on to triangle 3. Its corners (3, 0), (3, 3) and (0, 3) have their mean at (2, 2).
    ExpectPointNear(position, NiPoint3(2, 2, 0));

    // Only repeated corners: after six tries the last triangle tried is used.
    NiPointer<NiTriShape> flat = MakeShape({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {0, 0, 1, 1, 1, 2, 2, 2, 0});
    NiPointer<NiPSysMeshEmitter> degenerate = MakeEmitter(flat, NiPSysMeshEmitter::NI_EMIT_FROM_FACE_CENTER);
    win32::srand(1);
    // 0.5636 times 3 is 1.69, hence the start at triangle 1. Triangle 0 has corners 0, 0 and 1,
    // whose mean lies at x = 1/3.
    degenerate->InitialPlacement(position, info);
    // Drawn triangle 1; tried 1, 2, 0, 1, 2, 0: the last is triangle 0.
    ExpectPointNear(position, NiPoint3(1, 0, 0) * (1.0f / 3.0f));

    NiPointer<NiTriShape> one = MakeShape({{0, 0, 0}, {4, 0, 0}, {0, 4, 0}}, {0, 1, 2});
    NiPointer<NiPSysMeshEmitter> surface = MakeEmitter(one, NiPSysMeshEmitter::NI_EMIT_FROM_FACE_SURFACE);
    win32::srand(7);
    for (int i = 0; i < 500; ++i)
    {
        surface->InitialPlacement(position, info);
        ASSERT_GE(position.x, 0.0f);
        ASSERT_GE(position.y, 0.0f);
        // The slanted side of this triangle is the line x + y = 4, so together with the two checks
        // above this bounds the inside. The small margin allows for float rounding in the sum.
        ASSERT_LE(position.x + position.y, 4.0f + 1e-5f);
        ASSERT_EQ(position.z, 0.0f);
    }
}

TEST(PSysMeshEmitter, EdgesByRandModThreeAndLines)
{
    NiPointer<NiTriShape> shape = MakeShape({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}, {0, 1, 2});
    NiPointer<NiPSysMeshEmitter> emitter = MakeEmitter(shape, NiPSysMeshEmitter::NI_EMIT_FROM_EDGE_CENTER);
    NiPSysParticleInfo info;
    NiPoint3 position;
    // Draws: mesh 41, triangle 18467, edge 6334 (mod 3 = 1: second to third corner).
    win32::srand(1);
    emitter->InitialPlacement(position, info);
    // The edge runs from (2, 0, 0) to (2, 2, 0) and its middle is (2, 1, 0). The other two edges
    // have different middles, so a wrong remainder would show.
    EXPECT_EQ(position, NiPoint3(2, 1, 0));

    // A line strip of three points: a segment's middle, and never past the last point.
    auto* points = new NiPoint3[3]{{0, 0, 0}, {2, 0, 0}, {2, 4, 0}};
    NiPointer<NiLines> lines = new NiLines(3, points, nullptr, nullptr, 0, 0, nullptr);
    // Lines have no faces, yet the face centre type still works on them and yields the middle of a
    // segment. The two segments here have their middles at (1, 0, 0) and (2, 2, 0).
    NiPointer<NiPSysMeshEmitter> onLines = MakeEmitter(lines, NiPSysMeshEmitter::NI_EMIT_FROM_FACE_CENTER);
    // A unit draw of exactly 1 is the case that could run past the end; it must still give the
    // second segment. The plain draw of 0.5636 below falls in the second half and gives the same
    // one.
    win32::srand(FindSeedWithTopDraw(1));
    onLines->InitialPlacement(position, info);
    EXPECT_EQ(position, NiPoint3(2, 2, 0));
    win32::srand(1);
    onLines->InitialPlacement(position, info);
    EXPECT_EQ(position, NiPoint3(2, 2, 0));
}

TEST(PSysMeshEmitter, VelocityByNormalsRandomOrAxis)
{
    NiNodePtr holder = new NiNode;
    // The mesh's +Z points along the system's -Y (a quarter turn about X).
    Matrix3x3 turn;
    turn.SetRotationAboutX(EngineMathConstants::HalfPi);
    holder->SetRotate(turn);
    holder->SetTranslate({0, 0, 10});
    NiPointer<NiTriShape> withNormals = MakeShape({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}, true);
    NiPointer<NiTriShape> without = MakeShape({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}, false);
    holder->AttachChild(withNormals);
    holder->AttachChild(without);
    // The update comes after both shapes are attached, so that their world transforms take in the
    // holder's turn and its offset of 10 before the emitter reads them.
    holder->UpdateTree(0.0f);
    // Taken through the matrix itself, so the expected values follow its sign convention instead
    // of assuming one.
    const NiPoint3 meshZ = turn * NiPoint3(0, 0, 1);

    NiParticleSystemPtr system = MakeSystem(4);
    struct Case
    {
        NiGeometry* mesh;
        NiPSysMeshEmitter::InitVelocityType type;
        NiPoint3 expected;
    };
    const Case cases[] = {
        // Along the normal (+Z of the mesh) at the old speed 3.
        {withNormals, NiPSysMeshEmitter::NI_VELOCITY_USE_NORMALS, meshZ * 3.0f},
        // Without normals only turned with the mesh.
        {without, NiPSysMeshEmitter::NI_VELOCITY_USE_NORMALS, turn * NiPoint3(3, 0, 0)},
        // Along the axis (0, 0, 1) of the mesh at the drawn speed 2.
        {without, NiPSysMeshEmitter::NI_VELOCITY_USE_DIRECTION, meshZ * 2.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        NiPointer<NiPSysMeshEmitter> emitter =
            MakeEmitter(c.mesh, NiPSysMeshEmitter::NI_EMIT_FROM_VERTICES, c.type, {0, 0, 1});
        // Each pass adds one more emitter of the same name to the system. They do not mix, because
        // the test calls its own emitter directly and never looks it up by name.
        system->AddModifier(emitter);
        NiPSysParticleInfo info;
        info.m_kVelocity = NiPoint3(3, 0, 0);
        NiPoint3 position;
        emitter->InitialPlacement(position, info);
        ExpectPointNear(info.m_kVelocity, c.expected);
        // Every vertex lies in the mesh's plane z = 0, which is y = 0 in the system, 10 up.
        EXPECT_NEAR(position.y, 0.0f, 1e-5f);
        // The mesh's y becomes the system's z, so the vertex (0, 1, 0) ends up one unit away from
        // 10 and the other two at 10. The margin of just over 1 accepts whichever vertex is drawn.
        EXPECT_NEAR(position.z, 10.0f, 1.0001f);
    }
    NiPointer<NiPSysMeshEmitter> random =
        MakeEmitter(without, NiPSysMeshEmitter::NI_EMIT_FROM_VERTICES, NiPSysMeshEmitter::NI_VELOCITY_USE_RANDOM);
    NiPSysParticleInfo info;
    NiPoint3 position;
    random->InitialPlacement(position, info);
    // The direction is drawn at random and the generator is not seeded here, so just the length,
    // the emitter's speed of 2, can be checked.
    EXPECT_NEAR(info.m_kVelocity.Length(), 2.0f, 1e-5f);
}

TEST(PSysMeshEmitter, SkinnedMeshesAreSampledInTheirPose)
{
    SkinTestFigure figure = MakeSkinTestFigure();
    // The test needs a skin without a partition, since it is about the emitter building one for
    // itself.
    ASSERT_EQ(figure.m_pkSkin->GetSkinPartition(), nullptr);
    NiPointer<NiPSysMeshEmitter> emitter = MakeEmitter(figure.m_pkShape, NiPSysMeshEmitter::NI_EMIT_FROM_VERTICES);
    // Bone 0 moves up by 5 after binding.
    figure.m_pkBone0->SetTranslate({0, 0, 5});
    // Moving the bone changes its local transform only; this update carries the move into the
    // world transforms that the pose is taken from.
    figure.m_spRoot->UpdateTree(0.0f);
    // Skin space is the mesh's; the mesh sits with the root at (1, 0, 0).
    const NiPoint3 expected[] = {{1, 3, 1.25f}, {2, 0, 5}, {1, 1, 2.5f}};
    win32::srand(3);
    int found[3] = {0, 0, 0};
    for (int i = 0; i < 200; ++i)
    {
        NiPoint3 position;
        NiPSysParticleInfo info;
        // Starts along +Y with length 2, so the result (2, 0, 0) shows both that the direction was
        // replaced by the normal and that the speed was kept.
        info.m_kVelocity = NiPoint3(0, 2, 0);
        emitter->InitialPlacement(position, info);
        bool known = false;
        for (int v = 0; v < 3; ++v)
        {
            if ((position - expected[v]).Length() < 1e-4f)
            {
                known = true;
                ++found[v];
            }
        }
        ASSERT_TRUE(known) << position.x << " " << position.y << " " << position.z;
        // The normals stay along +X: the bones do not turn.
        ExpectPointNear(info.m_kVelocity, {2, 0, 0});
    }
    EXPECT_GT(found[0] + found[1] + found[2], 0);
    // The partition was built for the emitter; the skin instance keeps none.
    EXPECT_NE(emitter->GetSkinPartition(0), nullptr);
    EXPECT_EQ(figure.m_pkSkin->GetSkinPartition(), nullptr);
}

TEST(PSysMeshEmitter, DamagedPartitionsPlaceNothing)
{
    struct Damage
    {
        const char* what;
        std::uint16_t bone;
        std::uint8_t paletteEntry;
        std::uint16_t mapped;
    };
    // Each row spoils one value and leaves the other two at a valid 0, so a failure points at a
    // single check.
    const Damage damages[] = {
        {"a bone past the skin's", 7, 0, 0},
        {"a palette entry past the piece's bones", 0, 3, 0},
        {"a vertex past the mesh's", 0, 0, 40},
    };
    for (const Damage& d : damages)
    {
        SCOPED_TRACE(d.what);
        SkinTestFigure figure = MakeSkinTestFigure();
        std::vector<NiSkinPartition::Partition> pieces(1);
        NiSkinPartition::Partition& piece = pieces[0];
        piece.m_usVertexCount = 3;
        piece.m_usBoneCount = 1;
        piece.m_usBonesPerVertex = 1;
        piece.m_usTriangleCount = 1;
        piece.m_pusBones.reset(new std::uint16_t[1]{d.bone});
        piece.m_pfWeights.reset(new float[3]{1, 1, 1});
        // All three vertices of the piece carry the same values, so the damage is met whichever
        // vertex, triangle or edge is drawn.
        piece.m_pusVertexMap.reset(new std::uint16_t[3]{d.mapped, d.mapped, d.mapped});
        piece.m_pucBonePalette.reset(new std::uint8_t[3]{d.paletteEntry, d.paletteEntry, d.paletteEntry});
        piece.m_pusIndexList.reset(new std::uint16_t[3]{0, 1, 2});
        NiPointer<NiSkinPartition> partition = new NiSkinPartition;
        // The pieces are moved into the partition; the reference to the first one must not be used
        // after this.
        partition->SetPartitions(std::move(pieces));
        figure.m_pkSkin->SetSkinPartition(partition);
        for (const auto type : {NiPSysMeshEmitter::NI_EMIT_FROM_VERTICES, NiPSysMeshEmitter::NI_EMIT_FROM_FACE_SURFACE,
                                NiPSysMeshEmitter::NI_EMIT_FROM_EDGE_CENTER})
        {
            NiPointer<NiPSysMeshEmitter> emitter = MakeEmitter(figure.m_pkShape, type);
            // No vertex of the figure lies at (9, 9, 9), so an unchanged position means that
            // nothing was placed.
            NiPoint3 position(9, 9, 9);
            NiPSysParticleInfo info;
            emitter->InitialPlacement(position, info);
            EXPECT_EQ(position, NiPoint3(9, 9, 9));
        }
    }
}

TEST(PSysMeshEmitter, RoundTripCloneAndKeepFlags)
{
    NiNodePtr root = new NiNode;
    NiPointer<NiTriShape> shape = MakeShape({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}, true);
    shape->SetName("leafy");
    // The shape must be child 0 and the system child 1, because the loaded and cloned trees are
    // read by these indices.
    root->AttachChild(shape);
    NiParticleSystemPtr system = MakeSystem(4);
    root->AttachChild(system);
    NiPointer<NiPSysMeshEmitter> emitter = MakeEmitter(shape, NiPSysMeshEmitter::NI_EMIT_FROM_EDGE_SURFACE,
                                                       NiPSysMeshEmitter::NI_VELOCITY_USE_DIRECTION, {0, 1, 0});
    system->AddModifier(emitter);
    // Adding the emitter must leave all bits of 0x33 set in the mesh data; the mask lets other
    // bits have any value.
    EXPECT_EQ(shape->GetModelData()->GetKeepFlags() & 0x33, 0x33);

    NiObjectPtr copy = RoundTrip(root);
    ASSERT_NE(copy, nullptr);
    auto* loadedRoot = NiDynamicCast<NiNode>(copy.Get());
    ASSERT_NE(loadedRoot, nullptr);
    auto* loadedSystem = NiDynamicCast<NiParticleSystem>(loadedRoot->GetAt(1));
    ASSERT_NE(loadedSystem, nullptr);
    auto* loaded = NiDynamicCast<NiPSysMeshEmitter>(loadedSystem->GetModifierByName("mesh"));
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->GetEmitterMeshCount(), 1u);
    // The link must lead to the shape loaded with the same scene, not to the source shape, which
    // is still alive here.
    EXPECT_EQ(loaded->GetEmitterMesh(0), loadedRoot->GetAt(0));
    EXPECT_TRUE(loaded->IsEqualTo(emitter));

    NiPointer<NiNode> clone = static_cast<NiNode*>(root->CloneObject());
    auto* clonedSystem = NiDynamicCast<NiParticleSystem>(clone->GetAt(1));
    auto* cloned = NiDynamicCast<NiPSysMeshEmitter>(clonedSystem->GetModifierByName("mesh"));
    ASSERT_NE(cloned, nullptr);
    // Cloning the whole root must redirect the emitter to the cloned shape. A link left on the
    // source shape would make the clone emit from the wrong tree.
    EXPECT_EQ(cloned->GetEmitterMesh(0), clone->GetAt(0));
    EXPECT_EQ(cloned->GetEmitterMeshCount(), 1u);
    EXPECT_EQ(cloned->GetEmissionType(), NiPSysMeshEmitter::NI_EMIT_FROM_EDGE_SURFACE);
    EXPECT_EQ(cloned->GetEmissionAxis(), NiPoint3(0, 1, 0));
    NiViewerStringsArray strings;
    emitter->AddViewerStrings(strings);
    EXPECT_NE(std::find(strings.begin(), strings.end(), "m_eEmissionType = NI_EMIT_FROM_EDGE_SURFACE"), strings.end());
}
