/*
 * Checks how particle and line objects are read from and written to scene files. Blocks in old
 * layouts are built byte by byte with DataFileStart plus the fields of each case, while current
 * scenes are saved from live objects and loaded again through RoundTrip. Damaged scenes are made
 * by saving objects in states a loader must refuse, and the error code, message and empty object
 * list are then checked. The last test makes sure that shared data is not mistaken for a cycle.
 */
#include "ParticleTestSupport.h"

#include "engine/main/particles/NiLines.h"
#include "engine/main/particles/NiParticleMeshes.h"
#include "engine/main/scene/NiNode.h"

#include <gtest/gtest.h>

#include <functional>

// The smart pointer returned keeps the object alive after the local stream is gone. The count is
// tested because a failed load leaves the stream with no objects to index.
NiObjectPtr RoundTrip(NiObject* object)
{
    const std::vector<std::uint8_t> bytes = SaveToBytes({object});
    NiStream stream;
    EXPECT_TRUE(
        stream.LoadFromBuffer(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size())))
        << stream.GetLastErrorMessage();
    return stream.GetObjectCount() ? stream.GetObjectAt(0) : nullptr;
}

namespace
{
constexpr std::uint32_t V(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d)
{
    return NiStream::Version(a, b, c, d);
}

struct Expected
{
    std::vector<float> radii;
    std::vector<float> sizes;
    // Empty: no rotation array; else the x component of each rotation (w follows from it).
    std::vector<Quaternion> rotations;
    std::uint16_t active;
};

// A failed load and an object of another class both give null, but just the former records the
// stream's message. Callers have to test the result before using it.
NiPointer<NiParticlesData> LoadData(const SceneBytes& b, NiStream& stream)
{
    if (!stream.LoadFromBuffer(b.Data(), b.Size()))
    {
        ADD_FAILURE() << stream.GetLastErrorMessage();
        return nullptr;
    }
    return NiDynamicCast<NiParticlesData>(stream.GetObjectAt(0));
}

// Writes w before x, y and z, four floats for each rotation with no count in front. The caller
// must supply as many as there are vertices.
void Quats(SceneBytes& b, std::initializer_list<Quaternion> rotations)
{
    for (const Quaternion& q : rotations)
    {
        b.F32(q.w).F32(q.x).F32(q.y).F32(q.z);
    }
}
} // namespace

SceneBytes DataFileStart(std::uint32_t version, const std::string& className, std::uint16_t vertices)
{
    SceneBytes b;
    b.Header(version, 1);
    if (version >= NiStream::Version(5, 0, 0, 1))
    {
        // Newer files list class names once and let the object refer to its name by index: one
        // name, then index 0. Older files put the name directly in front of the object.
        b.U16(1).String(className).U16(0);
    }
    else
    {
        b.String(className);
    }
    if (version >= NiStream::Version(5, 0, 0, 6))
    {
        b.U32(0);
        b.U32(0);
    }
    auto presence = [&](bool present)
    {
        if (version >= NiStream::Version(4, 1, 0, 0))
        {
            b.U8(present ? 1 : 0);
        }
        else
        {
            b.U32(present ? 0x00DEAD00u : 0u);
        }
    };
    b.U16(vertices);
    if (version >= NiStream::Version(10, 0, 1, 16))
    {
        b.U8(0).U8(0);
    }
    presence(true);
    for (std::uint16_t i = 0; i < vertices; ++i)
    {
        b.F32(static_cast<float>(i)).F32(0).F32(0);
    }
    if (version >= NiStream::Version(10, 0, 0, 2))
    {
        b.U16(0);
    }
    presence(false);
    b.F32(0).F32(0).F32(0).F32(0);
    presence(false);
    if (version < NiStream::Version(10, 0, 0, 2))
    {
        b.U16(0);
    }
    if (version < NiStream::Version(4, 1, 0, 0))
    {
        b.U32(0);
    }
    if (version >= NiStream::Version(5, 0, 0, 10))
    {
        // Deliberately stores a consistency that differs from the one expected after loading, so
        // the test can tell that the loader replaced it.
        b.U16(NiGeometryData::CONSISTENCY_FIXED);
    }
    return b;
}

TEST(ParticleSceneFile, OldParticleBlocksReadInEveryLayout)
{
    const Quaternion identity;
    const Quaternion turned(0.0f, 1.0f, 0.0f, 0.0f);
    struct Case
    {
        const char* name;
        std::uint32_t version;
        const char* className;
        std::function<void(SceneBytes&)> fields;
        Expected expected;
    };
    // The cases pair a version and class name with the bytes that follow the geometry part and the
    // arrays they should produce. Lambdas that capture by reference use the two rotations above,
    // which live as long as the table.
    const Case cases[] = {
        {"one radius for every particle",
         V(10, 0, 1, 12),
         "NiParticlesData",
         [](SceneBytes& b) { b.F32(2.5f).U16(3).U8(1).F32(1).F32(2).F32(3).U8(0); },
         {{2.5f, 2.5f, 2.5f}, {1, 2, 3}, {Quaternion(), Quaternion(), Quaternion()}, 3}},
        {"a radius per particle",
         V(10, 0, 1, 13),
         "NiAutoNormalParticlesData",
         [&](SceneBytes& b)
         {
             // Here radii have their own presence byte and array. Sizes are marked absent and come
             // out as 1, and the active count of 2 does not shorten the arrays, which still cover
             // three vertices.
             b.U8(1).F32(4).F32(5).F32(6).U16(2).U8(0).U8(1);
             Quats(b, {turned, identity, turned});
         },
         {{4, 5, 6}, {1, 1, 1}, {turned, identity, turned}, 2}},
        {"sizes presence as an old pointer",
         V(4, 1, 0, 6),
         "NiParticlesData",
         [](SceneBytes& b) { b.U16(77).F32(0.5f).U16(1).U32(0x0BADF00Du).F32(7).F32(8).F32(9); },
         {{0.5f, 0.5f, 0.5f}, {7, 8, 9}, {}, 1}},
        {"rotating data without stored rotations",
         V(4, 1, 0, 6),
         "NiRotatingParticlesData",
         [](SceneBytes& b) { b.U16(0).F32(1).U16(3).U32(0).U8(0); },
         {{1, 1, 1}, {1, 1, 1}, {identity, identity, identity}, 3}},
        {"rotations presence as an old pointer",
         V(4, 0, 0, 2),
         "NiRotatingParticlesData",
         [&](SceneBytes& b)
         {
             // In this older version the rotation mark is a 32-bit word too. An active count of
             // zero still leaves all three rotations to be read.
             b.U16(0).F32(1).U16(0).U32(0).U32(0x1234u);
             Quats(b, {turned, turned, identity});
         },
         {{1, 1, 1}, {1, 1, 1}, {turned, turned, identity}, 0}},
    };
    for (const Case& c : cases)
    {
        SceneBytes b = DataFileStart(c.version, c.className, 3);
        c.fields(b);
        // Ends the file with a list of one root, object 0, which is the block just written.
        b.U32(1).U32(0);
        NiStream stream;
        NiPointer<NiParticlesData> data = LoadData(b, stream);
        // Stops the test here, since everything below dereferences the data. The case name in each
        // message tells which layout failed.
        ASSERT_NE(data, nullptr) << c.name;
        EXPECT_EQ(data->GetActiveVertexCount(), c.expected.active) << c.name;
        ASSERT_NE(data->GetRadii(), nullptr) << c.name;
        ASSERT_NE(data->GetSizes(), nullptr) << c.name;
        for (std::uint16_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ(data->GetRadii()[i], c.expected.radii[i]) << c.name << " " << i;
            EXPECT_EQ(data->GetSizes()[i], c.expected.sizes[i]) << c.name << " " << i;
        }
        if (c.expected.rotations.empty())
        {
            EXPECT_EQ(data->GetRotations(), nullptr) << c.name;
        }
        else
        {
            ASSERT_NE(data->GetRotations(), nullptr) << c.name;
            for (std::uint16_t i = 0; i < 3; ++i)
            {
                EXPECT_EQ(data->GetRotations()[i], c.expected.rotations[i]) << c.name << " " << i;
            }
        }
        // Old particle data is always repacked per draw, whatever the file said.
        EXPECT_EQ(data->GetConsistency(), NiGeometryData::CONSISTENCY_PER_DRAW) << c.name;
    }
}

TEST(ParticleSceneFile, EveryClassRoundTripsInOneScene)
{
    NiNodePtr root = new NiNode;
    root->SetName("root");

    NiParticlesPtr particles = new NiParticles;
    particles->SetName("points");
    NiParticlesDataPtr pointData = MakeFiveParticles(true);
    // An active count below the vertex count of 5 shows that the two numbers are stored
    // separately.
    pointData->SetActiveVertexCount(3);
    pointData->SetConsistency(NiGeometryData::CONSISTENCY_FIXED);
    particles->ReplaceModelData(pointData);
    // A second user of the same data, so the test can check that sharing survives loading and the
    // data is not duplicated.
    NiParticlesPtr sharing = new NiParticles;
    sharing->ReplaceModelData(pointData);

    NiParticleMeshesPtr meshes = new NiParticleMeshes;
    NiParticleMeshesDataPtr meshData = new NiParticleMeshesData;
    {
        meshData->Replace(5, NewArray<NiPoint3>({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}), nullptr,
                          nullptr, nullptr, 0, 0);
        meshData->SetRadii(NewArray<float>({1, 2, 3, 4, 5}));
        meshData->SetSizes(NewArray<float>({1, 1, 1, 1, 1}));
        meshData->SetRotations(NewArray<Quaternion>({{}, {}, {0, 1, 0, 0}, {}, {}}));
        meshData->SetActiveVertexCount(2);
    }
    for (const char* name : {"first", "second"})
    {
        NiNodePtr instance = new NiNode;
        instance->SetName(name);
        // The two instances match the active count of 2 set above and take slots 0 and 1 in the
        // order of their names.
        meshData->GetContainer()->AttachChild(instance);
    }
    meshes->ReplaceModelData(meshData);

    NiLinesPtr lines = new NiLines(4, NewArray<NiPoint3>({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}),
                                   NewArray<NiColorA>({{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}}),
                                   nullptr, 0, 0, NewArray<std::uint8_t>({1, 1, 1, 0}));

    // The order fixes the child slots read back below: points at 0, the sharing particles at 1,
    // meshes at 2 and lines at 3.
    for (NiAVObject* child : std::initializer_list<NiAVObject*>{particles, sharing, meshes, lines})
    {
        root->AttachChild(child);
    }

    NiObjectPtr loaded = RoundTrip(root);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->IsEqualTo(root));
    auto* node = NiDynamicCast<NiNode>(loaded);
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(NiIsExactKindOf<NiParticles>(node->GetAt(0)));
    EXPECT_TRUE(NiIsExactKindOf<NiParticleMeshes>(node->GetAt(2)));
    EXPECT_TRUE(NiIsExactKindOf<NiLines>(node->GetAt(3)));
    auto* loadedPoints = static_cast<NiParticles*>(node->GetAt(0));
    EXPECT_EQ(loadedPoints->GetModelData(), static_cast<NiParticles*>(node->GetAt(1))->GetModelData());
    EXPECT_EQ(loadedPoints->GetParticleData()->GetActiveVertexCount(), 3);
    // Unlike the old layouts, a current file keeps the consistency it was saved with.
    EXPECT_EQ(loadedPoints->GetParticleData()->GetConsistency(), NiGeometryData::CONSISTENCY_FIXED);

    auto* loadedMeshes = static_cast<NiParticleMeshes*>(node->GetAt(2));
    NiParticleMeshesData* loadedMeshData = loadedMeshes->GetMeshesData();
    ASSERT_NE(loadedMeshData, nullptr);
    ASSERT_NE(loadedMeshData->GetContainer(), nullptr);
    // The loaded container must be a new node with equal contents, not the one the original data
    // still holds.
    EXPECT_NE(loadedMeshData->GetContainer(), meshData->GetContainer());
    ASSERT_EQ(loadedMeshData->GetContainer()->GetChildCount(), 2u);
    EXPECT_STREQ(loadedMeshData->GetContainer()->GetAt(1)->GetName(), "second");
    EXPECT_EQ(loadedMeshData->GetRotations()[2].x, 1.0f);

    NiLinesData* loadedLines = static_cast<NiLines*>(node->GetAt(3))->GetLinesData();
    ASSERT_NE(loadedLines, nullptr);
    // The saved flags are 1, 1, 1, 0, so vertex 2 is joined to the next one and vertex 3 ends the
    // line.
    EXPECT_TRUE(loadedLines->IsConnected(2));
    EXPECT_FALSE(loadedLines->IsConnected(3));
    EXPECT_EQ(loadedLines->GetNormals(), nullptr);

    // A different container instance makes the data unequal.
    meshData->GetContainer()->GetAt(0)->SetName("renamed");
    EXPECT_FALSE(loaded->IsEqualTo(root));

    // Cut anywhere, the scene fails to load and nothing is kept.
    const std::vector<std::uint8_t> bytes = SaveToBytes({root});
    // Starts a third of the way in and moves 13 bytes at a time, which varies the kind of field
    // that is cut without loading the scene once per byte.
    for (std::size_t cut = bytes.size() / 3; cut < bytes.size(); cut += 13)
    {
        NiStream partial;
        EXPECT_FALSE(
            partial.LoadFromBuffer(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(cut)));
        EXPECT_EQ(partial.GetObjectCount(), 0u);
    }
}

namespace
{
// Writes whatever active count it is given, as a damaged file would.
class LyingParticlesData : public NiParticlesData
{
public:
    // Writes the field directly, because a setter that limits the count to the number of vertices
    // would prevent the mismatch the test needs.
    void Lie(std::uint16_t active) { m_usActive = active; }
};

// Links its container slot to any object.
class MislinkedMeshesData : public NiParticleMeshesData
{
public:
    explicit MislinkedMeshesData(NiObject* target) : m_spTarget(target) {}
    // Calls the particle data version and skips the direct base, so the real container is not
    // registered. The target is registered in its place, since the link written later must refer
    // to an object in the file.
    bool RegisterForWrite(NiStream& stream) override
    {
        if (!NiParticlesData::RegisterForWrite(stream))
        {
            return false;
        }
        m_spTarget->RegisterForWrite(stream);
        return true;
    }
    // Follows the same path as registration: the particle fields first, then the target's link
    // where the container's link belongs. Both overrides have to name the same object.
    void WriteToStream(NiStream& stream) override
    {
        NiParticlesData::WriteToStream(stream);
        stream.WriteLink(m_spTarget);
    }
    // Holds a reference, so a target created in the constructor call lives until saving is done.
    NiObjectPtr m_spTarget;
};

NiParticleMeshes* MeshesWithData(NiParticleMeshesData* data)
{
    auto* meshes = new NiParticleMeshes;
    meshes->ReplaceModelData(data);
    return meshes;
}

// The bytes of the object; the callback may then undo what made the object damaged.
std::vector<std::uint8_t> SaveAndTidy(NiObject* object, const std::function<void()>& tidy)
{
    // The bytes are taken before the callback runs, so the damage is in the file even after the
    // objects are repaired.
    std::vector<std::uint8_t> bytes = SaveToBytes({object});
    if (tidy)
    {
        tidy();
    }
    return bytes;
}
} // namespace

TEST(ParticleSceneFile, DamagedParticleScenesAreRefused)
{
    struct Case
    {
        const char* name;
        const char* reason;
        std::function<std::vector<std::uint8_t>()> bytes;
    };
    const Case cases[] = {
        {"more active particles than particles", "more active particles",
         []
         {
             NiPointer<LyingParticlesData> data = new LyingParticlesData;
             data->Replace(2, NewArray<NiPoint3>({{0, 0, 0}, {1, 1, 1}}), nullptr, nullptr, nullptr, 0, 0);
             data->SetRadii(NewArray<float>({1, 1}));
             data->SetSizes(NewArray<float>({1, 1}));
             // Claims three active particles over arrays that hold two.
             data->Lie(3);
             return SaveToBytes({data});
         }},
        {"particles over line data", "not particle data",
         []
         {
             NiParticlesPtr particles = new NiParticles;
             // A live object accepts geometry data of another kind, so the mismatch is first
             // reported when the file is loaded.
             particles->ReplaceModelData(
                 new NiLinesData(2, NewArray<NiPoint3>({{0, 0, 0}, {1, 1, 1}}), nullptr, nullptr, 0, 0, nullptr));
             return SaveToBytes({particles});
         }},
        {"lines over particle data", "not line data",
         []
         {
             NiLinesPtr lines = new NiLines;
             lines->ReplaceModelData(MakeFiveParticles(false));
             return SaveToBytes({lines});
         }},
        {"a container link to something that is not a node", "wrong kind",
         []
         {
             NiPointer<NiParticleMeshesData> data = new MislinkedMeshesData(MakeFiveParticles(false));
             NiParticleMeshesPtr meshes = MeshesWithData(data);
             return SaveToBytes({meshes});
         }},
        {"a particle mesh that is its own instance", "its own instances",
         []
         {
             NiParticleMeshesDataPtr data = new NiParticleMeshesData;
             NiParticleMeshesPtr meshes = MeshesWithData(data);
             data->GetContainer()->AttachChild(meshes);
             // The mesh holds its data, the data its container, and the container the mesh.
             // Removing the child breaks that ring of references, which would otherwise keep the
             // objects from being freed. The callback runs before this lambda returns, so
             // capturing locals by reference is valid.
             return SaveAndTidy(meshes, [&] { data->GetContainer()->RemoveChild(meshes); });
         }},
        {"two particle meshes that are each other's instances", "its own instances",
         []
         {
             NiParticleMeshesDataPtr a = new NiParticleMeshesData;
             NiParticleMeshesDataPtr b = new NiParticleMeshesData;
             NiParticleMeshesPtr first = MeshesWithData(a);
             NiParticleMeshesPtr second = MeshesWithData(b);
             // The plain node between the two meshes means a loader has to follow ordinary
             // children as well as containers to find the ring. Cutting the one link from b back
             // to first is enough to free everything.
             NiNodePtr holder = new NiNode;
             holder->AttachChild(second);
             a->GetContainer()->AttachChild(holder);
             b->GetContainer()->AttachChild(first);
             return SaveAndTidy(first, [&] { b->GetContainer()->RemoveChild(first); });
         }},
        {"particle meshes nested too deeply", "nest too deeply",
         []
         {
             NiParticleMeshesPtr top = MeshesWithData(new NiParticleMeshesData);
             NiParticleMeshes* walk = top;
             // Builds a chain of 601 meshes, each new one an instance of the one before. There is
             // no cycle, so the refusal must come from the depth alone. The raw pointer stays
             // valid because each container holds the mesh attached to it.
             for (int i = 0; i < 600; ++i)
             {
                 NiParticleMeshes* inner = MeshesWithData(new NiParticleMeshesData);
                 walk->GetMeshesData()->GetContainer()->AttachChild(inner);
                 walk = inner;
             }
             return SaveToBytes({top});
         }},
    };
    for (const Case& c : cases)
    {
        const std::vector<std::uint8_t> bytes = c.bytes();
        NiStream stream;
        EXPECT_FALSE(stream.LoadFromBuffer(reinterpret_cast<const char*>(bytes.data()),
                                           static_cast<std::uint32_t>(bytes.size())))
            << c.name;
        EXPECT_EQ(stream.GetLastError(), NiStream::ERROR_CORRUPT) << c.name;
        // A reverse search limited to position 0 tests that the message begins with this prefix.
        EXPECT_EQ(stream.GetLastErrorMessage().rfind("Corrupt NIF file: ", 0), 0u) << c.name;
        // Matching the reason makes sure the file was refused for the intended damage and not for
        // some other error.
        EXPECT_NE(stream.GetLastErrorMessage().find(c.reason), std::string::npos) << stream.GetLastErrorMessage();
        EXPECT_EQ(stream.GetObjectCount(), 0u) << c.name;
    }
}

TEST(ParticleSceneFile, ParticleMeshesSharingDataAcrossTheSceneAreAccepted)
{
    // The same data (and so the same instances) under two meshes, and a mesh whose instances
    // are particle meshes of their own, is sound.
    auto filled = []
    {
        // Loaded particle data always has radii, sizes and rotations; give them here too.
        auto* data = new NiParticleMeshesData;
        // A zero-length new still yields a non-null pointer, so these arrays count as present
        // although they hold nothing.
        data->SetRadii(new float[0]);
        data->SetSizes(new float[0]);
        data->SetRotations(new Quaternion[0]);
        return data;
    };
    NiParticleMeshesDataPtr inner = filled();
    inner->GetContainer()->AttachChild(new NiNode);
    NiParticleMeshesDataPtr outer = filled();
    // Two meshes over the same inner data reach one container by two paths. A cycle check that
    // merely remembers visited objects would wrongly refuse this.
    outer->GetContainer()->AttachChild(MeshesWithData(inner));
    outer->GetContainer()->AttachChild(MeshesWithData(inner));
    NiNodePtr root = new NiNode;
    root->AttachChild(MeshesWithData(outer));
    root->AttachChild(MeshesWithData(outer));
    // Data whose container link is empty keeps no container; its mesh draws nothing.
    NiParticleMeshesDataPtr bare = filled();
    bare->SetContainer(nullptr);
    root->AttachChild(MeshesWithData(bare));
    NiObjectPtr loaded = RoundTrip(root);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->IsEqualTo(root));
    auto* loadedRoot = static_cast<NiNode*>(loaded.Get());
    auto* loadedBare = NiDynamicCast<NiParticleMeshes>(loadedRoot->GetAt(2));
    ASSERT_NE(loadedBare, nullptr);
    ASSERT_NE(loadedBare->GetMeshesData(), nullptr);
    EXPECT_EQ(loadedBare->GetMeshesData()->GetContainer(), nullptr);
    // The update and both refreshes must also get past the mesh at slot 2, which has data but no
    // container.
    loadedRoot->UpdateTree(1.0f);
    loadedRoot->RefreshPropertyStates();
    loadedRoot->RefreshEffectStates();
    // Both outer meshes place the one shared set of instances.
    auto* first = static_cast<NiParticleMeshes*>(loadedRoot->GetAt(0));
    auto* second = static_cast<NiParticleMeshes*>(loadedRoot->GetAt(1));
    EXPECT_EQ(first->GetMeshesData(), second->GetMeshesData());
}
