#include "EngineTestSupport.h"
#include "SkinTestFigure.h"

#include "engine/main/geometry/NiTriShapeData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr std::uint32_t Null = NiStream::NullLink;

struct Loaded
{
    bool m_bLoaded = false;
    std::int32_t m_iError = 0;
    std::string m_kMessage;
    std::vector<NiObjectPtr> m_kTops;
};

Loaded LoadBytes(const std::vector<std::uint8_t>& bytes)
{
    NiStream stream;
    Loaded out;
    out.m_bLoaded =
        stream.LoadFromBuffer(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()));
    out.m_iError = stream.GetLastError();
    out.m_kMessage = stream.GetLastErrorMessage();
    for (std::uint32_t i = 0; i < stream.GetObjectCount(); ++i)
    {
        out.m_kTops.emplace_back(stream.GetObjectAt(i));
    }
    return out;
}

NiSkinPartition::Partition MakePiece(std::uint16_t vertices, std::vector<std::uint16_t> bones,
                                     std::uint16_t bonesPerVertex, std::vector<std::uint16_t> strips,
                                     std::vector<std::uint16_t> indices, bool palette)
{
    NiSkinPartition::Partition p;
    p.m_usVertexCount = vertices;
    p.m_usBoneCount = static_cast<std::uint16_t>(bones.size());
    p.m_usBonesPerVertex = bonesPerVertex;
    p.m_usStripCount = static_cast<std::uint16_t>(strips.size());
    p.m_usTriangleCount = static_cast<std::uint16_t>(strips.empty() ? indices.size() / 3 : indices.size() - 2);
    p.m_pusBones = std::make_unique<std::uint16_t[]>(bones.size());
    std::copy(bones.begin(), bones.end(), p.m_pusBones.get());
    p.m_pusVertexMap = std::make_unique<std::uint16_t[]>(vertices);
    const std::size_t weights = static_cast<std::size_t>(vertices) * bonesPerVertex;
    p.m_pfWeights = std::make_unique<float[]>(weights);
    for (std::uint16_t v = 0; v < vertices; ++v)
    {
        p.m_pusVertexMap[v] = v;
    }
    for (std::size_t w = 0; w < weights; ++w)
    {
        p.m_pfWeights[w] = w % bonesPerVertex == 0 ? 1.0f : 0.0f;
    }
    if (!strips.empty())
    {
        p.m_pusStripSizes = std::make_unique<std::uint16_t[]>(strips.size());
        std::copy(strips.begin(), strips.end(), p.m_pusStripSizes.get());
    }
    p.m_pusIndexList = std::make_unique<std::uint16_t[]>(indices.size());
    std::copy(indices.begin(), indices.end(), p.m_pusIndexList.get());
    if (palette)
    {
        p.m_pucBonePalette = std::make_unique<std::uint8_t[]>(weights);
        for (std::size_t w = 0; w < weights; ++w)
        {
            p.m_pucBonePalette[w] = static_cast<std::uint8_t>(w % bones.size());
        }
    }
    return p;
}

// A skin-only scene as hand-made bytes: root node 0 with bones 1 and 2, skin data 3, skin
// partition 4, skin instance 5. Each field can be made to lie.
struct SkinFile
{
    std::uint32_t m_uiDataBonesDeclared = 2;
    std::uint32_t m_uiDataBonesWritten = 2;
    std::uint16_t m_usWeightsDeclared = 2;
    std::uint16_t m_usWeightsWritten = 2;
    std::uint32_t m_uiPartitionsDeclared = 1;
    std::vector<std::uint16_t> m_kPartitionBones{0, 1};
    std::uint16_t m_usBonesPerVertex = 2;
    std::vector<std::uint16_t> m_kIndices{0, 1, 2};
    std::vector<std::uint16_t> m_kStrips;
    std::vector<std::uint8_t> m_kPalette;
    std::uint32_t m_uiBoneListDeclared = 2;
    std::vector<std::uint32_t> m_kBoneLinks{1, 2};

    std::vector<std::uint8_t> Bytes() const
    {
        SceneBytes b;
        b.Header(0x0A020000, 6).U16(4).String("NiNode").String("NiSkinData").String("NiSkinPartition");
        b.String("NiSkinInstance").U16(0).U16(0).U16(0).U16(1).U16(2).U16(3).U32(0);
        Node(b, {1, 2});
        Node(b, {});
        Node(b, {});
        // Skin data: identity root-to-skin, weights present.
        b.Identity().F32(0).F32(0).F32(0).F32(1).U32(m_uiDataBonesDeclared).U8(1);
        for (std::uint32_t bone = 0; bone < m_uiDataBonesWritten; ++bone)
        {
            b.Identity().F32(0).F32(0).F32(0).F32(1);
            b.F32(0).F32(0).F32(0).F32(1).U16(m_usWeightsDeclared);
            for (std::uint16_t w = 0; w < m_usWeightsWritten; ++w)
            {
                b.U16(w).F32(0.5f);
            }
        }
        // Partition: three vertices, one triangle or strip.
        b.U32(m_uiPartitionsDeclared);
        const auto vertices = std::uint16_t{3};
        const auto strips = static_cast<std::uint16_t>(m_kStrips.size());
        b.U16(vertices).U16(1).U16(static_cast<std::uint16_t>(m_kPartitionBones.size())).U16(strips);
        b.U16(m_usBonesPerVertex);
        for (std::uint16_t bone : m_kPartitionBones)
        {
            b.U16(bone);
        }
        b.U8(1).U16(0).U16(1).U16(2).U8(1);
        for (std::uint32_t w = 0; w < 3u * m_usBonesPerVertex; ++w)
        {
            b.F32(0.5f);
        }
        for (std::uint16_t size : m_kStrips)
        {
            b.U16(size);
        }
        b.U8(1);
        for (std::uint16_t index : m_kIndices)
        {
            b.U16(index);
        }
        b.U8(m_kPalette.empty() ? 0 : 1);
        for (std::uint8_t slot : m_kPalette)
        {
            b.U8(slot);
        }
        // Instance: data, partition, root, bones.
        b.U32(3).U32(4).U32(0).U32(m_uiBoneListDeclared);
        for (std::uint32_t link : m_kBoneLinks)
        {
            b.U32(link);
        }
        b.U32(2).U32(0).U32(5);
        return b.m_kBytes;
    }

    static void Node(SceneBytes& b, const std::vector<std::uint32_t>& children)
    {
        b.U32(0).U32(0).U32(Null);
        b.U16(0x0010).F32(0).F32(0).F32(0).Identity().F32(1.0f).U32(0).U32(Null);
        b.U32(static_cast<std::uint32_t>(children.size()));
        for (std::uint32_t child : children)
        {
            b.U32(child);
        }
        b.U32(0);
    }
};

SkinTestFigure PartitionedFigure()
{
    SkinTestFigure figure = MakeSkinTestFigure();
    NiSkinPartitionPtr partition = new NiSkinPartition;
    const auto* data = static_cast<const NiTriBasedGeomData*>(figure.m_pkShape->GetModelData());
    EXPECT_TRUE(partition->MakePartitions(*data, *figure.m_pkSkin->GetSkinData(), 4, 2, false));
    figure.m_pkSkin->SetSkinPartition(partition);
    return figure;
}
} // namespace

TEST(SkinStream, FigureRoundTripsWithBonesLinkedToTheLoadedNodes)
{
    SkinTestFigure figure = PartitionedFigure();
    ASSERT_GT(figure.m_pkSkin->GetSkinPartition()->GetPartitionCount(), 0u);
    Loaded loaded = LoadBytes(SaveToBytes({figure.m_spRoot}));
    ASSERT_TRUE(loaded.m_bLoaded) << loaded.m_kMessage;
    ASSERT_EQ(loaded.m_kTops.size(), 1u);
    auto* root = NiDynamicCast<NiNode>(loaded.m_kTops[0].Get());
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->IsEqualTo(figure.m_spRoot));
    EXPECT_TRUE(figure.m_spRoot->IsEqualTo(root));

    auto* shape = NiDynamicCast<NiTriShape>(root->FindObjectByName("skin"));
    ASSERT_NE(shape, nullptr);
    NiSkinInstance* skin = shape->GetSkinInstance();
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->GetRootParent(), root);
    ASSERT_EQ(skin->GetBoneCount(), 2u);
    EXPECT_EQ(skin->GetBones()[0], root->FindObjectByName("bone0"));
    EXPECT_EQ(skin->GetBones()[1], root->FindObjectByName("bone1"));
    EXPECT_TRUE(skin->GetSkinData()->IsEqualTo(figure.m_pkSkin->GetSkinData()));
    EXPECT_TRUE(skin->GetSkinPartition()->IsEqualTo(figure.m_pkSkin->GetSkinPartition()));

    // The loaded figure deforms like the original.
    root->UpdateTree(0.0f);
    NiPoint3 mine[4];
    NiPoint3 theirs[4];
    const NiGeometryData* data = figure.m_pkShape->GetModelData();
    figure.m_pkSkin->Deform(data->GetVertices(), nullptr, 4, mine, nullptr, nullptr, nullptr, 12);
    skin->Deform(shape->GetModelData()->GetVertices(), nullptr, 4, theirs, nullptr, nullptr, nullptr, 12);
    for (int v = 0; v < 4; ++v)
    {
        EXPECT_EQ(mine[v], theirs[v]) << v;
    }
}

TEST(SkinStream, EachClassRoundTripsAndComparesItsFields)
{
    // Partition pieces as lists and strips, with and without palettes.
    NiSkinPartitionPtr partition = new NiSkinPartition;
    std::vector<NiSkinPartition::Partition> pieces;
    pieces.push_back(MakePiece(3, {4, 7}, 2, {}, {0, 1, 2}, false));
    pieces.push_back(MakePiece(4, {1, 2, 3}, 2, {4}, {0, 1, 2, 3}, true));
    pieces.push_back(MakePiece(5, {0, 5}, 1, {3, 3}, {0, 1, 2, 2, 3, 4}, true));
    partition->SetPartitions(std::move(pieces));

    NiSkinDataPtr skin = new NiSkinData(3, Transform().SetIdentity());
    Transform bind;
    bind.m_Translate = NiPoint3(1.0f, 2.0f, 3.0f);
    bind.m_fScale = 0.5f;
    const SkinVertexWeight weights[] = {{0, 0.25f}, {9, 0.75f}};
    BoundSphere bound;
    bound.Set(NiPoint3(0.5f, 0.0f, -1.0f), 2.0f);
    skin->SetBone(0, bind, bound, weights, 2);
    skin->SetBone(2, bind, BoundSphere(), weights, 1);

    NiSkinDataPtr freed = new NiSkinData(2, bind);
    freed->SetBone(0, bind, bound, weights, 2);
    freed->FreeVertexWeights();

    // Without bones, so that the instance stands in a file of its own.
    NiSkinDataPtr boneless = new NiSkinData(0, bind);
    NiSkinInstancePtr instance = new NiSkinInstance;
    instance->SetSkinData(boneless);
    instance->SetSkinPartition(new NiSkinPartition);

    for (NiObject* object : std::vector<NiObject*>{partition, skin, freed})
    {
        Loaded loaded = LoadBytes(SaveToBytes({object}));
        ASSERT_TRUE(loaded.m_bLoaded) << object->GetClassName() << ": " << loaded.m_kMessage;
        ASSERT_EQ(loaded.m_kTops.size(), 1u);
        EXPECT_TRUE(object->IsEqualTo(loaded.m_kTops[0])) << object->GetClassName();
    }

    // A skin data whose weights were freed keeps its counts but no weights through a file.
    {
        Loaded loaded = LoadBytes(SaveToBytes({freed}));
        const auto* copy = NiDynamicCast<NiSkinData>(loaded.m_kTops[0].Get());
        ASSERT_NE(copy, nullptr);
        EXPECT_FALSE(copy->HasWeights());
        EXPECT_EQ(copy->GetBone(0).m_usWeightCount, 2u);
    }

    // Comparisons look at the fields: one changed value makes the objects differ.
    Loaded again = LoadBytes(SaveToBytes({partition}));
    auto* copy = NiDynamicCast<NiSkinPartition>(again.m_kTops[0].Get());
    ASSERT_NE(copy, nullptr);
    copy->GetPartitions()[1].m_pucBonePalette[3] = 2;
    EXPECT_FALSE(partition->IsEqualTo(copy));
    copy->GetPartitions()[1].m_pucBonePalette.reset();
    EXPECT_FALSE(partition->IsEqualTo(copy));

    Loaded data = LoadBytes(SaveToBytes({skin}));
    auto* dataCopy = NiDynamicCast<NiSkinData>(data.m_kTops[0].Get());
    dataCopy->SetBone(2, bind, BoundSphere(), weights, 2);
    EXPECT_FALSE(skin->IsEqualTo(dataCopy));

    // Instances compare their data and partitions, not their nodes.
    NiSkinInstancePtr other = new NiSkinInstance;
    other->SetSkinData(boneless);
    EXPECT_FALSE(instance->IsEqualTo(other));
    other->SetSkinPartition(new NiSkinPartition);
    EXPECT_TRUE(instance->IsEqualTo(other));
    Loaded instanceCopy = LoadBytes(SaveToBytes({instance}));
    ASSERT_TRUE(instanceCopy.m_bLoaded) << instanceCopy.m_kMessage;
    EXPECT_TRUE(instance->IsEqualTo(instanceCopy.m_kTops[0]));
}

TEST(SkinStream, HandMadeSkinFileLoads)
{
    Loaded loaded = LoadBytes(SkinFile().Bytes());
    ASSERT_TRUE(loaded.m_bLoaded) << loaded.m_kMessage;
    ASSERT_EQ(loaded.m_kTops.size(), 2u);
    auto* skin = NiDynamicCast<NiSkinInstance>(loaded.m_kTops[1].Get());
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->GetRootParent(), loaded.m_kTops[0]);
    EXPECT_EQ(skin->GetBoneCount(), 2u);
    ASSERT_NE(skin->GetSkinPartition(), nullptr);
    EXPECT_EQ(skin->GetSkinPartition()->GetPartitionCount(), 1u);
    EXPECT_EQ(skin->GetSkinData()->GetBone(1).m_pkWeights[1].m_usVertex, 1u);
}

TEST(SkinStream, DamagedSkinDataIsRefusedWithoutLeaks)
{
    const std::uint32_t before = NiRefObject::GetTotalObjectCount();
    struct Case
    {
        const char* m_pcWhat;
        SkinFile m_kFile;
    };
    std::vector<Case> cases;
    auto add = [&cases](const char* what, auto change)
    {
        SkinFile file;
        change(file);
        cases.push_back({what, file});
    };
    add("bone list shorter than the skin's bones",
        [](SkinFile& f)
        {
            f.m_uiBoneListDeclared = 1;
            f.m_kBoneLinks = {1};
        });
    add("bone list longer than the skin's bones",
        [](SkinFile& f)
        {
            f.m_uiBoneListDeclared = 3;
            f.m_kBoneLinks = {1, 2, 0};
        });
    add("bone list count lying", [](SkinFile& f) { f.m_uiBoneListDeclared = 1000; });
    add("bone link beyond the objects", [](SkinFile& f) { f.m_kBoneLinks = {1, 9}; });
    add("bone link empty", [](SkinFile& f) { f.m_kBoneLinks = {1, Null}; });
    add("bone link to the skin data", [](SkinFile& f) { f.m_kBoneLinks = {1, 3}; });
    add("skin data claims more bones than it holds", [](SkinFile& f) { f.m_uiDataBonesDeclared = 3; });
    add("skin data claims a huge bone count", [](SkinFile& f) { f.m_uiDataBonesDeclared = 0x7FFFFFFF; });
    add("weight count lying", [](SkinFile& f) { f.m_usWeightsDeclared = 60000; });
    add("partition bone beyond the skin's bones", [](SkinFile& f) { f.m_kPartitionBones = {0, 2}; });
    add("partition count lying", [](SkinFile& f) { f.m_uiPartitionsDeclared = 0xFFFFFFFF; });
    add("triangle beyond the partition's vertices", [](SkinFile& f) { f.m_kIndices = {0, 1, 3}; });
    add("palette beyond the partition's bones", [](SkinFile& f) { f.m_kPalette = {0, 1, 0, 2, 1, 0}; });
    add("more weights per vertex than bones without a palette",
        [](SkinFile& f)
        {
            f.m_usBonesPerVertex = 3;
            f.m_kPartitionBones = {0, 1};
        });
    add("strips longer than their indices", [](SkinFile& f) { f.m_kStrips = {40}; });

    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
    for (const Case& c : cases)
    {
        files.emplace_back(c.m_pcWhat, c.m_kFile.Bytes());
    }
    const std::vector<std::uint8_t> good = SkinFile().Bytes();
    ASSERT_TRUE(LoadBytes(good).m_bLoaded);
    for (std::size_t cut = 0; cut + 1 < good.size(); cut += 5)
    {
        files.emplace_back("cut at " + std::to_string(cut),
                           std::vector<std::uint8_t>(good.begin(), good.begin() + cut));
    }
    for (const auto& [what, bytes] : files)
    {
        SCOPED_TRACE(what);
        Loaded loaded = LoadBytes(bytes);
        EXPECT_FALSE(loaded.m_bLoaded);
        EXPECT_TRUE(loaded.m_kTops.empty());
        if (what.rfind("cut at ", 0) != 0)
        {
            EXPECT_EQ(loaded.m_iError, NiStream::ERROR_CORRUPT);
            EXPECT_EQ(loaded.m_kMessage.rfind("Corrupt NIF file: ", 0), 0u) << loaded.m_kMessage;
        }
    }
    EXPECT_EQ(NiRefObject::GetTotalObjectCount(), before);
}

TEST(SkinStream, SkinsThatDoNotFitTheirGeometryAreRefused)
{
    // Weights on a vertex the mesh does not have.
    {
        SkinTestFigure figure = MakeSkinTestFigure();
        NiSkinData* skin = figure.m_pkSkin->GetSkinData();
        const SkinVertexWeight outside[] = {{0, 0.5f}, {4, 0.5f}};
        skin->SetBone(1, skin->GetBone(1).m_kSkinToBoneTransform, BoundSphere(), outside, 2);
        Loaded loaded = LoadBytes(SaveToBytes({figure.m_spRoot}));
        EXPECT_FALSE(loaded.m_bLoaded);
        EXPECT_EQ(loaded.m_iError, NiStream::ERROR_CORRUPT);
    }
    // A partition mapping to a vertex the mesh does not have.
    {
        SkinTestFigure figure = MakeSkinTestFigure();
        NiSkinPartitionPtr partition = new NiSkinPartition;
        std::vector<NiSkinPartition::Partition> pieces;
        pieces.push_back(MakePiece(3, {0, 1}, 2, {}, {0, 1, 2}, false));
        pieces[0].m_pusVertexMap[2] = 4;
        partition->SetPartitions(std::move(pieces));
        figure.m_pkSkin->SetSkinPartition(partition);
        Loaded loaded = LoadBytes(SaveToBytes({figure.m_spRoot}));
        EXPECT_FALSE(loaded.m_bLoaded);
        EXPECT_EQ(loaded.m_iError, NiStream::ERROR_CORRUPT);
    }
}

TEST(SkinStream, OldFilesMoveThePartitionFromTheDataToTheInstance)
{
    const std::uint32_t version = NiStream::Version(10, 1, 0, 100);
    SceneBytes b;
    b.Header(version, 3).U16(3).String("NiSkinData").String("NiSkinPartition").String("NiSkinInstance");
    b.U16(0).U16(1).U16(2).U32(0);
    // Skin data: group, transform, no bones, the partition's link, weights present.
    b.U32(0).Identity().F32(0).F32(0).F32(0).F32(1).U32(0).U32(1).U8(1);
    // Partition: group, one piece of three vertices and one triangle without bones.
    b.U32(0).U32(1).U16(3).U16(1).U16(0).U16(0).U16(0);
    b.U8(1).U16(0).U16(1).U16(2).U8(1).U8(1).U16(2).U16(1).U16(0).U8(0);
    // Instance: group, data link, no partition link in this version, no root, no bones.
    b.U32(0).U32(0).U32(Null).U32(0);
    b.U32(1).U32(2);

    NiStream stream;
    ASSERT_TRUE(stream.LoadFromBuffer(b.Data(), b.Size())) << stream.GetLastErrorMessage();
    auto* skin = NiDynamicCast<NiSkinInstance>(stream.GetObjectAt(0));
    ASSERT_NE(skin, nullptr);
    ASSERT_NE(skin->GetSkinPartition(), nullptr);
    EXPECT_EQ(skin->GetSkinPartition()->GetPartitions()[0].m_usVertexCount, 3u);
    EXPECT_EQ(skin->GetSkinPartition()->GetPartitions()[0].m_pusIndexList[0], 2u);
    EXPECT_EQ(skin->GetSkinData()->GetLegacyPartition(), nullptr);
}

TEST(SkinStream, OldSkinDataAndPartitionLayouts)
{
    const std::uint32_t versions[] = {NiStream::Version(10, 1, 0, 100), NiStream::Version(10, 0, 1, 0),
                                      NiStream::Version(4, 1, 0, 12), NiStream::Version(4, 1, 0, 9)};
    for (std::uint32_t version : versions)
    {
        SCOPED_TRACE(testing::Message() << std::hex << version);
        const bool classTable = version >= NiStream::Version(5, 0, 0, 1);
        const bool groups = version >= NiStream::Version(5, 0, 0, 6);
        const bool presence = version >= NiStream::Version(10, 0, 1, 18);
        auto blockStart = [&](SceneBytes& b, const char* name)
        {
            if (!classTable)
            {
                b.String(name);
            }
            if (groups)
            {
                b.U32(0);
            }
        };
        SceneBytes b;
        b.Header(version, 2);
        if (classTable)
        {
            b.U16(2).String("NiSkinData").String("NiSkinPartition").U16(0).U16(1);
        }
        if (groups)
        {
            b.U32(0);
        }
        blockStart(b, "NiSkinData");
        b.Identity().F32(0).F32(0).F32(0).F32(1).U32(1).U32(1);
        if (version >= NiStream::Version(4, 1, 0, 13))
        {
            b.U8(1);
        }
        b.Identity().F32(0).F32(0).F32(0).F32(1).F32(0).F32(0).F32(0).F32(2);
        b.U16(2).U16(0).F32(0.25f).U16(2).F32(0.75f);
        if (version == NiStream::Version(4, 1, 0, 9))
        {
            b.U8(0x5A);
        }
        blockStart(b, "NiSkinPartition");
        b.U32(1).U16(3).U16(1).U16(1).U16(0).U16(1).U16(0);
        if (presence)
        {
            b.U8(1);
        }
        b.U16(0).U16(1).U16(2);
        if (presence)
        {
            b.U8(1);
        }
        b.F32(1).F32(1).F32(1);
        if (presence)
        {
            b.U8(1);
        }
        b.U16(2).U16(1).U16(0).U8(0);
        b.U32(1).U32(0);

        NiStream stream;
        ASSERT_TRUE(stream.LoadFromBuffer(b.Data(), b.Size())) << stream.GetLastErrorMessage();
        auto* skin = NiDynamicCast<NiSkinData>(stream.GetObjectAt(0));
        ASSERT_NE(skin, nullptr);
        ASSERT_EQ(skin->GetBoneCount(), 1u);
        ASSERT_TRUE(skin->HasWeights());
        EXPECT_EQ(skin->GetBone(0).m_kBoneBound.m_fRadius, 2.0f);
        EXPECT_EQ(skin->GetBone(0).m_pkWeights[1].m_usVertex, 2u);
        EXPECT_EQ(skin->GetBone(0).m_pkWeights[1].m_fWeight, 0.75f);
        // Without an instance to take it, the partition stays with the data.
        ASSERT_NE(skin->GetLegacyPartition(), nullptr);
        const NiSkinPartition::Partition& piece = skin->GetLegacyPartition()->GetPartitions()[0];
        EXPECT_EQ(piece.m_pusIndexList[0], 2u);
        EXPECT_EQ(piece.m_pucBonePalette, nullptr);
    }
}
