/*
 * Checks that particle mesh data keeps one instance object per particle in a container node, and
 * that updating the mesh places those instances. The helpers build data with known positions,
 * radii and sizes, then hang it under a mesh. Tests change the data's arrays in place, run an
 * update from the mesh or a root node, and read the results back from the instances. An instance
 * belongs to a particle by its slot in the container, so dropping particles or lowering the active
 * count must change both together.
 */
#include "ParticleTestSupport.h"

#include "engine/main/particles/NiParticleMeshes.h"
#include "engine/main/scene/NiAlphaProperty.h"
#include "engine/main/scene/NiCamera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Mesh data over n particles at (i, 0, 0) with radius i + 1 and size 2, and an instance per
// particle.
NiParticleMeshesData* MakeMeshData(std::uint16_t count, std::vector<NiAVObjectPtr>& instances)
{
    // The arrays are handed over to the data by the setters below, so nothing here deletes them.
    // The rotations keep their default value, which the first test relies on being the identity.
    auto* data = new NiParticleMeshesData;
    auto* positions = new NiPoint3[count];
    auto* radii = new float[count];
    auto* sizes = new float[count];
    auto* rotations = new Quaternion[count];
    for (std::uint16_t i = 0; i < count; ++i)
    {
        positions[i] = NiPoint3(static_cast<float>(i), 0.0f, 0.0f);
        radii[i] = static_cast<float>(i + 1);
        sizes[i] = 2.0f;
    }
    data->Replace(count, positions, nullptr, nullptr, nullptr, 0, 0);
    data->SetRadii(radii);
    data->SetSizes(sizes);
    data->SetRotations(rotations);
    // Set while the container is still empty. Lowering the count releases instances past it, so a
    // count set after attaching could detach some of them.
    data->SetActiveVertexCount(count);
    instances.clear();
    for (std::uint16_t i = 0; i < count; ++i)
    {
        NiAVObjectPtr instance = new TestGeometry(NiPoint3(0, 0, 0), 0.5f);
        // Attaching in index order to an empty container puts instance i in slot i, which is what
        // ties it to particle i. The caller's vector holds a second reference, so a detached
        // instance can still be inspected.
        data->GetContainer()->AttachChild(instance);
        instances.push_back(instance);
    }
    return data;
}

// The new mesh is returned without a reference held on it, so the caller has to store it in a
// smart pointer.
NiParticleMeshes* MeshesOver(NiParticleMeshesData* data)
{
    auto* meshes = new NiParticleMeshes;
    meshes->ReplaceModelData(data);
    return meshes;
}

void ExpectNear(const NiPoint3& a, const NiPoint3& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}
} // namespace

TEST(ParticleMeshes, InstancesArePlacedAtTheirParticlesEveryUpdate)
{
    std::vector<NiAVObjectPtr> instances;
    NiParticleMeshesDataPtr data = MakeMeshData(3, instances);
    Matrix3x3 turn;
    turn.SetRotationAboutAxis(0.7f, 0.0f, 0.6f, 0.8f);
    Quaternion q;
    q.FromRotation(turn);
    data->GetRotations()[1] = q;
    // A negative size proves that the scale uses the absolute value: |-2 x 2| gives 4 for particle
    // 1, whose radius is 2.
    data->GetSizes()[1] = -2.0f;
    // Going from 3 to 2 also detaches instances[2] from the container. The vector keeps it alive,
    // and the marker position set next would show any later write to it.
    data->SetActiveVertexCount(2);
    instances[2]->SetTranslate(NiPoint3(-7, -7, -7));

    NiNodePtr root = new NiNode;
    root->SetTranslate(NiPoint3(0, 0, 5));
    NiParticleMeshesPtr meshes = MeshesOver(data);
    meshes->SetTranslate(NiPoint3(10, 0, 0));
    meshes->SetScale(-3.0f);
    root->AttachChild(meshes);
    auto* own = new TestController;
    meshes->SetControllers(own);
    auto* instanceController = new TestController;
    instances[0]->SetControllers(instanceController);

    root->UpdateTree(4.0f);

    // Each active instance sits at its particle, turned by its rotation and scaled by
    // |size x radius|.
    EXPECT_EQ(instances[1]->GetTranslate(), NiPoint3(1, 0, 0));
    EXPECT_EQ(instances[1]->GetScale(), 4.0f);
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
        {
            EXPECT_NEAR(instances[1]->GetRotate().m[r][c], turn.m[r][c], 1e-5f) << r << c;
        }
    }
    EXPECT_EQ(instances[0]->GetScale(), 2.0f);
    EXPECT_EQ(instances[0]->GetRotate(), Matrix3x3::IDENTITY);
    // Inactive particles leave their instances alone.
    EXPECT_EQ(instances[2]->GetTranslate(), NiPoint3(-7, -7, -7));

    // The container carries this object's world transform, with the scale made positive.
    NiNode* container = data->GetContainer();
    // The container is not a child of the mesh or the root, so it inherits nothing from the tree.
    // The mesh has to copy its own world transform into it.
    EXPECT_EQ(container->GetParent(), nullptr);
    EXPECT_EQ(container->GetTranslate(), NiPoint3(10, 0, 5));
    EXPECT_EQ(container->GetScale(), 3.0f);
    // The container's scale of 3 applies to the local position: 10 + 3 x 1 = 13 in x. The world
    // scale is likewise 3 x 4 = 12.
    ExpectNear(instances[1]->GetWorldTranslate(), NiPoint3(13, 0, 5));
    EXPECT_FLOAT_EQ(instances[1]->GetWorldScale(), 12.0f);

    // The instances are updated at this object's time without running their controllers.
    EXPECT_EQ(meshes->GetLastUpdateTime(), 4.0f);
    EXPECT_TRUE(meshes->GetLastRunControllers());
    EXPECT_EQ(own->m_iUpdates, 1);
    EXPECT_EQ(instanceController->m_iUpdates, 0);

    // With false as the second argument the time still advances, but the mesh's own controller
    // stays at one update.
    root->UpdateTree(6.0f, false);
    EXPECT_EQ(meshes->GetLastUpdateTime(), 6.0f);
    EXPECT_FALSE(meshes->GetLastRunControllers());
    EXPECT_EQ(own->m_iUpdates, 1);

    // Moving a particle moves its instance at the next update.
    data->GetVertices()[0] = NiPoint3(0, 2, 0);
    root->UpdateTree(7.0f);
    // Particle 0 now has y = 2, and the container's scale of 3 turns that into 6.
    ExpectNear(instances[0]->GetWorldTranslate(), NiPoint3(10, 6, 5));
}

TEST(ParticleMeshes, FlaggedUpdatesAlwaysPlaceTheInstances)
{
    std::vector<NiAVObjectPtr> instances;
    NiParticleMeshesDataPtr data = MakeMeshData(2, instances);
    NiNodePtr root = new NiNode;
    NiParticleMeshesPtr meshes = MeshesOver(data);
    root->AttachChild(meshes);

    bool selective = false;
    bool rigid = true;
    // The first and third arguments are read and written. The mesh turns selective on and rigid
    // off, because its instances can move even when no node transform changes.
    meshes->ComputeUpdateFlags(selective, false, rigid);
    EXPECT_TRUE(selective);
    EXPECT_FALSE(rigid);
    EXPECT_TRUE(meshes->GetFlag(NiAVObject::SELECTIVE_UPDATE_TRANSFORMS));
    EXPECT_TRUE(data->GetContainer()->GetFlag(NiAVObject::SELECTIVE_UPDATE_TRANSFORMS));
    EXPECT_FALSE(data->GetContainer()->GetFlag(NiAVObject::SELECTIVE_UPDATE_RIGID));

    // The call above started at the mesh and left the root's flags alone. The flagged update
    // starts at the root, so the flags are computed from there first.
    root->ComputeUpdateFlags(selective, false, rigid);
    data->GetVertices()[1] = NiPoint3(0, 0, 9);
    root->UpdateTreeFlagged(2.5f);
    EXPECT_EQ(meshes->GetLastUpdateTime(), 2.5f);
    ExpectNear(instances[1]->GetWorldTranslate(), NiPoint3(0, 0, 9));
}

TEST(ParticleMeshes, InstancesFollowDroppedParticles)
{
    std::vector<NiAVObjectPtr> instances;
    NiParticleMeshesDataPtr data = MakeMeshData(5, instances);
    NiNode* container = data->GetContainer();

    // The last active particle, 4, moves into the gap at slot 2 together with its instance, and
    // slot 4 becomes empty. The order of the remaining particles is therefore not kept.
    data->DropParticleAt(2);
    EXPECT_EQ(data->GetActiveVertexCount(), 4);
    EXPECT_EQ(container->GetAt(2), instances[4]);
    EXPECT_EQ(container->GetAt(4), nullptr);
    EXPECT_EQ(instances[4]->GetParent(), container);
    EXPECT_EQ(instances[2]->GetParent(), nullptr);
    EXPECT_EQ(data->GetVertices()[2].x, 4.0f);

    // Dropping the last active particle releases its instance only.
    data->DropParticleAt(3);
    EXPECT_EQ(container->GetAt(3), nullptr);
    EXPECT_EQ(instances[3]->GetParent(), nullptr);
    EXPECT_EQ(container->GetAt(2), instances[4]);
    EXPECT_EQ(container->GetChildCount(), 3u);

    // Out of range: nothing changes.
    data->DropParticleAt(3);
    // Index 3 is below the vertex count of 5 but not below the active count of 3, and the active
    // count is the limit that matters.
    EXPECT_EQ(container->GetChildCount(), 3u);
    EXPECT_EQ(data->GetActiveVertexCount(), 3);

    // Lowering the active count releases the instances past it; raising it beyond the
    // vertex count stops at the vertex count.
    data->SetActiveVertexCount(1);
    EXPECT_EQ(container->GetChildCount(), 1u);
    EXPECT_EQ(container->GetAt(0), instances[0]);
    EXPECT_EQ(instances[1]->GetParent(), nullptr);
    data->SetActiveVertexCount(9);
    // Dropping particles lowered the active count alone. The vertex count is still 5, so 9 is cut
    // to 5.
    EXPECT_EQ(data->GetActiveVertexCount(), 5);
}

TEST(ParticleMeshes, StatesReachTheInstancesAndRefreshWhenAsked)
{
    std::vector<NiAVObjectPtr> instances;
    NiParticleMeshesDataPtr data = MakeMeshData(2, instances);
    NiNodePtr root = new NiNode;
    NiPointer<NiProperty> alpha = new NiAlphaProperty;
    root->AttachProperty(alpha);
    NiPointer<TestLight> light = new TestLight;
    root->AttachEffect(light);
    NiParticleMeshesPtr meshes = MeshesOver(data);
    root->AttachChild(meshes);

    auto* instance = static_cast<NiGeometry*>(instances[0].Get());
    // Attaching the mesh to a root that has a property and a light does not pass any state down to
    // the instances.
    EXPECT_EQ(instance->CurrentPropertyState(), nullptr);
    data->SetRefreshStates(true);
    root->UpdateTree(0.0f);
    // The request is used up by one update, so later updates do not push states again until it is
    // set once more.
    EXPECT_FALSE(data->GetRefreshStates());
    ASSERT_NE(instance->CurrentPropertyState(), nullptr);
    EXPECT_EQ(instance->CurrentPropertyState()->GetProperty(NiProperty::ALPHA), alpha);
    ASSERT_NE(instance->GetEffectState(), nullptr);
    EXPECT_EQ(instance->GetEffectState()->GetLights().size(), 1u);

    // A new instance gets its states only after the particle code asks for a refresh.
    NiPointer<TestGeometry> late = new TestGeometry(NiPoint3(0, 0, 0), 1.0f);
    // Slot 1 gets a new object while the refresh request is off, so the next update places it but
    // gives it no states.
    data->GetContainer()->ReplaceChildAt(1, late);
    root->UpdateTree(0.0f);
    EXPECT_EQ(late->CurrentPropertyState(), nullptr);
    data->SetRefreshStates(true);
    root->UpdateTree(0.0f);
    EXPECT_NE(late->CurrentPropertyState(), nullptr);
}

TEST(ParticleMeshes, OnlyTheInstancesAreDrawnAndReleased)
{
    std::vector<const TestGeometry*> drawn;
    NiParticleMeshesDataPtr data = new NiParticleMeshesData;
    data->Replace(2, NewArray<NiPoint3>({{0, 0, 0}, {1, 0, 0}}), nullptr, nullptr, nullptr, 0, 0);
    data->SetActiveVertexCount(2);
    NiPointer<TestGeometry> first = new TestGeometry(NiPoint3(0, 0, 0), 1.0f, &drawn);
    NiPointer<TestGeometry> second = new TestGeometry(NiPoint3(0, 0, 0), 1.0f, &drawn);
    // Giving the second instance its own data lets the release check below see that the call
    // reaches the instances as well as the mesh.
    NiPointer<NiParticlesData> instanceData = MakeFiveParticles(false);
    second->ReplaceModelData(instanceData);
    data->GetContainer()->AttachChild(first);
    data->GetContainer()->AttachChild(second);
    NiParticleMeshesPtr meshes = MeshesOver(data);
    meshes->UpdateTree(0.0f);

    NiPointer<RecordingRenderer> renderer = new RecordingRenderer;
    NiPointer<NiCamera> camera = new NiCamera;
    camera->SetRenderer(renderer);
    // With no active frustum planes nothing is culled, so the draw list does not depend on where
    // the camera looks.
    camera->GetFrustumPlanes().m_uiActivePlanes = 0;
    meshes->CollectVisible(*camera);
    EXPECT_EQ(drawn, (std::vector<const TestGeometry*>{first, second}));
    EXPECT_TRUE(renderer->m_kParticles.empty());

    meshes->ReleaseRendererData(renderer);
    // The mesh's own data is released first, then that of its instances.
    EXPECT_EQ(renderer->m_kReleased, (std::vector<const NiGeometryData*>{data, instanceData}));
}

TEST(ParticleMeshes, ClonesShareTheDataAndStartFresh)
{
    std::vector<NiAVObjectPtr> instances;
    NiParticleMeshesDataPtr data = MakeMeshData(2, instances);
    NiParticleMeshesPtr meshes = MeshesOver(data);
    // Leaves a time of 3 and a false controller flag on the source, both different from the values
    // a clone starts with.
    meshes->UpdateTree(3.0f, false);
    NiObjectPtr clone = meshes->CloneObject();
    auto* copy = NiDynamicCast<NiParticleMeshes>(clone);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(NiIsExactKindOf<NiParticleMeshes>(copy));
    EXPECT_EQ(copy->GetModelData(), data);
    EXPECT_TRUE(copy->GetLastRunControllers());
    EXPECT_EQ(copy->GetLastUpdateTime(), 0.0f);
    // Equality holds although the update time and controller flag differ, so those two take no
    // part in the comparison.
    EXPECT_TRUE(copy->IsEqualTo(meshes));

    NiViewerStringsArray strings;
    meshes->AddViewerStrings(strings);
    EXPECT_EQ(strings.back(), MakeViewerHeaderString("NiParticleMeshes"));
    // The base class adds its header first, and the mesh class adds nothing but its own header
    // after it.
    EXPECT_EQ(strings[strings.size() - 2], MakeViewerHeaderString("NiParticles"));
}
