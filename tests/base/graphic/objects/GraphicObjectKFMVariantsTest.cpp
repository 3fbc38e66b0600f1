// Variant attachments of actor graphics: which bone levels a "UserPropBuffer" names, attaching
// and detaching a variant with the parts it hides, and variant copies following the bone level.
#include "GraphicObjectKFMFixture.h"

#include "engine/main/geometry/NiGeometry.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/main/scene/NiValueExtraData.h"

namespace
{
class GraphicObjectKFMVariantsTest : public GraphicObjectKFMFixture
{
protected:
    static NiAVObject* Find(GraphicObjectKFM& cat, const char* objectName)
    {
        return cat.root->FindObjectByName(objectName);
    }
    // The attachment id a geometry carries, -1 without one.
    static std::int32_t IdOf(GraphicObjectKFM& cat, const char* geometryName)
    {
        const auto* id = NiDynamicCast<NiIntegerExtraData>(Find(cat, geometryName)->FindExtraData("ID"));
        return id ? id->GetValue() : -1;
    }
};
} // namespace

TEST(GraphicObjectKFMBoneLevels, UserPropertiesNameLevelsWithinTheSkeleton)
{
    struct Case
    {
        const char* text;
        std::int32_t levelCount;
        std::vector<std::int32_t> levels;
    };
    const Case cases[] = {
        {"NiBoneLOD#Skin#0#2#", 3, {0, 2}},
        {"NiBoneLOD#Skin#0#2", 3, {0}},
        {"x NiBoneLOD#Skin#0#2#", 3, {}},
        {"NiBoneLOD#Skin#a#1#", 3, {0, 1}},
        {"NiBoneLOD#Skin##1#", 3, {0, 1}},
        {"NiBoneLOD#Skin", 3, {}},
        {"NiBoneLOD#Skinny#1#", 3, {1}},
        // Levels the skeleton lacks, negative and overlong numbers are left out.
        {"NiBoneLOD#Skin#7#1#", 2, {1}},
        {"NiBoneLOD#Skin#-1#1#", 2, {1}},
        {"NiBoneLOD#Skin#99999999999999999999999#", 2, {}},
        {"NiBoneLOD#Skin#0#", 0, {}},
        {nullptr, 3, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text ? c.text : "null");
        EXPECT_EQ(GraphicObjectKFM::ParseBoneLevels(c.text, c.levelCount), c.levels);
    }
}

TEST_F(GraphicObjectKFMVariantsTest, AVariantShowsUnderItsIdAndHidesParts)
{
    NiPointer<GraphicObjectKFM> cat = LoadedCat();
    EXPECT_FALSE(cat->AttachVariant(0, L"cat_bell", L"", L"", {}));
    EXPECT_FALSE(cat->AttachVariant(7, L"cat_spurs", L"", L"", {}));

    ASSERT_TRUE(cat->AttachVariant(7, L"Cat_Bell", L"", L"", {4, 9}));
    EXPECT_FALSE(Find(*cat, "cat_bell")->GetAppCulled());
    EXPECT_EQ(IdOf(*cat, "bell"), 7);
    EXPECT_TRUE(Find(*cat, "wing:4")->GetAppCulled());
    EXPECT_EQ(cat->hiddenParts[4].hideCount, 1);
    EXPECT_FALSE(cat->Detach(7)) << "variants come off through DetachVariant";

    // A second variant hiding the same part keeps it hidden until both are gone.
    ASSERT_TRUE(cat->AttachVariant(8, L"cat_hat", L"", L"", {4}));
    EXPECT_EQ(cat->hiddenParts[4].hideCount, 2);
    EXPECT_TRUE(cat->DetachVariant(7));
    EXPECT_TRUE(Find(*cat, "cat_bell")->GetAppCulled());
    EXPECT_EQ(IdOf(*cat, "bell"), -1);
    EXPECT_TRUE(Find(*cat, "wing:4")->GetAppCulled());
    EXPECT_TRUE(cat->DetachVariant(8));
    EXPECT_FALSE(Find(*cat, "wing:4")->GetAppCulled());
    EXPECT_FALSE(cat->DetachVariant(8));
    EXPECT_TRUE(cat->attachments.empty());

    // Unloading with a variant attached gives back no use of the texture it was chosen by.
    ASSERT_TRUE(cat->AttachVariant(7, L"cat_bell", L"cat", L"animal\\cat", {}));
    const std::uint32_t uses = graphicData->FindEntry(L"cat", L"animal\\cat")->useCount;
    cat->Unload();
    EXPECT_EQ(graphicData->FindEntry(L"cat", L"animal\\cat")->useCount, uses - 1) << "only the object's own use";
}

TEST_F(GraphicObjectKFMVariantsTest, LevelCopiesFollowTheBoneLevel)
{
    NiPointer<GraphicObjectKFM> cat = LoadedCat(true, GraphicObject::kObjectBoneLevelVariants);
    cat->Update(0.0f, CameraAt(5.0f), false);
    ASSERT_TRUE(cat->AttachVariant(3, L"cat_collar", L"", L"", {4}));
    ASSERT_TRUE(cat->AttachVariant(5, L"cat_bell", L"", L"", {}));
    const Attachment& collar = cat->attachments.at(3);
    ASSERT_EQ(collar.boneLevelNodes.size(), 2u);
    EXPECT_STREQ(collar.boneLevelNodes[0]->GetName(), "cat_collar");
    EXPECT_STREQ(collar.boneLevelNodes[1]->GetName(), "cat_collar_lod1");
    // Every level's node carries the id, the one of the current level is shown.
    EXPECT_EQ(IdOf(*cat, "collar"), 3);
    EXPECT_EQ(IdOf(*cat, "clasp"), 3);
    EXPECT_EQ(IdOf(*cat, "collar_coarse"), 3);

    struct Step
    {
        float distance;
        std::int32_t level;
        const char* shown;
        const char* hidden;
    };
    // Beyond every range the last level serves: the actor never loses its skeleton.
    const Step steps[] = {
        {5.0f, 0, "cat_collar", "cat_collar_lod1"},
        {50.0f, 1, "cat_collar_lod1", "cat_collar"},
        {5.0f, 0, "cat_collar", "cat_collar_lod1"},
        {5000.0f, 1, "cat_collar_lod1", "cat_collar"},
    };
    float time = 0.0f;
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.distance);
        time += 0.1f;
        cat->Update(time, CameraAt(step.distance), false);
        EXPECT_EQ(cat->GetBoneLevel(), step.level);
        EXPECT_FALSE(Find(*cat, step.shown)->GetAppCulled());
        EXPECT_TRUE(Find(*cat, step.hidden)->GetAppCulled());
        EXPECT_EQ(collar.node, Find(*cat, step.shown));
        EXPECT_FALSE(Find(*cat, "cat_bell")->GetAppCulled()) << "single-node variants reappear";
        EXPECT_TRUE(Find(*cat, "cat_hat_lod2")->GetAppCulled());
        EXPECT_TRUE(Find(*cat, "wing:4")->GetAppCulled());
    }

    EXPECT_TRUE(cat->DetachVariant(3));
    EXPECT_TRUE(Find(*cat, "cat_collar")->GetAppCulled());
    EXPECT_TRUE(Find(*cat, "cat_collar_lod1")->GetAppCulled());
    EXPECT_EQ(IdOf(*cat, "collar_coarse"), -1);
}
