// The static geometry batcher: instance limits, materials and groups, welded world-space meshes,
// the rebuild countdown, the drawing order and the developer switches, over copies of one model
// made in memory.
#include "GraphicSystemFixture.h"
#include "OverlayTestSupport.h"

#include "base/graphic/objects/GraphicObject.h"
#include "base/graphic/system/BatchObject.h"
#include "base/graphic/system/BatchSwitches.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/geometry/NiTriShapeDynamicData.h"
#include "engine/main/geometry/NiTriStrips.h"
#include "engine/main/geometry/NiTriStripsData.h"
#include "engine/main/scene/NiBillboardNode.h"
#include "engine/main/scene/NiMaterialProperty.h"
#include "engine/main/scene/NiNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Stands in for a loaded graphic. Loading is refused here, so AddCopy fills root and the fields
// the batcher reads by hand. The name given to the base class is the one the statistics line
// prints.
class ModelCopy : public GraphicObject
{
public:
    ModelCopy() : GraphicObject(L"model", L"fence") {}
    bool LoadFromEntry(GraphicDataEntry*, const std::wstring&) override { return false; }
};

// A triangle list of `vertices` positions (vertex 1 at (1, 1, 0)) and `triangles` triangles over
// the first three, with normals (normal 0 of length 0) and a material of the diffuse colour.
NiTriShape* MakeModel(std::uint16_t vertices, std::uint16_t triangles, const NiColor& diffuse)
{
    auto* positions = new NiPoint3[vertices];
    auto* normals = new NiPoint3[vertices];
    for (std::uint16_t v = 0; v < vertices; ++v)
    {
        // Positions repeat in a small flat grid, so any vertex count works; vertex 8, for example,
        // lies at (1, 3, 0).
        positions[v] = NiPoint3(static_cast<float>(v % 7), static_cast<float>(v % 5), 0.0f);
        normals[v] = NiPoint3(0.0f, 0.0f, 1.0f);
    }
    // The welding and rebuild tests follow this vertex through the copy's transform, so it is
    // pinned here whatever the grid formula gives. The model needs at least three vertices,
    // because the triangles name index 2.
    positions[1] = NiPoint3(1.0f, 1.0f, 0.0f);
    // A normal without a direction lets the welding test check that renormalising leaves it at
    // zero instead of dividing by its length.
    normals[0] = NiPoint3(0.0f, 0.0f, 0.0f);
    auto* list = new std::uint16_t[std::size_t{triangles} * 3u];
    for (std::uint16_t t = 0; t < triangles; ++t)
    {
        list[3 * t] = 0;
        list[3 * t + 1] = 1;
        list[3 * t + 2] = 2;
    }
    // The arrays are handed over to the shape; nothing in this function deletes them.
    auto* shape = new NiTriShape(vertices, positions, normals, nullptr, nullptr, 0, 0, triangles, list);
    // The diffuse colour is what the material tests vary. It travels as a property attached to the
    // shape, so it has to be in place before AddCopy refreshes the property states.
    auto* material = new NiMaterialProperty;
    material->SetDiffuseColor(diffuse);
    shape->AttachProperty(material);
    return shape;
}

// Sets up the graphic system with room for ten welded meshes, resets the static batch switches
// around each test and owns the copies. AddCopy makes a graphic and FillBatch puts several equal
// ones into a batch, where they share one group.
class BatchObjectTest : public GraphicSystemFixture
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, because the lines below already use the system pointer.
        GraphicSystemFixture::SetUp();
        // The switches are static, so a mode left by another test would otherwise decide whether
        // groups weld here.
        BatchSwitches::Reset();
        system->pass = RenderPass::Normal;
        // Ten is more than the batches here need, so the mesh cap does not interfere unless a test
        // lowers it.
        system->maxBatchGeometries = 10;
    }
    void TearDown() override
    {
        // The references are dropped while the base fixture still stands, not after its tear-down.
        copies.clear();
        BatchSwitches::Reset();
        GraphicSystemFixture::TearDown();
    }

    // A copy of a model at a place and scale, drawn in the normal pass.
    ModelCopy* AddCopy(NiTriShape* model, const NiPoint3& at = NiPoint3(0.0f, 0.0f, 0.0f), float scale = 1.0f,
                       std::int32_t entryNumber = 7)
    {
        NiPointer<ModelCopy> copy = new ModelCopy;
        copy->root = new NiNode;
        copy->root->AttachChild(model);
        copy->root->SetTranslate(at);
        copy->root->SetScale(scale);
        // Welding works with world positions, so the translation and scale set above must be
        // carried down to the model first.
        copy->root->UpdateTree(0.0f);
        copy->root->RefreshPropertyStates();
        // Kind 5 is accepted for batching; the batchable test switches to 8 to be refused.
        copy->entryKind = 5;
        // A batch takes this number from its first copy and refuses copies with another one.
        copy->graphicDataNumber = entryNumber;
        copy->objectId = static_cast<std::int32_t>(copies.size() + 1);
        copy->objectFlags = 0;
        copy->passBits = 0x0F;
        // The size is read before the copy is appended, so distances run 100, 99, 98 and so on:
        // the first copy is the farthest and the last the nearest. The drawing order test relies
        // on this.
        copy->cameraDistance = 100.0f - static_cast<float>(copies.size());
        copies.push_back(copy);
        // The raw pointer stays valid because the vector keeps a reference until it is cleared.
        return copy;
    }
    // n copies of one model shape each (every copy needs its own geometry) in one batch.
    void FillBatch(BatchObject& batch, std::size_t n, std::uint16_t vertices, std::uint16_t triangles)
    {
        for (std::size_t i = 0; i < n; ++i)
        {
            // Copies stand one unit apart along x, so copy 3 is at x = 3. A failed assertion
            // leaves only this helper, not the calling test.
            ASSERT_TRUE(batch.AddGraphic(AddCopy(MakeModel(vertices, triangles, NiColor(0.5f, 0.5f, 0.5f)),
                                                 NiPoint3(static_cast<float>(i), 0.0f, 0.0f))));
        }
    }
    // Returns the batch's own group rather than a copy, so a test can watch its fields change over
    // later updates. The batch must hold at least one group, as the first is dereferenced after
    // the count is checked.
    static BatchGroup& OnlyGroup(const BatchObject& batch)
    {
        const std::vector<BatchGroup*> groups = batch.Groups();
        EXPECT_EQ(groups.size(), 1u);
        return *groups.front();
    }

    // Holds the copies in the order they were made. The tests index it to move or change a certain
    // copy, and its size supplies the next id and camera distance.
    std::vector<NiPointer<ModelCopy>> copies;
};

// The limit is the smaller of two quotients rounded down: 65535 over the vertices and 65535 over
// the indices of one instance. For 7,000 vertices that is 9.36, so 9; for 1,000 triangles it is
// 65535 / 3000 = 21.8, so 21.
TEST_F(BatchObjectTest, InstanceLimitsKeepWeldedMeshesWithinSixteenBits)
{
    struct Case
    {
        const char* what;
        std::uint16_t vertices;
        std::vector<std::uint16_t> strips; // empty: a triangle list
        std::uint16_t triangles;
        std::uint16_t expected;
    };
    const Case cases[] = {
        {"7,000 vertices", 7000, {}, 1, 9},
        {"a 60-vertex list of 20 triangles", 60, {}, 20, 1092},
        {"40 strip points in 2 strips over 100 vertices", 100, {20, 20}, 0, 655},
        {"an odd strip length sum costs one index more", 10, {20, 21}, 0, 1456},
        {"triangles decide for small vertex counts", 3, {}, 1000, 21},
        {"no vertices: the index limit alone", 0, {}, 3, 7281},
    };
    for (const Case& c : cases)
    {
        NiPointer<NiGeometry> geometry;
        // An empty strip list selects a triangle list, where each triangle costs three indices: 3
        // triangles make 9, and 65535 / 9 gives 7281.
        if (c.strips.empty())
        {
            // No position array is made for zero vertices. That leaves only the index count to
            // limit the instances. The trailing parentheses set the indices to zero.
            geometry = new NiTriShape(c.vertices, c.vertices ? new NiPoint3[c.vertices] : nullptr, nullptr, nullptr,
                                      nullptr, 0, 0, c.triangles, new std::uint16_t[std::size_t{c.triangles} * 3u]());
        }
        else
        {
            std::uint32_t points = 0;
            for (std::uint16_t length : c.strips)
            {
                points += length;
            }
            auto* lengths = new std::uint16_t[c.strips.size()];
            std::copy(c.strips.begin(), c.strips.end(), lengths);
            // A strip of n points makes n - 2 triangles, hence the points less two for each strip:
            // 40 points in 2 strips make 36. For the odd case the expected 1456 is 65535 / 45
            // rounded down, which is four indices more than its 41 points.
            auto* data =
                new NiTriStripsData(c.vertices, new NiPoint3[c.vertices], nullptr, nullptr, nullptr, 0, 0,
                                    static_cast<std::uint16_t>(points - 2u * c.strips.size()),
                                    static_cast<std::uint16_t>(c.strips.size()), lengths, new std::uint16_t[points]());
            geometry = new NiTriStrips(data);
        }
        EXPECT_EQ(BatchGroup::MaxInstancesPerMesh(geometry), c.expected) << c.what;
    }
    // Without geometry there is nothing to divide by, and the answer is 0 rather than an unlimited
    // count.
    EXPECT_EQ(BatchGroup::MaxInstancesPerMesh(nullptr), 0u);
}

// Two copies share a material when their colours are close enough and their vertex counts agree.
TEST_F(BatchObjectTest, MaterialsShareWithinTheColourTolerance)
{
    struct Case
    {
        float difference;
        std::size_t materials;
    };
    // A difference of 0.002 in red still shares while 0.01 does not, so the test places the
    // tolerance between the two without fixing its exact value.
    for (const Case& c : {Case{0.002f, 1}, Case{0.01f, 2}})
    {
        // A fresh batch for each difference, or the materials of the first pair would be counted
        // with the second.
        BatchObject batch;
        ASSERT_TRUE(batch.AddGraphic(AddCopy(MakeModel(12, 4, NiColor(0.5f, 0.5f, 0.5f)))));
        ASSERT_TRUE(batch.AddGraphic(AddCopy(MakeModel(12, 4, NiColor(0.5f + c.difference, 0.5f, 0.5f)))));
        EXPECT_EQ(batch.GetMaterialCount(), c.materials) << c.difference;
    }
    // Another vertex count is another material.
    BatchObject batch;
    // The colours are equal here, so the vertex count alone must separate the two.
    ASSERT_TRUE(batch.AddGraphic(AddCopy(MakeModel(12, 4, NiColor(0.5f, 0.5f, 0.5f)))));
    ASSERT_TRUE(batch.AddGraphic(AddCopy(MakeModel(13, 4, NiColor(0.5f, 0.5f, 0.5f)))));
    EXPECT_EQ(batch.GetMaterialCount(), 2u);
}

TEST_F(BatchObjectTest, AddingChecksTheEntryAndRefusesDuplicates)
{
    BatchObject batch;
    ModelCopy* first = AddCopy(MakeModel(12, 4, NiColor(0.5f, 0.5f, 0.5f)));
    // Set before adding, because the batch takes over the shader of its first copy.
    first->shader = 3;
    ASSERT_TRUE(batch.AddGraphic(first));
    EXPECT_EQ(batch.graphicDataNumber, 7);
    EXPECT_EQ(batch.shader, 3);
    EXPECT_FALSE(batch.AddGraphic(first)) << "already in the batch";
    // The model and colour match the first copy, which leaves entry number 8 against the batch's 7
    // as the reason for refusal.
    EXPECT_FALSE(batch.AddGraphic(AddCopy(MakeModel(12, 4, NiColor(0.5f, 0.5f, 0.5f)), {}, 1.0f, 8)))
        << "another entry";
    EXPECT_FALSE(batch.AddGraphic(nullptr));
    // None of the three refusals may leave an instance behind.
    EXPECT_EQ(batch.instances.size(), 1u);

    // Removing the last user of a material removes the material too, and a second removal of the
    // same copy reports false.
    EXPECT_TRUE(batch.RemoveGraphic(first));
    EXPECT_EQ(batch.GetMaterialCount(), 0u);
    EXPECT_FALSE(batch.RemoveGraphic(first));
}

TEST_F(BatchObjectTest, OnlySceneGraphicsWithoutParticlesOrBillboardsAreBatchable)
{
    // One object goes through the whole test. Each disqualifying field is set back before the next
    // is tried, so every refusal has a single cause.
    ModelCopy* plain = AddCopy(MakeModel(12, 4, NiColor(0.5f, 0.5f, 0.5f)));
    EXPECT_TRUE(BatchObject::IsBatchable(plain));
    plain->entryKind = 8;
    EXPECT_FALSE(BatchObject::IsBatchable(plain)) << "an actor";
    plain->entryKind = 5;
    plain->objectFlags = 0x1000000;
    EXPECT_FALSE(BatchObject::IsBatchable(plain)) << "particles";
    plain->objectFlags = 0;
    // The billboard hangs two levels below the root, so looking at the root's direct children is
    // not enough to find it.
    NiNode* inner = new NiNode;
    inner->AttachChild(new NiBillboardNode);
    plain->root->AttachChild(inner);
    EXPECT_FALSE(BatchObject::IsBatchable(plain)) << "a billboard node below a node";
    EXPECT_FALSE(BatchObject::IsBatchable(nullptr));
}

// Full meshes are cut from the group until too few copies or no mesh allowance is left. With a
// limit of 10, 25 copies give 10 + 10 and leave 5; with one mesh allowed, 15 are left. Six copies
// do weld in the world-space test, so five is just below the smallest number worth a mesh.
TEST_F(BatchObjectTest, WeldingTakesAtMostTheLimitPerMeshAndDrawsTheRestSingly)
{
    struct Case
    {
        const char* what;
        std::size_t copies;
        std::uint32_t maxGeometries;
        std::size_t meshes;
        std::size_t remaining;
    };
    // 6,000 vertices give an instance limit of 10.
    const Case cases[] = {
        {"25 copies, 10 meshes allowed: the third finds only 5", 25, 10, 2, 5},
        {"25 copies, one mesh allowed", 25, 1, 1, 15},
        {"5 copies are not welded", 5, 10, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        system->maxBatchGeometries = c.maxGeometries;
        BatchObject batch;
        // For 6,000 vertices 65535 / 6000 is 10.9, which gives the limit of 10 checked below.
        FillBatch(batch, c.copies, 6000, 2);
        BatchGroup& group = OnlyGroup(batch);
        EXPECT_EQ(group.instanceLimit, 10u);
        EXPECT_TRUE(group.weldable);
        // A new group is welded by its first update; the ten-frame wait applies to a mesh that
        // already exists.
        batch.Update(false);
        EXPECT_EQ(group.weldedMeshes.size(), c.meshes);
        // The remaining count is compared only where something was welded.
        if (c.meshes > 0)
        {
            EXPECT_EQ(group.remaining, c.remaining);
            EXPECT_EQ(group.weldedMeshes[0]->GetModelData()->GetVertexCount(), 60000u);
        }
        EXPECT_FALSE(group.dirty);
        // A vertex takes 24 bytes, a position and a normal of three floats each. Ten copies of 2
        // triangles make 20 triangles of three 16-bit indices, 6 bytes each. One mesh is therefore
        // 1,440,120 bytes.
        EXPECT_EQ(batch.GetMeshBytes(), c.meshes * (60000u * 24u + 20u * 6u));
    }
}

TEST_F(BatchObjectTest, WeldedCopiesAreInWorldSpace)
{
    BatchObject batch;
    // Six copies are enough to weld, whereas five are not.
    for (int i = 0; i < 6; ++i)
    {
        ASSERT_TRUE(
            batch.AddGraphic(AddCopy(MakeModel(12, 4, NiColor(0.5f, 0.5f, 0.5f)), NiPoint3(10.0f, 0.0f, 0.0f), 2.0f)));
    }
    // A turned copy: its normals turn with it.
    NiPointer<ModelCopy> turned = copies.back();
    Matrix3x3 quarter;
    // A quarter turn about x carries a normal along z onto the y axis. The check below takes the
    // absolute value, so it does not depend on the sense of the turn.
    quarter.SetRotationAboutX(1.5707964f);
    turned->root->SetRotate(quarter);
    // The turn must reach the world transform before the batch welds, since the mesh is built from
    // world transforms.
    turned->root->UpdateTree(0.0f);
    batch.Update(false);
    BatchGroup& group = OnlyGroup(batch);
    ASSERT_EQ(group.weldedMeshes.size(), 1u);
    const NiGeometryData& data = *group.weldedMeshes[0]->GetModelData();
    // Six copies of 12 vertices.
    ASSERT_EQ(data.GetVertexCount(), 72u);
    // Vertex 1 is (1, 1, 0) in the model; scaled by 2 and moved by 10 along x it becomes (12, 2,
    // 0).
    const NiPoint3& corner = data.GetVertices()[1];
    EXPECT_FLOAT_EQ(corner.x, 12.0f);
    EXPECT_FLOAT_EQ(corner.y, 2.0f);
    EXPECT_FLOAT_EQ(corner.z, 0.0f);
    // The zero normal must come through as zero, not as the result of a division by zero.
    const NiPoint3& zero = data.GetNormals()[0];
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_EQ(zero.y, 0.0f);
    EXPECT_EQ(zero.z, 0.0f);
    const NiPoint3& up = data.GetNormals()[1];
    EXPECT_FLOAT_EQ(up.Length(), 1.0f) << "renormalised after the copy's scale";
    // Copy 5 starts at vertex 5 * 12 = 60. Its vertex 1 is taken because vertex 0 has the zero
    // normal.
    const NiPoint3& turnedNormal = data.GetNormals()[5 * 12 + 1];
    EXPECT_NEAR(std::fabs(turnedNormal.y), 1.0f, 1e-5f);
    // Each copy's triangles point at its own vertices.
    const auto* shape = NiDynamicCast<NiTriShapeData>(group.weldedMeshes[0]->GetModelData());
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->GetTriangleCount(), 24u);
    // Index 12 of the list opens the second copy's first triangle, after 4 triangles of the first.
    // The model's index 0 must have been shifted by the 12 vertices before it.
    EXPECT_EQ(shape->GetTriList()[3 * 4], 12u);
}

// A moved copy marks its group dirty, but the old mesh stays in use until the tenth update, so
// steady movement does not cause a weld every frame.
TEST_F(BatchObjectTest, AMovedCopyRebuildsNoEarlierThanTenFrames)
{
    BatchObject batch;
    FillBatch(batch, 12, 12, 4);
    batch.Update(false);
    BatchGroup& group = OnlyGroup(batch);
    ASSERT_EQ(group.weldedMeshes.size(), 1u);
    // The smart pointer keeps the old mesh alive. Otherwise a new mesh could be given the same
    // address and the comparison below would mistake it for the old one.
    const NiTriShapePtr first = group.weldedMeshes[0];
    // Nobody tells the batch about the move; its update has to notice the changed world transform.
    copies[3]->root->SetTranslate(NiPoint3(50.0f, 0.0f, 0.0f));
    copies[3]->root->UpdateTree(0.0f);
    for (int frame = 1; frame < 10; ++frame)
    {
        batch.Update(false);
        EXPECT_TRUE(group.dirty) << frame;
        EXPECT_EQ(group.weldedMeshes[0], first) << frame;
    }
    // This is the tenth update since the move, and it rebuilds.
    batch.Update(false);
    EXPECT_FALSE(group.dirty);
    EXPECT_NE(group.weldedMeshes[0], first);
    // Copy 3 begins at vertex 36, so 37 is its vertex 1: the new x of 50 plus 1.
    EXPECT_FLOAT_EQ(group.weldedMeshes[0]->GetModelData()->GetVertices()[3 * 12 + 1].x, 51.0f);
}

TEST_F(BatchObjectTest, ChangedGraphicsAreFiledAgain)
{
    BatchObject batch;
    FillBatch(batch, 3, 12, 4);
    ASSERT_EQ(batch.Groups().size(), 1u);
    copies[1]->renderKey.keyShader = 9;
    // The hash must be renewed together with the key it was computed from.
    copies[1]->renderKeyHash = HashRenderKey(copies[1]->renderKey);
    batch.Update(false);
    const std::vector<BatchGroup*> groups = batch.Groups();
    ASSERT_EQ(groups.size(), 2u) << "one material, two render keys";
    // The sum shows that the copy changed groups and was neither lost nor filed twice.
    EXPECT_EQ(groups[0]->entries.size() + groups[1]->entries.size(), 3u);
    EXPECT_EQ(batch.GetMaterialCount(), 1u);

    // Left out of batching: unfiled.
    copies[2]->objectFlags |= 0x8000000;
    batch.Update(false);
    std::size_t entries = 0;
    // The entries are summed over whatever groups remain, because the number of groups is not what
    // is tested here.
    for (const BatchGroup* group : batch.Groups())
    {
        entries += group->entries.size();
    }
    // Copy 2 is out, while the two with different render keys stay filed.
    EXPECT_EQ(entries, 2u);
}

TEST_F(BatchObjectTest, UnweldableGroupsOfElevenAreDrawnNearToFar)
{
    RecordingRenderer renderer(64, 64);
    for (const std::size_t count : {std::size_t{10}, std::size_t{11}})
    {
        SCOPED_TRACE(count);
        BatchObject batch;
        // The batch of the previous round is gone by now. Clearing restarts the distances at 100,
        // so the first copy is again the farthest.
        copies.clear();
        // 7,000 vertices allow 9 instances per mesh, too few for the group to weld, whereas the
        // limit of 10 in the welding test is enough.
        FillBatch(batch, count, 7000, 1);
        BatchGroup& group = OnlyGroup(batch);
        ASSERT_FALSE(group.weldable);
        batch.Update(false);
        // Leaves only the events of the draw call that follows.
        renderer.m_kEvents.clear();
        EXPECT_EQ(batch.DrawOpaqueGroups(&renderer, nullptr), count);
        std::vector<const void*> drawn;
        for (const RecordingRenderer::Event& event : renderer.m_kEvents)
        {
            if (event.m_kKind == "triangles")
            {
                // The recorded object is the drawn geometry, which can be compared with the model
                // below each copy's root.
                drawn.push_back(event.m_pvObject);
            }
        }
        ASSERT_EQ(drawn.size(), count);
        // The copies were made far to near; eleven are turned round.
        const bool nearFirst = count >= 11;
        // Ten copies keep the order in which they were added, so the farthest comes first. With
        // eleven the last one made, at distance 90, is drawn first.
        EXPECT_EQ(drawn.front(), nearFirst ? copies.back()->root->GetAt(0) : copies.front()->root->GetAt(0));
    }
}

TEST_F(BatchObjectTest, FullBatchingDrawsTheMeshesAndTheRestSingly)
{
    RecordingRenderer renderer(64, 64);
    BatchObject batch;
    FillBatch(batch, 25, 6000, 2);
    batch.Update(false);
    // The return value counts draws: two welded meshes of ten copies and the five left over.
    EXPECT_EQ(batch.DrawOpaqueGroups(&renderer, nullptr), 2u + 5u);
    // The models are opaque, so the blended pass finds nothing.
    EXPECT_EQ(batch.DrawBlendedGroups(&renderer, nullptr), 0u);

    // The switch is read at draw time: the meshes already exist, and no update runs before the
    // next call.
    BatchSwitches::batchingEnabled = false;
    EXPECT_EQ(batch.DrawOpaqueGroups(&renderer, nullptr), 0u) << "no batching: the graphic system draws them";
}

TEST_F(BatchObjectTest, TheDeveloperActionCyclesThreeModes)
{
    EXPECT_STREQ(BatchSwitches::ModeName(), L"full batching");
    // Cleared first so that the first step can show that going to states only asks for no rebuild.
    BatchSwitches::batchRebuildRequested = false;
    struct Step
    {
        const wchar_t* name;
        bool batching, welding, rebuild;
    };
    const Step steps[] = {{L"batching (states only)", true, false, false},
                          {L"no batching", false, true, true},
                          {L"full batching", true, true, true}};
    // Each step starts from the mode the previous one left, and the third returns to full
    // batching.
    for (const Step& step : steps)
    {
        EXPECT_STREQ(BatchSwitches::CycleMode(), step.name);
        EXPECT_EQ(BatchSwitches::batchingEnabled, step.batching) << step.name;
        EXPECT_EQ(BatchSwitches::weldingEnabled, step.welding) << step.name;
        EXPECT_EQ(BatchSwitches::batchRebuildRequested, step.rebuild) << step.name;
    }

    // States only: new groups do not weld.
    BatchSwitches::weldingEnabled = false;
    BatchObject batch;
    // Twelve copies of this size do weld in the moved-copy test, so only the switch keeps this
    // group from welding.
    FillBatch(batch, 12, 12, 4);
    EXPECT_FALSE(OnlyGroup(batch).weldable);
    // Passing true does not get round the switch either.
    batch.Update(true);
    EXPECT_TRUE(OnlyGroup(batch).weldedMeshes.empty());
}

TEST_F(BatchObjectTest, TheStatisticsLine)
{
    BatchObject batch;
    std::wstring text = L"x";
    // The line is appended to the text, which is why an empty batch leaves the x alone and the
    // filled one puts its line after it.
    batch.GetStatistics(text);
    EXPECT_EQ(text, L"x") << "no instance, no line";
    // Three copies with a limit of 9 make one unweldable group out of one, the figures 3, 9 and
    // 1/1 in the line below.
    FillBatch(batch, 3, 7000, 1);
    batch.GetStatistics(text);
    EXPECT_EQ(text,
              L"xBatch-Obj 'fence                         ': # of mats =  1, max # of attribs =  1, max # of objs "
              L"batched =    3, # geoms weldable =    9, # grps UNweldable =  1/1\n");
}
} // namespace
