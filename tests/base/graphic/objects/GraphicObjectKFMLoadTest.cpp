// Loading actor graphics: the cast's naming rules, the bone-level node, failures, the shader
// choice by the textures beside the model, and the head geometry of a bone level.
#include "GraphicObjectKFMFixture.h"

#include "base/graphic/data/GraphicDataEntry.h"
#include "base/graphic/objects/GraphicObjectFactory.h"
#include "base/graphic/shaders/ShaderSystem.h"
#include "engine/animation/NiBoneLODController.h"
#include "engine/main/geometry/NiGeometry.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/main/scene/NiLODNode.h"
#include "engine/main/scene/NiRangeLODData.h"

#include <algorithm>
#include <set>

namespace
{
// Loads actor graphics by folder and name and checks what loading leaves in the object: geometry
// and variant lists, bone-level nodes, the chosen shader, extra textures and the use counts of the
// entries. Load resolves the entry and LoadFromEntry takes one directly, so both ways can be tried
// with bad input. The tests share the graphic data and the captured error lines of the fixture.
// SetBoneLevelRanges and DetermineShader are also called on their own, which lets a table of cases
// run without an actor for each.
class GraphicObjectKFMLoadTest : public GraphicObjectKFMFixture
{
};

// The order in which loading lists the geometries does not matter here. A set also hides
// duplicates, so a test that cares about them has to check the count separately.
std::set<std::string> GeometryNames(const std::vector<NiGeometry*>& geometries)
{
    std::set<std::string> names;
    for (const NiGeometry* geometry : geometries)
    {
        names.insert(geometry->GetName());
    }
    return names;
}

std::set<std::string> NodeNames(const std::vector<NiAVObjectPtr>& nodes)
{
    std::set<std::string> names;
    for (const NiAVObjectPtr& node : nodes)
    {
        names.insert(node->GetName());
    }
    return names;
}
} // namespace

TEST_F(GraphicObjectKFMLoadTest, TheCastSplitsIntoGeometryAndVariantNodesByName)
{
    NiPointer<GraphicObjectKFM> cat = LoadedCat();
    ASSERT_TRUE(cat->IsLoaded());
    EXPECT_TRUE(ErrorLines().empty());
    // "hd" and "lod1" (from LOD1) hold cast geometry; "Lodge" is neither cast nor the prefix.
    EXPECT_EQ(GeometryNames(cat->geometries), (std::set<std::string>{"body", "coarse"}));

    // The key is the node name without a "_lod" ending that has a number. "cat_collar_lod1"
    // therefore joins "cat_collar", while "cat_hat_lodx" has no number there and forms a key of
    // its own.
    struct Variant
    {
        const char* key;
        std::set<std::string> nodes;
    };
    const Variant variants[] = {
        {"cat_collar", {"cat_collar", "cat_collar_lod1"}},
        {"cat_bell", {"cat_bell"}},
        {"cat_hat", {"cat_hat_lod2"}},
        {"cat_hat_lodx", {"cat_hat_lodx"}},
    };
    // Equal sizes rule out extra groups, which looking up only the expected keys would miss.
    EXPECT_EQ(cat->variantNodes.size(), std::size(variants));
    for (const Variant& variant : variants)
    {
        SCOPED_TRACE(variant.key);
        const auto found = cat->variantNodes.find(variant.key);
        // The iterator is dereferenced below, so a missing key has to end the test here.
        ASSERT_NE(found, cat->variantNodes.end());
        // "cat_collar" has two geometries and is still listed once.
        EXPECT_EQ(found->second.size(), variant.nodes.size());
        EXPECT_EQ(NodeNames(found->second), variant.nodes);
        for (const NiAVObjectPtr& node : found->second)
        {
            EXPECT_TRUE(node->GetAppCulled()) << "variant nodes start hidden";
        }
    }

    // Cast data stays static and keeps its arrays.
    for (NiGeometry* geometry : cat->geometries)
    {
        EXPECT_EQ(geometry->GetModelData()->GetConsistency(), 0x4000);
        EXPECT_EQ(geometry->GetModelData()->GetKeepFlags(), 63);
    }
}

// The flag switches the naming rules off: geometry that would otherwise be grouped under variants
// is listed with the cast, and no variant groups arise.
TEST_F(GraphicObjectKFMLoadTest, ThePlainCastFlagTakesEveryGeometry)
{
    NiPointer<GraphicObjectKFM> cat = LoadedCat(true, GraphicObject::kObjectPlainCast);
    EXPECT_EQ(cat->geometries.size(), 10u);
    EXPECT_TRUE(cat->variantNodes.empty());
}

TEST_F(GraphicObjectKFMLoadTest, TheBoneLevelNodeCarriesTheObjectsRanges)
{
    NiPointer<GraphicObjectKFM> cat = LoadedCat();
    ASSERT_EQ(cat->lodNodes.size(), 1u);
    // The cast gives null when the node carries another kind of level data, which the ASSERT below
    // catches before the ranges are read.
    auto* ranges = NiDynamicCast<NiRangeLODData>(cat->lodNodes.front()->GetLODData());
    ASSERT_NE(ranges, nullptr);
    ASSERT_EQ(ranges->GetRangeCount(), 2u);
    EXPECT_EQ(ranges->GetRange(0).m_fNear, 0.0f);
    EXPECT_EQ(ranges->GetRange(0).m_fFar, 10.0f);
    // The second range begins where the first ends, so no distance up to the maximum falls between
    // two levels.
    EXPECT_EQ(ranges->GetRange(1).m_fNear, 10.0f);
    EXPECT_EQ(ranges->GetRange(1).m_fFar, 1000.0f);
    EXPECT_EQ(cat->GetBoneLevel(), 0);
    EXPECT_EQ(cat->GetBoneLevelCount(), 2);
    ASSERT_NE(cat->GetActorManager(), nullptr);
    EXPECT_NE(cat->GetActorManager(), graphicData->FindEntry(L"cat", L"animal\\cat")->actorManager)
        << "the object plays its own clone";

    // Unloading empties the node list but keeps the actor, so level count and node list no longer
    // match. The update at the end has to cope with that; it passes by returning.
    cat->Unload();
    EXPECT_TRUE(cat->lodNodes.empty());
    EXPECT_EQ(cat->GetBoneLevelCount(), 2) << "the actor stays until the object goes";
    cat->Update(1.0f, CameraAt(5.0f), false);
}

// The first level reaches from 0 to the near distance, the last one ends at the maximum, and those
// between divide the stretch from near to far evenly. With four levels that stretch is 100 - 10 =
// 90, two steps of 45, which gives the border at 55. A single level starts at the far distance
// instead.
TEST_F(GraphicObjectKFMLoadTest, LevelRangesFollowTheObjectsDistances)
{
    struct Case
    {
        std::uint32_t count;
        float nearDistance, farDistance, maxDistance;
        std::vector<std::pair<float, float>> ranges;
    };
    const Case cases[] = {
        {1, 10.0f, 100.0f, 1000.0f, {{100.0f, 1000.0f}}},
        {2, 10.0f, 100.0f, 1000.0f, {{0.0f, 10.0f}, {10.0f, 1000.0f}}},
        {4, 10.0f, 100.0f, 1000.0f, {{0.0f, 10.0f}, {10.0f, 55.0f}, {55.0f, 100.0f}, {100.0f, 1000.0f}}},
        // The far distance is lowered to the maximum, the near one to the far one.
        {3, 50.0f, 2000.0f, 40.0f, {{0.0f, 40.0f}, {40.0f, 40.0f}, {40.0f, 40.0f}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.count);
        NiPointer<NiRangeLODData> data = new NiRangeLODData;
        data->SetRangeCount(c.count);
        // In the last case the far distance drops from 2000 to 40 first, and the near one then
        // from 50 to 40. Lowering the near one first would compare 50 with 2000 and leave it
        // beyond the far one.
        GraphicObjectKFM::SetBoneLevelRanges(*data, c.nearDistance, c.farDistance, c.maxDistance);
        for (std::uint32_t index = 0; index < c.count; ++index)
        {
            EXPECT_FLOAT_EQ(data->GetRange(index).m_fNear, c.ranges[index].first) << index;
            EXPECT_FLOAT_EQ(data->GetRange(index).m_fFar, c.ranges[index].second) << index;
        }
    }
}

TEST_F(GraphicObjectKFMLoadTest, AnActorWithoutManagerOrEntryStaysUnloaded)
{
    NiPointer<GraphicObjectKFM> broken = new GraphicObjectKFM(L"animal\\broken", L"broken");
    EXPECT_FALSE(broken->Load(L""));
    EXPECT_FALSE(broken->IsLoaded());
    EXPECT_EQ(broken->root, nullptr);
    EXPECT_EQ(broken->GetActorManager(), nullptr);
    // A failed load has to give back its hold on the entry, or the count would stay above zero
    // with no object using it.
    EXPECT_EQ(graphicData->FindEntry(L"broken", L"animal\\broken")->useCount, 0u);

    NiPointer<GraphicObjectKFM> none = new GraphicObjectKFM(L"animal\\cat", L"cat");
    // A null entry is refused with false, not dereferenced.
    EXPECT_FALSE(none->LoadFromEntry(nullptr, L""));
    EXPECT_FALSE(none->IsLoaded());
}

TEST_F(GraphicObjectKFMLoadTest, AnActorWithoutCastGeometryIsReportedAndStillLoads)
{
    NiPointer<GraphicObjectKFM> cub = new GraphicObjectKFM(L"animal\\cub", L"cub");
    EXPECT_TRUE(cub->Load(L""));
    // The size is asserted first because front() on an empty list is undefined.
    ASSERT_EQ(ErrorLines().size(), 1u);
    EXPECT_NE(ErrorLines().front().find(L"no geometry available in cast cub in folder animal\\cub"), std::wstring::npos)
        << ErrorLines().front();
    EXPECT_TRUE(cub->lodNodes.empty()) << "no bone levels without a controller";
    EXPECT_EQ(cub->GetBoneLevelCount(), 0);
}

TEST_F(GraphicObjectKFMLoadTest, TheFactoryMakesActorGraphicsForActorEntries)
{
    GraphicObjectPtr object = GraphicObjectFactory(L"cat", L"animal\\cat", false);
    // The smart pointer is turned into a plain pointer first, as dynamic_cast works on pointers
    // and references only.
    ASSERT_NE(dynamic_cast<GraphicObjectKFM*>(static_cast<GraphicObject*>(object)), nullptr);
    EXPECT_TRUE(object->Load(L""));
    EXPECT_NE(object->GetActorManager(), nullptr);
}

// Fur and normal mapping need both the flag and the textures: "natural" without the fur flag gets
// plain skinning. The special shaders for "dyn" textures need no flag. A normal map that is named
// but cannot be found falls back to plain skinning.
TEST_F(GraphicObjectKFMLoadTest, TheShaderFollowsTheTexturesBesideTheModel)
{
    struct Case
    {
        const wchar_t* folder;
        std::uint32_t flags;
        const wchar_t* normalMap;
        std::int32_t shader;
        std::int32_t naturalFur;
    };
    const std::uint32_t fur = GraphicObject::kObjectFur;
    const std::uint32_t normal = GraphicObject::kObjectNormalMapping;
    const Case cases[] = {
        {L"shade\\empty", 0, L"", SHADER_LitSkinning, 0},
        {L"shade\\natural", fur, L"", SHADER_NaturalFurSkinning, 1},
        {L"shade\\plainfur", fur, L"", SHADER_FurSkinning, 0},
        // Fur without any direction texture goes on to the other textures.
        {L"shade\\furonly", fur, L"", SHADER_LitSkinning, 0},
        {L"shade\\natural", 0, L"", SHADER_LitSkinning, 0},
        {L"shade\\coatnormal", normal, L"", SHADER_LitSkinningNBT, 0},
        {L"shade\\coatnormal", 0, L"", SHADER_LitSkinning, 0},
        {L"shade\\ownnormal", normal, L"", SHADER_LitSkinningNBT, 0},
        {L"shade\\empty", normal, L"maps\\special_n", SHADER_LitSkinningNBT, 0},
        {L"shade\\empty", normal, L"missing_n", SHADER_LitSkinning, 0},
        {L"shade\\normaldyn", normal, L"", SHADER_LitSkinningNBT_Special, 0},
        {L"shade\\dyn", 0, L"", SHADER_LitSkinning_Special, 0},
    };
    NiPointer<GraphicObjectKFM> cat = LoadedCat();
    NiGeometry* body = cat->geometries.front();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::wstring(c.folder) + L" " + c.normalMap);
        // Only the two bits under test are replaced; the object's other flags stay as loading left
        // them.
        cat->objectFlags = (cat->objectFlags & ~(fur | normal)) | c.flags;
        EXPECT_EQ(cat->DetermineShader(L"cat", c.folder, c.normalMap, body), c.shader);
        // One cat serves all cases, so naturalFur has to be written on each call. The second case
        // sets it to 1, and the third would still read 1 if the choice left it alone.
        EXPECT_EQ(cat->naturalFur, c.naturalFur);
    }
    // The fur map waits in the fur slot to be given back when that slot is next chosen.
    EXPECT_EQ(cat->textureSlots.slots[2].pendingName, L"cat_f");
    EXPECT_EQ(cat->textureSlots.slots[3].pendingName, L"cat_coat_dyn");
}

TEST_F(GraphicObjectKFMLoadTest, TheHeadOfABoneLevelIsFoundByName)
{
    NiPointer<GraphicObjectKFM> cat = LoadedCat();
    NiAVObject* head = cat->GetRoot(0);
    ASSERT_NE(head, nullptr);
    EXPECT_STREQ(head->GetName(), "hd");
    // Both levels lead to the same "hd" node, so callers cannot assume that different levels have
    // different heads.
    EXPECT_EQ(cat->GetRoot(1), head);
    // No "LOD" or "lod" node: the first triangle geometry, depth first.
    for (std::int32_t level : {2, 3, 4, -1})
    {
        ASSERT_NE(cat->GetRoot(level), nullptr);
        EXPECT_STREQ(cat->GetRoot(level)->GetName(), "body") << level;
    }
    NiPointer<GraphicObjectKFM> unloaded = new GraphicObjectKFM(L"animal\\cat", L"cat");
    EXPECT_EQ(unloaded->GetRoot(0), nullptr);
}

TEST_F(GraphicObjectKFMLoadTest, AReloadUnderANormalMapShaderChecksTheGeometrysSets)
{
    // The first load attaches nothing yet, so the normal map stays whatever the geometry holds.
    NiPointer<GraphicObjectKFM> first = LoadedCat(true, GraphicObject::kObjectNormalMapping);
    EXPECT_EQ(first->shader, SHADER_LitSkinningNBT);
    // The one extra resource is the normal map, held beside the object's main entry.
    EXPECT_EQ(first->extraResources.size(), 1u);

    // Loaded again after a normal-map shader was attached: the triangles lack the normal,
    // binormal and tangent sets, so the textures go and the plain skinning shader stays.
    first->Unload();
    // Set by hand in place of a real attach. It is this field that makes the next load look at the
    // vertex sets of the geometry.
    first->attachedShader = SHADER_LitSkinningNBT;
    ASSERT_TRUE(first->Load(L""));
    EXPECT_EQ(first->shader, SHADER_LitSkinning);
    EXPECT_TRUE(first->extraResources.empty());
    // Dropping the texture also has to release its entry; a count left above zero would keep the
    // texture in use with nothing drawing it.
    EXPECT_EQ(graphicData->FindTextureEntry(L"cat_n", L"animal\\cat")->useCount, 0u);
}
