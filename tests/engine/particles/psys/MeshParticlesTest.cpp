#include "PSysTestSupport.h"
#include "ParticleTestSupport.h"

#include "EngineTestSupport.h"

#include "engine/main/core/NiStream.h"
#include "engine/main/scene/NiNode.h"
#include "engine/particles/NiMeshParticleSystem.h"
#include "engine/particles/NiPSysMeshEmitter.h"
#include "engine/particles/NiPSysMeshUpdateModifier.h"
#include "engine/particles/NiPSysPositionModifier.h"
#include "engine/particles/NiPSysUpdateCtlr.h"

#include <gtest/gtest.h>

namespace
{
// Clones lose their names: a template is told by its number of children, one more than its
// generation.
NiNodePtr Template(std::uint32_t generation)
{
    NiNodePtr node = new NiNode;
    for (std::uint32_t i = 0; i <= generation; ++i)
    {
        node->AttachChild(new NiNode);
    }
    return node;
}

// A mesh system of the capacity with the templates as generations 0, 1, ... and pools of four.
struct MeshSystem
{
    NiMeshParticleSystemPtr system;
    NiMeshPSysData* data = nullptr;
    NiPointer<NiPSysMeshUpdateModifier> update;

    explicit MeshSystem(std::uint16_t capacity, std::uint32_t templates = 2)
    {
        data = new NiMeshPSysData(capacity, false, true, 4);
        system = new NiMeshParticleSystem(data);
        update = new NiPSysMeshUpdateModifier("meshes", 100);
        for (std::uint32_t generation = 0; generation < templates; ++generation)
        {
            update->SetMeshAt(generation, Template(generation));
        }
        system->AddModifier(update);
        data->SetPoolCount(update->GetMeshCount());
    }

    // A new particle of the generation, initialised as emitters do; its slot.
    std::uint16_t Add(std::uint16_t generation, const NiPoint3& position = {0, 0, 0})
    {
        const std::uint16_t slot = data->AddParticle();
        data->GetVertices()[slot] = position;
        data->GetParticleInfo()[slot].m_usGeneration = generation;
        system->InitializeParticle(slot);
        return slot;
    }

    NiAVObject* MeshAt(std::uint16_t slot) const { return data->GetMeshNode()->GetAt(slot); }
};

bool CopyOf(const NiAVObject* object, std::uint32_t generation)
{
    const auto* node = NiDynamicCast<NiNode>(object);
    return node && node->GetChildCount() == generation + 1;
}
} // namespace

TEST(MeshParticleSystem, TemplatesByGenerationStayHiddenUntilResolved)
{
    MeshSystem m(8);
    const std::uint16_t first = m.Add(0);
    const std::uint16_t third = m.Add(3);
    EXPECT_TRUE(CopyOf(m.MeshAt(first), 0));
    // Generation 3 with two templates takes the last one.
    EXPECT_TRUE(CopyOf(m.MeshAt(third), 1));
    EXPECT_NE(m.MeshAt(third), m.update->GetMeshAt(1));
    EXPECT_TRUE(m.MeshAt(first)->GetAppCulled());
    m.system->UpdateSystem(0.0f);
    EXPECT_FALSE(m.MeshAt(first)->GetAppCulled());
    EXPECT_FALSE(m.MeshAt(third)->GetAppCulled());
}

TEST(MeshParticleSystem, DroppedMeshesGoToTheirPoolAndAreReused)
{
    MeshSystem m(8);
    m.Add(0);
    m.Add(1);
    m.Add(0);
    m.data->ResolveAddedParticles();
    NiAVObject* middle = m.MeshAt(1);
    NiAVObject* last = m.MeshAt(2);
    // Another slot than the last: the last mesh moves into it; the dropped one goes to pool 1.
    m.data->DropParticleAt(1);
    EXPECT_EQ(m.data->GetActiveVertexCount(), 2);
    EXPECT_EQ(m.MeshAt(1), last);
    EXPECT_EQ(m.MeshAt(2), nullptr);
    EXPECT_EQ(m.data->GetPoolSize(1), 1u);
    // The next particle of that generation takes the pooled mesh instead of a new clone.
    const std::uint16_t again = m.Add(1);
    EXPECT_EQ(m.MeshAt(again), middle);
    EXPECT_EQ(m.data->GetPoolSize(1), 0u);
    m.data->ResolveAddedParticles();
    // The last slot: only its mesh leaves.
    NiAVObject* first = m.MeshAt(0);
    m.data->DropParticleAt(2);
    EXPECT_EQ(m.MeshAt(0), first);
    EXPECT_EQ(m.MeshAt(2), nullptr);
    EXPECT_EQ(m.data->GetPoolSize(1), 1u);

    // A full pool keeps no more; a generation without a pool keeps nothing.
    NiNodePtr spare = Template(0);
    for (int i = 0; i < 6; ++i)
    {
        m.data->AddToPool(0, spare);
    }
    EXPECT_EQ(m.data->GetPoolSize(0), 4u);
    m.data->AddToPool(5, spare);
    EXPECT_EQ(m.data->GetPoolSize(5), 0u);
    // A reset empties the node.
    m.system->ResetSystem();
    EXPECT_EQ(m.MeshAt(0), nullptr);
    EXPECT_EQ(m.MeshAt(1), nullptr);
}

TEST(MeshParticleSystem, StepPlacesTurnsScalesAndSkipsMissingMeshes)
{
    MeshSystem m(4);
    const std::uint16_t slot = m.Add(0, {1, 2, 3});
    m.data->ResolveAddedParticles();
    m.data->GetRadii()[slot] = 2.0f;
    m.data->GetSizes()[slot] = -1.5f;
    m.data->GetRotations()[slot] = Quaternion(0.0f, 0.0f, 0.0f, 1.0f);
    // A live slot without a mesh (data built elsewhere) is passed over.
    const std::uint16_t bare = m.data->AddParticle();
    m.data->ResolveAddedParticles();
    ASSERT_EQ(m.MeshAt(bare), nullptr);
    m.update->StepParticles(0.5f, m.data);
    NiAVObject* mesh = m.MeshAt(slot);
    EXPECT_EQ(mesh->GetTranslate(), NiPoint3(1, 2, 3));
    EXPECT_EQ(mesh->GetScale(), 3.0f);
    EXPECT_EQ(mesh->GetRotate() * NiPoint3(1, 0, 0), NiPoint3(-1, 0, 0));

    // Without templates no mesh is made.
    MeshSystem empty(4, 0);
    const std::uint16_t lone = empty.Add(0);
    EXPECT_EQ(empty.MeshAt(lone), nullptr);
}

TEST(MeshParticleSystem, UpdateRunsAfterTheWorldTransformAndTheNodeFollows)
{
    MeshSystem m(4);
    m.system->SetWorldSpace(false);
    m.system->SetTranslate({5, 0, 0});
    m.system->AddModifier(new NiPSysPositionModifier("position", 50));
    NiPointer<NiPSysUpdateCtlr> update = new NiPSysUpdateCtlr;
    update->BindTarget(m.system);
    m.Add(0, {1, 0, 0});
    m.system->UpdateTree(1.0f);
    NiNode* node = m.data->GetMeshNode();
    EXPECT_EQ(node->GetWorldTransform().m_Translate, NiPoint3(5, 0, 0));
    // The particle's mesh sits at its place in the system's space, carried by the node.
    EXPECT_EQ(m.MeshAt(0)->GetWorldTransform().m_Translate, NiPoint3(6, 0, 0));
    EXPECT_FALSE(m.MeshAt(0)->GetAppCulled());
}

TEST(MeshParticleSystem, FilesForceTheOrderAndKeepPools)
{
    MeshSystem m(6);
    m.data->SetFillPoolsOnLoad(true);
    m.Add(0);
    m.data->ResolveAddedParticles();
    NiObjectPtr copy = RoundTrip(m.system);
    ASSERT_NE(copy, nullptr);
    auto* loaded = NiDynamicCast<NiMeshParticleSystem>(copy.Get());
    ASSERT_NE(loaded, nullptr);
    auto* update = NiDynamicCast<NiPSysMeshUpdateModifier>(loaded->GetModifierByName("meshes"));
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(update->GetOrder(), 6500u);
    ASSERT_EQ(update->GetMeshCount(), 2u);
    NiMeshPSysData* data = loaded->GetMeshPSysData();
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->GetPoolCount(), 2u);
    EXPECT_EQ(data->GetPoolCapacity(1), 4u);
    // Filled on loading with clones of the templates.
    EXPECT_EQ(data->GetPoolSize(0), 4u);
    EXPECT_EQ(data->GetPoolSize(1), 4u);
    EXPECT_TRUE(CopyOf(data->GetMeshNode()->GetAt(0), 0));

    NiPointer<NiMeshParticleSystem> clone = static_cast<NiMeshParticleSystem*>(m.system->CloneObject());
    NiMeshPSysData* cloneData = clone->GetMeshPSysData();
    ASSERT_NE(cloneData, nullptr);
    EXPECT_NE(cloneData->GetMeshNode(), m.data->GetMeshNode());
    EXPECT_NE(cloneData->GetMeshNode()->GetAt(0), nullptr);
    // Clones start without pools.
    EXPECT_EQ(cloneData->GetPoolCount(), 0u);
    EXPECT_TRUE(cloneData->GetFillPoolsOnLoad());
}

TEST(MeshPSysData, PoolCountGrowsWithTheDefaultSizeAndShrinks)
{
    NiMeshPSysDataPtr data = new NiMeshPSysData(10, false, false, 3);
    data->SetPoolCount(3);
    EXPECT_EQ(data->GetPoolCapacity(2), 3u);
    NiNodePtr meshTemplate = Template(0);
    data->FillPool(2, meshTemplate);
    EXPECT_EQ(data->GetPoolSize(2), 3u);
    data->SetPoolCount(1);
    EXPECT_EQ(data->GetPoolCount(), 1u);
    EXPECT_EQ(data->GetPoolSize(2), 0u);
    data->FillPool(2, meshTemplate);
    EXPECT_EQ(data->GetPoolSize(2), 0u);
}

TEST(MeshParticleSystem, RingsFromDamagedFilesAreCut)
{
    // A scene whose mesh node, template and emitter mesh all lead back to the system: written from
    // code (the rings are undone before the source is let go), read back as a damaged file would be.
    std::vector<std::uint8_t> bytes;
    {
        NiNodePtr root = new NiNode;
        MeshSystem m(4);
        root->AttachChild(m.system);
        NiNodePtr ownNode = m.data->GetMeshNode();
        m.data->SetMeshNode(root);
        m.update->SetMeshAt(0, root);
        NiPointer<NiPSysMeshEmitter> emitter = new NiPSysMeshEmitter(
            "emit", 10, m.system, NiPSysMeshEmitter::NI_VELOCITY_USE_NORMALS, NiPSysMeshEmitter::NI_EMIT_FROM_VERTICES,
            {1, 0, 0}, 1, 0, 0, 0, 0, 0, NiColorA(1, 1, 1, 1), 1, 1, 0);
        m.system->AddModifier(emitter);
        bytes = SaveToBytes({root});
        m.system->RemoveModifier(emitter);
        m.update->SetMeshAt(0, nullptr);
        m.data->SetMeshNode(ownNode);
    }
    const std::uint32_t liveBefore = NiRefObject::GetTotalObjectCount();
    {
        NiStream stream;
        ASSERT_TRUE(stream.LoadFromBuffer(reinterpret_cast<const char*>(bytes.data()),
                                          static_cast<std::uint32_t>(bytes.size())))
            << stream.GetLastErrorMessage();
        auto* root = NiDynamicCast<NiNode>(stream.GetObjectAt(0));
        ASSERT_NE(root, nullptr);
        auto* system = NiDynamicCast<NiMeshParticleSystem>(root->GetAt(0));
        ASSERT_NE(system, nullptr);
        EXPECT_NE(system->GetMeshNode(), root);
        auto* update = NiDynamicCast<NiPSysMeshUpdateModifier>(system->GetModifierByName("meshes"));
        ASSERT_NE(update, nullptr);
        EXPECT_EQ(update->GetMeshAt(0), nullptr);
        auto* emitter = NiDynamicCast<NiPSysMeshEmitter>(system->GetModifierByName("emit"));
        ASSERT_NE(emitter, nullptr);
        EXPECT_EQ(emitter->GetEmitterMeshCount(), 0u);
    }
    EXPECT_EQ(NiRefObject::GetTotalObjectCount(), liveBefore);
}

TEST(MeshPSysData, FilesBefore10_1_0_1HaveOnePoolOfTheVertexCount)
{
    SceneBytes b = DataFileStart(NiStream::Version(10, 1, 0, 0), "NiMeshPSysData", 3);
    // Particle data: no radii, none live, no sizes, no rotations; three empty records; the added
    // range; then only the mesh node link.
    b.U8(0).U16(0).U8(0).U8(0);
    for (int i = 0; i < 40 * 3; ++i)
    {
        b.U8(0);
    }
    b.U16(0).U16(0).U32(NiStream::NullLink);
    b.U32(1).U32(0);
    NiStream stream;
    ASSERT_TRUE(stream.LoadFromBuffer(b.Data(), b.Size())) << stream.GetLastErrorMessage();
    NiMeshPSysDataPtr data = NiDynamicCast<NiMeshPSysData>(stream.GetObjectAt(0));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetPoolCount(), 1u);
    EXPECT_EQ(data->GetPoolCapacity(0), 3u);
    EXPECT_EQ(data->GetDefaultPoolSize(), 3u);

    // Its mesh update modifier then gives every template a pool of that size.
    data->SetMeshNode(new NiNode);
    NiMeshParticleSystemPtr system = new NiMeshParticleSystem(data);
    NiPointer<NiPSysMeshUpdateModifier> update = new NiPSysMeshUpdateModifier("meshes", 100);
    for (std::uint32_t generation = 0; generation < 3; ++generation)
    {
        update->SetMeshAt(generation, Template(generation));
    }
    system->AddModifier(update);
    update->AfterLinkFixup(stream);
    EXPECT_EQ(data->GetPoolCount(), 3u);
    EXPECT_EQ(data->GetPoolCapacity(2), 3u);
}
