/*
 * Checks the values a game object gets for drawing: half sizes, view distances, and the model,
 * size and scale picked by its morph state. Start writes the types and the distance factors,
 * starts the store and hands a folder index to UseGraphicVariables; Make then builds an object,
 * whose constructor already runs the set-up. A test calls InitGraphicVariables itself only to run
 * it again after a change.
 */
#include "DataStoreFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/data/DataImpl.h"
#include "base/data/GraphicVariables.h"
#include "base/utils/FolderFileIndex.h"

#include <cmath>
#include <filesystem>
#include <memory>

namespace
{
const char* const kGraphicTypes = "size=vec3float\ngraphicarray=string_vector\ngraphiccast=string_vector\n"
                                  "graphicsizex=float_vector\ngraphicsizey=float_vector\ngraphicsizez=float_vector\n"
                                  "graphicscale=float_vector\nmorphscale=float\nfardistance=float\nhidedistance=float\n"
                                  "shadowculldistance=float\nshowdistance=float\ngraphictexpagecount=long_vector\n"
                                  "cast=string\n";

class GraphicVariablesTest : public DataStoreFixture
{
protected:
    void TearDown() override
    {
        // The set-up holds a plain pointer to the index, which dies with the fixture, so it is
        // taken back first.
        UseGraphicVariables(nullptr);
        DataStoreFixture::TearDown();
    }

    // A store over the tree and the graphic set-up with "distance.ini" found in init.
    void Start(const std::string& distance)
    {
        // Both files must be on disk before the next steps: the types are read when the store
        // starts, and distance.ini is found when the index is rebuilt.
        WriteData("datatypes.ini", kGraphicTypes);
        WriteData("distance.ini", distance);
        StartStore();
        index = std::make_unique<FolderFileIndex>(folder.ProgramPath());
        index->folders = {L"init"};
        index->Rebuild();
        UseGraphicVariables(index.get());
    }

    // Every call writes over the same file, so the explicit load is needed to make the store drop
    // the text of the call before. Objects made earlier keep their own values.
    GameObjectPtr Make(const std::string& text)
    {
        WriteData("kind/thing.ini", text);
        DATA()->LoadObjectFile(L"thing", L"kind");
        return GameObjectPtr(new GameObject(L"thing", L"kind"));
    }

    std::unique_ptr<FolderFileIndex> index;
};

const char* const kFactors = "distancescalefactor=3\nneardistancefactor=1\nfardistancefactor=2\n"
                             "hidedistancefactor=4\nshadowculldistfactor=3\n";
} // namespace

TEST_F(GraphicVariablesTest, DistancesFollowTheVolume)
{
    Start(kFactors);
    // Half sizes 2, 2, 2: a volume of 8, and with the scale factor 3 every factor doubles.
    GameObjectPtr box = Make("size=4,4,4\n");
    EXPECT_EQ(*box->Vec3At(DIMENSION), Vec3f(2, 2, 2));
    // The factors 1, 2, 4 and 3 from kFactors come out as 2, 4, 8 and 6.
    EXPECT_FLOAT_EQ(box->nearDistance, 2.0f);
    EXPECT_FLOAT_EQ(box->farDistance, 4.0f);
    EXPECT_FLOAT_EQ(box->hideDistance, 8.0f);
    EXPECT_FLOAT_EQ(box->shadowCullDistance, 6.0f);
    // The radius is the half diagonal: 2*2 three times is 12, and its root is about 3.46.
    EXPECT_NEAR(box->boundingRadius, std::sqrt(12.0f), 0.02f);

    // A given shadow distance is a factor; a far distance beyond the hide distance is clamped.
    GameObjectPtr tall = Make("size=4,4,4\nshadowculldistance=5\nfardistance=100\nhidedistance=50\nshowdistance=0\n");
    // The given 5 is doubled like the other factors, and the product replaces the parameter
    // itself. The hide distance of 50 is taken as it stands, and the far distance of 100 is cut to
    // it.
    EXPECT_FLOAT_EQ(*tall->FloatAt(SHADOWCULLDISTANCE), 10.0f);
    EXPECT_FLOAT_EQ(tall->shadowCullDistance, 10.0f);
    EXPECT_FLOAT_EQ(tall->hideDistance, 50.0f);
    EXPECT_FLOAT_EQ(tall->farDistance, 50.0f);
    EXPECT_FLOAT_EQ(tall->nearDistance, 2.0f);
    EXPECT_EQ(tall->visibilityMode, 2);
}

TEST_F(GraphicVariablesTest, ScaleFactorTwoKeepsTheFactors)
{
    Start("distancescalefactor=2\nneardistancefactor=7\nfardistancefactor=9\nhidedistancefactor=11\n");
    // The half sizes 5, 1 and 3 give a volume of 15, yet the factors come out unchanged, so the
    // volume has no effect at this scale factor.
    GameObjectPtr box = Make("size=10,2,6\n");
    EXPECT_FLOAT_EQ(box->nearDistance, 7.0f);
    EXPECT_FLOAT_EQ(box->farDistance, 9.0f);
    EXPECT_FLOAT_EQ(box->hideDistance, 11.0f);
    EXPECT_FLOAT_EQ(box->shadowCullDistance, 0.0f); // a factor the file lacks counts as 0
}

TEST_F(GraphicVariablesTest, MorphStatesSelectModelSizeAndScale)
{
    Start(kFactors);
    // The lists run in parallel: entry 0 is the adult with lion, 4, 2, 2 and scale 1, and entry 1
    // is the baby with cub, 2, 1, 1 and scale 0.5.
    GameObjectPtr lion = Make("graphicarray=adult,baby\ngraphiccast=lion,cub\ngraphicsizex=4,2\n"
                              "graphicsizey=2,1\ngraphicsizez=2,1\ngraphicscale=1,0.5\nmorphscale=2\n");
    EXPECT_EQ(*lion->StringAt(CAST), "lion"); // no morph state: the first entry
    // Sizes from these lists are used as they are, while "size" is halved.
    EXPECT_EQ(*lion->Vec3At(DIMENSION), Vec3f(4, 2, 2));
    // The entry's scale is multiplied by morphscale: 1 * 2 here, and 0.5 * 2 = 1 for the baby.
    EXPECT_FLOAT_EQ(*lion->FloatAt(SCALE), 2.0f);

    lion->AddString("morphstate", "baby");
    // The state was added after the constructor had run, so the set-up must be called again; true
    // means that it changed something.
    EXPECT_TRUE(InitGraphicVariables(*lion));
    EXPECT_EQ(*lion->StringAt(CAST), "cub");
    EXPECT_EQ(*lion->Vec3At(DIMENSION), Vec3f(2, 1, 1));
    EXPECT_FLOAT_EQ(*lion->FloatAt(SCALE), 1.0f);
    EXPECT_FALSE(InitGraphicVariables(*lion)); // nothing changed

    *lion->StringAt(MORPHSTATE) = "unknown";
    // An unknown state falls back to the first entry, which is a change from the cub.
    EXPECT_TRUE(InitGraphicVariables(*lion));
    EXPECT_EQ(*lion->StringAt(CAST), "lion");

    // An object without any size gets a zero DIMENSION.
    GameObjectPtr plain = Make("cast=rock\n");
    EXPECT_EQ(*plain->Vec3At(DIMENSION), Vec3f(0, 0, 0));
}

TEST_F(GraphicVariablesTest, TexturePagesAndMissingDistanceFile)
{
    Start(kFactors);
    GameObjectPtr paged = Make("cast=zebra\ngraphictexpagecount=3\n");
    const std::string texture = *paged->StringAt(DEFAULTTEXTURE);
    // Three pages allow the endings 0 to 2, and any of them may be chosen; the list must then hold
    // just that one.
    EXPECT_TRUE(texture == "zebra0" || texture == "zebra1" || texture == "zebra2") << texture;
    EXPECT_EQ(*paged->StringListAt(TEXTURELIST), std::vector<std::string>{texture});
    // The index is 0 whichever page was chosen, so it is not the page number.
    EXPECT_EQ(*paged->LongAt(TEXTUREINDEX), 0);

    // Without an index the set-up does not run.
    std::filesystem::remove(folder.Path() / "init" / "distance.ini");
    // Without the rebuild the index would still list the removed file. The half sizes do not
    // depend on the distances and are set all the same.
    index->Rebuild();
    GameObjectPtr box = Make("size=4,4,4\n");
    EXPECT_EQ(*box->Vec3At(DIMENSION), Vec3f(2, 2, 2));
    UseGraphicVariables(nullptr);
    EXPECT_FALSE(InitGraphicVariables(*box));
}
