// Every generated scene file loads back through the engine's reader with the tree the game
// relies on: node names, triangle counts, the pictures it names (present next to it and
// readable), and faces that look the way their normals say.
#include "TempFolder.h"

#include "engine/collision/NiBoxBV.h"
#include "engine/collision/NiCollisionData.h"
#include "engine/libraries/EngineLibraries.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/images/NiTGAReader.h"
#include "engine/main/scene/NiAlphaProperty.h"
#include "engine/main/scene/NiMaterialProperty.h"
#include "engine/main/scene/NiStencilProperty.h"
#include "engine/main/scene/NiTexturingProperty.h"
#include "engine/main/textures/NiDevImageConverter.h"
#include "engine/main/textures/NiSourceTexture.h"
#include "tools/scenegen/SceneSet.h"
#include "tools/scenegen/SceneWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace
{
struct ShapeExpectation
{
    std::string m_kName;
    std::uint16_t m_usTriangles;
    std::string m_kTexture;
};

struct SceneExpectation
{
    std::string m_kPath; // below the cast folder, without extension
    std::string m_kRoot;
    std::vector<ShapeExpectation> m_kShapes;
};

const std::vector<SceneExpectation>& Expectations()
{
    static const std::vector<SceneExpectation> table = {
        {"ground/groundtile", "groundtile", {{"ground", 32, "ground_grass.tga"}}},
        {"building/kiosk",
         "kiosk",
         {{"walls", 12, "kiosk_wall.tga"}, {"counter", 12, "kiosk_wall.tga"}, {"roof", 6, "kiosk_roof.tga"}}},
        {"building/kiosk_new",
         "kiosk_new",
         {{"walls", 12, "kiosk_new_wall.tga"},
          {"counter", 12, "kiosk_new_wall.tga"},
          {"roof", 6, "kiosk_new_roof.tga"}}},
        {"building/kiosk_used",
         "kiosk_used",
         {{"walls", 12, "kiosk_used_wall.tga"},
          {"counter", 12, "kiosk_used_wall.tga"},
          {"roof", 6, "kiosk_used_roof.tga"}}},
        {"building/kiosk_old",
         "kiosk_old",
         {{"walls", 12, "kiosk_old_wall.tga"},
          {"counter", 12, "kiosk_old_wall.tga"},
          {"roof", 6, "kiosk_old_roof.tga"}}},
        {"special/portal", "portal", {{"frame", 48, "portal_frame.tga"}}},
        {"building/hayloft", "hayloft", {{"walls", 14, "hayloft_boards.tga"}, {"roof", 4, "hayloft_roof.tga"}}},
        {"decoration/parkbench", "parkbench", {{"bench", 72, "parkbench_wood.tga"}}},
        {"plant/oak", "oak", {{"trunk", 12, "oak_bark.tga"}, {"leaves", 8, "oak_leaves.tga"}}},
        {"plant/oak_bare", "oak_bare", {{"trunk", 12, "oak_bark.tga"}, {"twigs", 8, "oak_twigs.tga"}}},
        {"animal/lion", "lion", {{"skin", 72, "lion_tan.tga"}}},
        {"animal/lion_cub", "lion_cub", {{"skin", 72, "lion_cub_fur.tga"}}},
        {"special/dummy", "dummy", {}},
        {"./arrow", "arrow", {{"arrow:0", 18, "arrow_white.tga"}}},
        {"special/path_follow", "path_follow", {{"rider", 12, "path_marker.tga"}, {"watcher", 12, "path_marker.tga"}}},
        {"special/fountain", "fountain", {}},
        {"special/morph_blob", "morph_blob", {{"blob", 168, "blob_skin.tga"}}},
        {"special/scroll_water", "scroll_water", {{"water", 2, "water_ripples.tga"}}},
        {"special/flip_book", "flip_book", {{"sign", 2, "flip_0.tga"}}},
        {"decoration/parkclock",
         "parkclock",
         {{"post", 24, "parkclock_hand.tga"},
          {"face", 12, "parkclock_face.tga"},
          {"hour", 12, "parkclock_hand.tga"},
          {"minute", 12, "parkclock_hand.tga"}}},
        {"special/falling_leaves", "falling_leaves", {{"trunk", 12, "oak_bark.tga"}, {"leaves", 8, "oak_leaves.tga"}}},
        {"special/pebbles", "pebbles", {}},
        {"special/boulder", "boulder", {{"stone", 12, "boulder_stone.tga"}}},
        {"special/dung", "dung", {{"pile", 36, "dung_pile.tga"}}},
        {"special/lod_tower",
         "lod_tower",
         {{"fine", 84, "lod_tower_bricks.tga"},
          {"medium", 36, "lod_tower_bricks.tga"},
          {"coarse", 12, "lod_tower_bricks.tga"}}},
        {"special/segment_plank", "segment_plank", {{"plank", 12, "segment_planks.tga"}}},
        {"waytile/gravel_flat", "gravel_flat", {{"paving", 64, "waytile_gravel.tga"}}},
        {"waytile/gravel_slope", "gravel_slope", {{"paving", 64, "waytile_gravel.tga"}}},
        {"waytile/gravel_edgeinner", "gravel_edgeinner", {{"paving", 64, "waytile_gravel.tga"}}},
        {"waytile/gravel_edgeouter", "gravel_edgeouter", {{"paving", 64, "waytile_gravel.tga"}}},
        {"separator/testfence_j", "testfence_j", {{"post", 12, "testfence_magenta.tga"}}},
        {"separator/testfence_f", "testfence_f", {{"rail", 12, "testfence_magenta.tga"}}},
        {"fence/woodfence_j", "woodfence_j", {{"body", 18, "park_paint.tga"}}},
        {"fence/woodfenceend_j", "woodfenceend_j", {{"body", 18, "park_paint.tga"}}},
        {"fence/woodfence_f", "woodfence_f", {{"body", 36, "park_paint.tga"}}},
        {"fence/woodfence_gate",
         "woodfence_gate",
         {{"leftboards", 72, "park_paint.tga"}, {"rightboards", 72, "park_paint.tga"}}},
        {"decoration/seatbench", "seatbench", {{"body", 48, "park_paint.tga"}}},
        {"decoration/wastebin", "wastebin", {{"body", 36, "park_paint.tga"}}},
        {"decoration/lamps/streetlamp", "streetlamp", {{"body", 42, "park_paint.tga"}}},
        {"decoration/lamps/lantern", "lantern", {{"body", 42, "park_paint.tga"}}},
        {"decoration/statues/lionstatue", "lionstatue", {{"body", 72, "park_paint.tga"}}},
        {"decoration/statues/brokenstatue", "brokenstatue", {{"body", 36, "park_paint.tga"}}},
        {"special/entrance", "entrance", {{"body", 120, "park_paint.tga"}}},
        {"building/toiletblock_new", "toiletblock_new", {{"body", 60, "toiletblock_new_paint.tga"}}},
        {"building/toiletblock_used", "toiletblock_used", {{"body", 60, "toiletblock_used_paint.tga"}}},
        {"building/toiletblock_old", "toiletblock_old", {{"body", 60, "toiletblock_old_paint.tga"}}},
        {"service/food/icecreamstand", "icecreamstand", {{"body", 102, "park_paint.tga"}}},
        {"special/meatfeeder", "meatfeeder", {{"body", 48, "park_paint.tga"}}},
        {"animaldevice/fleshfeeder", "fleshfeeder", {{"body", 48, "park_paint.tga"}}},
        {"fence/stonewall_j", "stonewall_j", {{"body", 24, "park_paint.tga"}}},
        {"fence/stonewall_long", "stonewall_long", {{"body", 48, "park_paint.tga"}}},
        {"fence/stonewall_short", "stonewall_short", {{"body", 48, "park_paint.tga"}}},
        {"service/food/diner", "diner", {{"body", 72, "park_paint.tga"}}},
        {"building/stable", "stable", {{"body", 48, "park_paint.tga"}}},
        {"building/fountain", "fountain", {{"body", 54, "park_paint.tga"}}},
        {"building/coolingunit", "coolingunit", {{"body", 36, "park_paint.tga"}}},
        {"building/heatradiator", "heatradiator", {{"body", 72, "park_paint.tga"}}},
        {"fence/jamblessrail", "jamblessrail", {{"body", 12, "park_paint.tga"}}},
    };
    return table;
}

struct PictureExpectation
{
    std::string m_kPath;
    std::uint32_t m_uiWidth;
    std::uint32_t m_uiHeight;
    bool m_bAlpha;
};

class SceneSetTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterEngineLibraries();
        LibraryLifecycleRegistry::RunInits();
        s_pkFolder = new testsupport::TempFolder;
        SceneWriteReport report;
        std::string error;
        for (const GeneratedScene& scene : BuildSceneSet())
        {
            ASSERT_TRUE(WriteScene(scene, CastFolder(), report, error)) << error;
        }
    }
    static void TearDownTestSuite()
    {
        delete s_pkFolder;
        s_pkFolder = nullptr;
        LibraryLifecycleRegistry::RunShutdowns();
    }
    static std::filesystem::path CastFolder() { return s_pkFolder->Path() / "cast"; }

    static testsupport::TempFolder* s_pkFolder;
};

testsupport::TempFolder* SceneSetTest::s_pkFolder = nullptr;

const char* BaseTextureName(const NiAVObject& object)
{
    auto* texturing = static_cast<NiTexturingProperty*>(object.FindPropertyOfType(NiProperty::TEXTURING));
    if (!texturing || !texturing->GetBaseMap())
    {
        return nullptr;
    }
    auto* texture = NiDynamicCast<NiSourceTexture>(static_cast<NiObject*>(texturing->GetBaseMap()->m_spTexture));
    return texture ? texture->GetFileName() : nullptr;
}

// The picture as the engine's TGA reader takes it.
NiPixelDataPtr ReadPicture(const std::filesystem::path& path)
{
    const std::string bytes = testsupport::ReadFile(path);
    NiTGAReader reader;
    return reader.ReadBuffer(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// Every triangle shape below the object, depth first.
void CollectShapes(NiAVObject* object, std::vector<NiTriShape*>& shapes)
{
    if (auto* shape = NiDynamicCast<NiTriShape>(object))
    {
        shapes.push_back(shape);
    }
    if (auto* node = NiDynamicCast<NiNode>(object))
    {
        for (std::uint32_t i = 0; i < node->GetArrayCount(); ++i)
        {
            if (node->GetAt(i))
            {
                CollectShapes(node->GetAt(i), shapes);
            }
        }
    }
}

// Every vertex position of the named scenes' triangle shapes.
template <class Visit>
void ForEachVertex(const std::vector<GeneratedScene>& scenes, const std::string& name, Visit visit)
{
    for (const GeneratedScene& scene : scenes)
    {
        if (scene.m_kName != name)
        {
            continue;
        }
        std::vector<NiTriShape*> shapes;
        CollectShapes(scene.m_spRoot, shapes);
        for (NiTriShape* shape : shapes)
        {
            const NiGeometryData* data = shape->GetModelData();
            for (std::uint16_t v = 0; v < data->GetVertexCount(); ++v)
            {
                visit(data->GetVertices()[v]);
            }
        }
    }
}
} // namespace

TEST_F(SceneSetTest, EveryFileLoadsBackWithItsTree)
{
    ASSERT_EQ(BuildSceneSet().size(), Expectations().size());
    for (const SceneExpectation& expected : Expectations())
    {
        SCOPED_TRACE(expected.m_kPath);
        const std::filesystem::path path = CastFolder() / (expected.m_kPath + ".nif");
        NiStream stream;
        ASSERT_TRUE(stream.LoadFile(path.string().c_str())) << stream.GetLastErrorMessage();
        EXPECT_EQ(stream.GetFileVersion(), NiStream::CurrentVersion);
        ASSERT_EQ(stream.GetObjectCount(), 1u);
        auto* root = NiDynamicCast<NiNode>(stream.GetObjectAt(0));
        ASSERT_NE(root, nullptr);
        ASSERT_NE(root->GetName(), nullptr);
        EXPECT_STREQ(root->GetName(), expected.m_kRoot.c_str());
        // The game whitens the ambient colour of the root's material after loading.
        EXPECT_NE(root->FindPropertyOfType(NiProperty::MATERIAL), nullptr);

        std::vector<NiTriShape*> shapes;
        CollectShapes(root, shapes);
        ASSERT_EQ(shapes.size(), expected.m_kShapes.size());
        for (std::uint32_t i = 0; i < expected.m_kShapes.size(); ++i)
        {
            const ShapeExpectation& shapeExpected = expected.m_kShapes[i];
            SCOPED_TRACE(shapeExpected.m_kName);
            NiTriShape* shape = shapes[i];
            ASSERT_NE(shape->GetName(), nullptr);
            EXPECT_STREQ(shape->GetName(), shapeExpected.m_kName.c_str());
            EXPECT_EQ(root->FindObjectByName(shapeExpected.m_kName.c_str()), shape);
            EXPECT_EQ(shape->GetTriangleCount(), shapeExpected.m_usTriangles);
            const char* texture = BaseTextureName(*shape);
            ASSERT_NE(texture, nullptr);
            EXPECT_STREQ(texture, shapeExpected.m_kTexture.c_str());
            EXPECT_TRUE(std::filesystem::is_regular_file(path.parent_path() / texture)) << texture;
            EXPECT_GT(shape->GetModelData()->GetBound().m_fRadius, 0.0f);
        }
    }
}

TEST_F(SceneSetTest, PicturesAreReadableAtTheirSizes)
{
    const PictureExpectation pictures[] = {
        {"ground/ground_grass.tga", 64, 64, false}, {"building/kiosk_wall.tga", 64, 64, false},
        {"building/kiosk_roof.tga", 64, 64, false}, {"plant/oak_bark.tga", 32, 32, false},
        {"plant/oak_leaves.tga", 64, 128, true},    {"animal/lion_tan.tga", 64, 64, false},
        {"plant/oak_twigs.tga", 64, 128, true},     {"animal/lion_cub_fur.tga", 64, 64, false},
        {"special/path_marker.tga", 32, 32, false},
    };
    for (const PictureExpectation& picture : pictures)
    {
        SCOPED_TRACE(picture.m_kPath);
        NiPixelDataPtr pixels = ReadPicture(CastFolder() / picture.m_kPath);
        ASSERT_NE(pixels, nullptr);
        EXPECT_EQ(pixels->GetWidth(), picture.m_uiWidth);
        EXPECT_EQ(pixels->GetHeight(), picture.m_uiHeight);
        EXPECT_EQ(pixels->GetPixelFormat() == PixelFormat::STD_RGBA32, picture.m_bAlpha);
    }
}

// The test fence shows one colour only, on every face: a picture of the park finds it by that
// colour alone.
TEST_F(SceneSetTest, TheTestFenceIsOnePlainSaturatedColour)
{
    NiPixelDataPtr pixels = ReadPicture(CastFolder() / "separator/testfence_magenta.tga");
    ASSERT_NE(pixels, nullptr);
    const std::uint32_t stride = pixels->GetPixelStride();
    ASSERT_GE(stride, 3u);
    const std::uint8_t* p = pixels->GetPixels();
    for (std::uint32_t i = 0; i < pixels->GetWidth() * pixels->GetHeight(); ++i)
    {
        const std::uint8_t* pixel = p + stride * i;
        // The reader's byte order puts red and blue either way round; both are full here.
        EXPECT_EQ(pixel[0], 255) << i;
        EXPECT_EQ(pixel[1], 0) << i;
        EXPECT_EQ(pixel[2], 255) << i;
    }
    // The game draws a scene at its own size: the post fills its type's size (20 x 20 x 220) and
    // the rail piece its type's thickness (20) within its height (200), so that both show on a
    // picture of the park, whose cells are 200 wide.
    struct FenceSceneBounds
    {
        const char* name;
        NiPoint3 low;
        NiPoint3 high;
    };
    const FenceSceneBounds bounds[] = {
        {"testfence_j", NiPoint3(-10.0f, -10.0f, 0.0f), NiPoint3(10.0f, 10.0f, 220.0f)},
        {"testfence_f", NiPoint3(-1.0f, -10.0f, 40.0f), NiPoint3(1.0f, 10.0f, 180.0f)},
    };
    for (const FenceSceneBounds& b : bounds)
    {
        SCOPED_TRACE(b.name);
        NiPoint3 low(1e9f, 1e9f, 1e9f);
        NiPoint3 high(-1e9f, -1e9f, -1e9f);
        ForEachVertex(BuildSceneSet(), b.name,
                      [&](const NiPoint3& v)
                      {
                          // The rail piece is a segment: every vertex at one of its two ends.
                          if (std::string(b.name) == "testfence_f")
                          {
                              EXPECT_EQ(std::fabs(v.x), 1.0f);
                          }
                          low = NiPoint3(std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z));
                          high = NiPoint3(std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z));
                      });
        EXPECT_EQ(low, b.low);
        EXPECT_EQ(high, b.high);
    }
}

// The crown is cut out of its cards: alpha test without blending, both faces drawn, and a
// picture that has both kept and dropped pixels.
TEST_F(SceneSetTest, OakLeavesAreAlphaTestedCardsSeenFromBothSides)
{
    NiStream stream;
    ASSERT_TRUE(stream.LoadFile((CastFolder() / "plant/oak.nif").string().c_str()));
    auto* root = NiDynamicCast<NiNode>(stream.GetObjectAt(0));
    ASSERT_NE(root, nullptr);
    NiAVObject* leaves = root->FindObjectByName("leaves");
    ASSERT_NE(leaves, nullptr);
    auto* alpha = static_cast<NiAlphaProperty*>(leaves->FindPropertyOfType(NiProperty::ALPHA));
    ASSERT_NE(alpha, nullptr);
    EXPECT_TRUE(alpha->GetAlphaTesting());
    EXPECT_FALSE(alpha->GetAlphaBlending());
    EXPECT_EQ(alpha->GetTestMode(), NiAlphaProperty::TEST_GREATEREQUAL);
    EXPECT_EQ(alpha->GetTestRef(), 128);
    auto* stencil = static_cast<NiStencilProperty*>(leaves->FindPropertyOfType(NiProperty::STENCIL));
    ASSERT_NE(stencil, nullptr);
    EXPECT_EQ(stencil->GetDrawMode(), NiStencilProperty::DRAW_BOTH);
    // The trunk is solid.
    EXPECT_EQ(root->FindObjectByName("trunk")->FindPropertyOfType(NiProperty::ALPHA), nullptr);

    NiPixelDataPtr pixels = ReadPicture(CastFolder() / "plant/oak_leaves.tga");
    ASSERT_NE(pixels, nullptr);
    ASSERT_EQ(pixels->GetPixelFormat(), PixelFormat::STD_RGBA32);
    std::map<std::uint8_t, int> alphas;
    const std::uint8_t* p = pixels->GetPixels();
    for (std::uint32_t i = 0; i < pixels->GetWidth() * pixels->GetHeight(); ++i)
    {
        ++alphas[p[4 * i + 3]];
    }
    EXPECT_EQ(alphas.size(), 2u);
    EXPECT_GT(alphas[0], 0);
    EXPECT_GT(alphas[255], alphas[0]);
    // The card's corners lie outside the crown.
    EXPECT_EQ(p[3], 0);
}

// Shapes that share a picture share one property object, and the link survives the file.
TEST_F(SceneSetTest, KioskWallsAndCounterShareOneTexturingProperty)
{
    NiStream stream;
    ASSERT_TRUE(stream.LoadFile((CastFolder() / "building/kiosk.nif").string().c_str()));
    auto* root = NiDynamicCast<NiNode>(stream.GetObjectAt(0));
    ASSERT_NE(root, nullptr);
    NiProperty* walls = root->FindObjectByName("walls")->FindPropertyOfType(NiProperty::TEXTURING);
    NiProperty* counter = root->FindObjectByName("counter")->FindPropertyOfType(NiProperty::TEXTURING);
    ASSERT_NE(walls, nullptr);
    EXPECT_EQ(walls, counter);
    EXPECT_NE(root->FindObjectByName("roof")->FindPropertyOfType(NiProperty::TEXTURING), walls);
}

// The building is tested as a box around it all and the counter as a sphere of its own.
TEST_F(SceneSetTest, KioskCarriesCollisionVolumes)
{
    NiStream stream;
    ASSERT_TRUE(stream.LoadFile((CastFolder() / "building/kiosk.nif").string().c_str()));
    auto* root = NiDynamicCast<NiNode>(stream.GetObjectAt(0));
    ASSERT_NE(root, nullptr);
    auto* building = NiDynamicCast<NiCollisionData>(root->GetCollisionObject());
    ASSERT_NE(building, nullptr);
    EXPECT_EQ(building->GetSceneObject(), root);
    EXPECT_EQ(building->GetCollisionMode(), NiCollisionData::USE_ABV);
    ASSERT_NE(building->GetModelABV(), nullptr);
    ASSERT_EQ(building->GetModelABV()->GetType(), NiBoundingVolume::BOX_BV);
    const OrientedBox& box = static_cast<const NiBoxBV*>(building->GetModelABV())->GetBox();
    // Every vertex of the building lies in its box.
    root->UpdateTree(0.0f);
    for (const char* name : {"walls", "counter", "roof"})
    {
        auto* shape = NiDynamicCast<NiTriShape>(root->FindObjectByName(name));
        ASSERT_NE(shape, nullptr) << name;
        const NiGeometryData* data = shape->GetModelData();
        for (std::uint16_t i = 0; i < data->GetVertexCount(); ++i)
        {
            const NiPoint3 d = data->GetVertices()[i] - box.m_kCenter;
            for (int k = 0; k < 3; ++k)
            {
                EXPECT_LE(std::fabs(d * box.m_akAxis[k]), box.m_afExtent[k] + 1e-4f) << name;
            }
        }
    }
    auto* counter = NiDynamicCast<NiCollisionData>(root->FindObjectByName("counter")->GetCollisionObject());
    ASSERT_NE(counter, nullptr);
    ASSERT_NE(counter->GetModelABV(), nullptr);
    EXPECT_EQ(counter->GetModelABV()->GetType(), NiBoundingVolume::SPHERE_BV);
}

// A face wound the wrong way would be culled from the outside; every triangle's winding must
// agree with the normals stored at its corners.
TEST_F(SceneSetTest, TriangleWindingsAgreeWithTheirNormals)
{
    for (const GeneratedScene& scene : BuildSceneSet())
    {
        std::vector<NiTriShape*> shapes;
        CollectShapes(scene.m_spRoot, shapes);
        for (NiTriShape* shape : shapes)
        {
            SCOPED_TRACE(scene.m_kName + "/" + shape->GetName());
            auto* data = static_cast<NiTriShapeData*>(shape->GetModelData());
            const NiPoint3* positions = data->GetVertices();
            const NiPoint3* normals = data->GetNormals();
            ASSERT_NE(normals, nullptr);
            for (std::uint16_t t = 0; t < data->GetTriangleCount(); ++t)
            {
                std::uint16_t a = 0, b = 0, d = 0;
                data->GetTriangleIndices(t, a, b, d);
                const NiPoint3 face = (positions[b] - positions[a]).Cross(positions[d] - positions[a]);
                EXPECT_GT(face.SqrLength(), 0.0f) << "triangle " << t << " is degenerate";
                for (std::uint16_t corner : {a, b, d})
                {
                    EXPECT_GT(face * normals[corner], 0.0f) << "triangle " << t;
                }
            }
        }
    }
}

// The sizes are the bundled types' sizes in world units, as the game draws a model unscaled:
// the kiosk's 400 x 400 x 350, the portal's 200 x 40 x 300, the oak's 600 x 600 x 1400, the
// lion's 220 x 80 x 120, all standing on the ground at z = 0.
TEST_F(SceneSetTest, ScenesFitTheirTypesFootprints)
{
    struct Extent
    {
        std::string m_kName;
        float m_fSizeX, m_fSizeY, m_fSizeZ;
    };
    const Extent extents[] = {{"groundtile", 4.0f, 4.0f, 0.0f},
                              {"kiosk", 400.0f, 400.0f, 350.0f},
                              {"kiosk_old", 400.0f, 400.0f, 350.0f},
                              {"portal", 200.0f, 40.0f, 300.0f},
                              {"hayloft", 1600.0f, 1000.0f, 600.0f},
                              {"oak", 600.0f, 600.0f, 1400.0f},
                              {"oak_bare", 600.0f, 600.0f, 1400.0f},
                              {"lion", 220.0f, 80.0f, 120.0f},
                              {"lion_cub", 220.0f, 80.0f, 120.0f},
                              // One cell of 200, raised by one plateau step of 100 where sloped,
                              // the paving 3 above the ground.
                              {"gravel_flat", 200.0f, 200.0f, 3.0f},
                              {"gravel_slope", 200.0f, 200.0f, 103.0f},
                              {"gravel_edgeinner", 200.0f, 200.0f, 103.0f},
                              {"gravel_edgeouter", 200.0f, 200.0f, 103.0f}};
    const std::vector<GeneratedScene> scenes = BuildSceneSet();
    for (const Extent& extent : extents)
    {
        SCOPED_TRACE(extent.m_kName);
        NiPoint3 lo(1e9f, 1e9f, 1e9f);
        NiPoint3 hi(-1e9f, -1e9f, -1e9f);
        ForEachVertex(scenes, extent.m_kName,
                      [&lo, &hi](const NiPoint3& p)
                      {
                          lo = NiPoint3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
                          hi = NiPoint3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
                      });
        EXPECT_NEAR(hi.x - lo.x, extent.m_fSizeX, 1e-4f);
        EXPECT_NEAR(hi.y - lo.y, extent.m_fSizeY, 1e-4f);
        EXPECT_NEAR(hi.z - lo.z, extent.m_fSizeZ, 1e-4f);
        EXPECT_NEAR(lo.z, 0.0f, 1e-6f);
    }
}

// With the full image converter the game installs, every texture of a loaded scene finds and
// reads its picture next to the scene file.
TEST_F(SceneSetTest, LoadedTexturesReadTheirPicturesThroughTheConverter)
{
    NiPointer<NiImageConverter> previous = NiImageConverter::GetImageConverter();
    NiImageConverter::SetImageConverter(new NiDevImageConverter);
    for (const SceneExpectation& expected : Expectations())
    {
        SCOPED_TRACE(expected.m_kPath);
        NiStream stream;
        ASSERT_TRUE(stream.LoadFile((CastFolder() / (expected.m_kPath + ".nif")).string().c_str()));
        std::vector<NiTriShape*> shapes;
        CollectShapes(static_cast<NiAVObject*>(stream.GetObjectAt(0)), shapes);
        for (NiTriShape* shape : shapes)
        {
            auto* texturing = static_cast<NiTexturingProperty*>(shape->FindPropertyOfType(NiProperty::TEXTURING));
            ASSERT_NE(texturing, nullptr);
            auto* texture =
                NiDynamicCast<NiSourceTexture>(static_cast<NiObject*>(texturing->GetBaseMap()->m_spTexture));
            ASSERT_NE(texture, nullptr);
            texture->LoadPixelDataFromFile();
            ASSERT_NE(texture->GetSourcePixelData(), nullptr) << texture->GetPlatformFileName();
            EXPECT_GE(texture->GetWidth(), 32u);
        }
    }
    NiImageConverter::SetImageConverter(previous);
}

// The rider goes round its closed ring at constant speed, facing along it, and the watcher in
// the middle keeps its X axis on the rider.
TEST_F(SceneSetTest, PathFollowerRidesItsRingAndIsWatched)
{
    NiStream stream;
    ASSERT_TRUE(stream.LoadFile((CastFolder() / "special/path_follow.nif").string().c_str()));
    auto* root = NiDynamicCast<NiNode>(stream.GetObjectAt(0));
    ASSERT_NE(root, nullptr);
    NiAVObject* rider = root->FindObjectByName("rider");
    NiAVObject* watcher = root->FindObjectByName("watcher");
    ASSERT_NE(rider, nullptr);
    ASSERT_NE(watcher, nullptr);
    NiTimeController::ActivateSubtree(root, 0.0f);

    std::vector<NiPoint3> positions;
    for (int step = 0; step <= 16; ++step)
    {
        const float time = 0.5f * static_cast<float>(step);
        root->UpdateTree(time);
        // The look-at runs before the path has moved the rider in the same update.
        root->UpdateTree(time);
        const NiPoint3 at = rider->GetWorldTranslate();
        positions.push_back(at);
        EXPECT_NEAR(std::sqrt(at.x * at.x + at.y * at.y), 6.0f, 0.05f) << time;
        EXPECT_NEAR(at.z, 1.0f, 1e-3f);
        // Nose first: the rider's X axis runs along the ring, across the radius.
        EXPECT_NEAR(rider->GetWorldRotate().GetColumn(0) * NiPoint3(at.x, at.y, 0.0f), 0.0f, 0.05f) << time;
        NiPoint3 towards = at - watcher->GetWorldTranslate();
        towards = towards * (1.0f / towards.Length());
        EXPECT_NEAR(watcher->GetWorldRotate().GetColumn(0) * towards, 1.0f, 1e-3f) << time;
    }
    // A lap takes eight seconds, and equal times cover equal distances.
    EXPECT_NEAR((positions.back() - positions.front()).Length(), 0.0f, 1e-3f);
    const float first = (positions[1] - positions[0]).Length();
    for (std::size_t i = 1; i + 1 < positions.size(); ++i)
    {
        EXPECT_NEAR((positions[i + 1] - positions[i]).Length(), first, 0.02f * first) << i;
    }
}

// The boulder's stone carries normal, binormal and tangent sets at right angles to each other,
// and its picture has the normal, height and dynamic pictures beside it.
TEST_F(SceneSetTest, BoulderCarriesTangentsAndTextureCompanions)
{
    NiStream stream;
    ASSERT_TRUE(stream.LoadFile((CastFolder() / "special/boulder.nif").string().c_str()));
    auto* root = NiDynamicCast<NiNode>(stream.GetObjectAt(0));
    ASSERT_NE(root, nullptr);
    auto* stone = NiDynamicCast<NiTriShape>(root->FindObjectByName("stone"));
    ASSERT_NE(stone, nullptr);
    const NiGeometryData* data = stone->GetModelData();
    ASSERT_NE(data->GetNormalSetBits(), 0);
    const std::uint16_t count = data->GetVertexCount();
    const NiPoint3* normals = data->GetNormals();
    ASSERT_NE(normals, nullptr);
    for (std::uint16_t i = 0; i < count; ++i)
    {
        const NiPoint3& n = normals[i];
        const NiPoint3& b = normals[count + i];
        const NiPoint3& t = normals[2 * count + i];
        EXPECT_NEAR(t * t, 1.0f, 1e-4f) << i;
        EXPECT_NEAR(b * b, 1.0f, 1e-4f) << i;
        EXPECT_NEAR(n * t, 0.0f, 1e-4f) << i;
        EXPECT_NEAR(n * b, 0.0f, 1e-4f) << i;
        EXPECT_NEAR(t * b, 0.0f, 1e-4f) << i;
    }
    // Per channel of each picture: the smallest and largest value and the mean.
    struct Channels
    {
        int low[4] = {255, 255, 255, 255};
        int high[4] = {0, 0, 0, 0};
        double mean[4] = {0, 0, 0, 0};
    };
    auto measure = [&](const char* picture, const PixelFormat& format)
    {
        Channels channels;
        NiPixelDataPtr pixels = ReadPicture(CastFolder() / "special" / picture);
        EXPECT_NE(pixels, nullptr) << picture;
        if (!pixels)
        {
            return channels;
        }
        EXPECT_EQ(pixels->GetWidth(), 32u) << picture;
        EXPECT_EQ(pixels->GetPixelFormat(), format) << picture;
        const std::uint32_t size = format == PixelFormat::STD_RGBA32 ? 4 : 3;
        for (std::uint32_t i = 0; i < 32 * 32; ++i)
        {
            for (std::uint32_t c = 0; c < size; ++c)
            {
                const int value = pixels->GetPixels()[size * i + c];
                channels.low[c] = std::min(channels.low[c], value);
                channels.high[c] = std::max(channels.high[c], value);
                channels.mean[c] += value / 1024.0;
            }
        }
        return channels;
    };
    // Normals lean both ways round a mostly outward direction.
    const Channels normalMap = measure("boulder_stone_n.tga", PixelFormat::STD_RGB24);
    EXPECT_LT(normalMap.low[0], 110);
    EXPECT_GT(normalMap.high[0], 145);
    EXPECT_GT(normalMap.mean[2], 200.0);
    // Heights span much of the byte range.
    const Channels heights = measure("boulder_stone_h.tga", PixelFormat::STD_RGB24);
    EXPECT_GT(heights.high[0] - heights.low[0], 100);
    // The moss covers the hollows only: both see-through and well covered pixels.
    const Channels moss = measure("boulder_stone_dyn.tga", PixelFormat::STD_RGBA32);
    EXPECT_EQ(moss.low[3], 0);
    EXPECT_GT(moss.high[3], 160);
}

// The way system turns a tile clockwise by quarter turns and lowers some shapes by one step, taking
// each shape as drawn for turn 0 with the cell's own grid point at (-x, -y), the next column at
// +x and the next row at +y: a slope rises towards the next column, an outer edge raises the
// far corner, an inner edge lowers the next column's corner.
TEST_F(SceneSetTest, WayTilesRiseWhereTheWaySystemTurnsThem)
{
    struct Shape
    {
        const char* m_pcName;
        float m_afCorner[4]; // rise at the own, the next column's, the next row's and the far corner
    };
    const Shape shapes[] = {{"gravel_flat", {0, 0, 0, 0}},
                            {"gravel_slope", {0, 100, 0, 100}},
                            {"gravel_edgeinner", {100, 0, 100, 100}},
                            {"gravel_edgeouter", {0, 0, 0, 100}}};
    const std::vector<GeneratedScene> scenes = BuildSceneSet();
    for (const Shape& shape : shapes)
    {
        SCOPED_TRACE(shape.m_pcName);
        float top[4] = {-1e9f, -1e9f, -1e9f, -1e9f};
        ForEachVertex(scenes, shape.m_pcName,
                      [&top](const NiPoint3& p)
                      {
                          if (std::fabs(std::fabs(p.x) - 100.0f) < 1e-3f && std::fabs(std::fabs(p.y) - 100.0f) < 1e-3f)
                          {
                              const int corner = (p.x > 0 ? 1 : 0) + (p.y > 0 ? 2 : 0);
                              top[corner] = std::max(top[corner], p.z);
                          }
                      });
        for (int corner = 0; corner < 4; ++corner)
        {
            EXPECT_NEAR(top[corner], shape.m_afCorner[corner] + 3.0f, 1e-3f) << "corner " << corner;
        }
    }
}
