// The park's generated fence and visitor drawn headless and read back: a stretch of the wooden
// fence (two posts, a rail piece stretched between them as the game stretches it, and the gate)
// and a visitor beside it, seen from the side; their colours show where they stand and the sky
// between them stays the background.
#include "TempFolder.h"

#include "engine/libraries/EngineLibraries.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/images/NiPNGReader.h"
#include "engine/main/images/NiPixelData.h"
#include "platform/d3d9/D3D9Hooks.h"
#include "tools/scenegen/HumanActor.h"
#include "tools/scenegen/ParkModels.h"
#include "tools/scenegen/SceneWriter.h"
#include "tools/scenerender/SceneRender.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <vector>

namespace
{
class ParkModelsRenderTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterEngineLibraries();
        LibraryLifecycleRegistry::RunInits();
    }
    static void TearDownTestSuite() { LibraryLifecycleRegistry::RunShutdowns(); }
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        const char* reason = "";
        if (!d3d9::CanCreateDevice(&reason))
        {
            GTEST_SKIP() << "no OpenGL 3.3 core context in this environment: " << reason;
        }
    }

    // Writes the scene's pictures into the park folder and hands back its root placed at `at`.
    NiNodePtr Place(GeneratedScene scene, const NiPoint3& at)
    {
        scene.m_kFolder = "park";
        SceneWriteReport report;
        std::string error;
        EXPECT_TRUE(WriteScene(scene, m_kFolder.Path(), report, error)) << error;
        scene.m_spRoot->SetTranslate(at);
        return scene.m_spRoot;
    }

    testsupport::TempFolder m_kFolder;
};

GeneratedScene ParkScene(void (*add)(std::vector<GeneratedScene>&), const std::string& name)
{
    std::vector<GeneratedScene> scenes;
    add(scenes);
    for (GeneratedScene& scene : scenes)
    {
        if (scene.m_kName == name)
        {
            return scene;
        }
    }
    ADD_FAILURE() << name;
    return {};
}

// The rail piece's ends stretched to the posts' centres at `fromX` and `toX`.
void StretchRails(GeneratedScene& rails, float fromX, float toX)
{
    auto* shape = NiDynamicCast<NiTriShape>(rails.m_spRoot->FindObjectByName("body"));
    ASSERT_NE(shape, nullptr);
    NiGeometryData* data = shape->GetModelData();
    for (std::uint16_t v = 0; v < data->GetVertexCount(); ++v)
    {
        NiPoint3& p = data->GetVertices()[v];
        p.x = (p.x + 1.0f) * 0.5f * (toX - fromX) + fromX;
    }
    BoundSphere bound;
    bound.Set(NiPoint3((fromX + toX) * 0.5f, 0.0f, 110.0f), (toX - fromX) * 0.5f + 80.0f);
    data->SetBound(bound);
}

struct ParkRgb
{
    int r, g, b;
};

ParkRgb ParkPixelAt(const NiPixelData& picture, std::uint32_t x, std::uint32_t y)
{
    const std::uint8_t* texel =
        picture.GetPixels(0) + (static_cast<std::size_t>(y) * picture.GetWidth(0) + x) * picture.GetPixelStride();
    return {texel[0], texel[1], texel[2]};
}

// Whether any pixel within two of (x, y) passes.
bool ParkPixelNear(const NiPixelData& picture, int x, int y, const std::function<bool(const ParkRgb&)>& test)
{
    for (int dy = -2; dy <= 2; ++dy)
    {
        for (int dx = -2; dx <= 2; ++dx)
        {
            if (test(ParkPixelAt(picture, static_cast<std::uint32_t>(x + dx), static_cast<std::uint32_t>(y + dy))))
            {
                return true;
            }
        }
    }
    return false;
}
} // namespace

TEST_F(ParkModelsRenderTest, TheFenceAndAVisitorAreDrawnWhereTheyStand)
{
    // Along x: a post at -300, rails to a post at -100, the gate from -100 to 100, a visitor at
    // 200 facing +x.
    GeneratedScene rails = ParkScene(&AddWoodFenceScenes, "woodfence_f");
    StretchRails(rails, -300.0f, -100.0f);
    NiNodePtr park = new NiNode;
    park->SetName("park");
    park->AttachChild(Place(ParkScene(&AddWoodFenceScenes, "woodfence_j"), NiPoint3(-300.0f, 0.0f, 0.0f)));
    park->AttachChild(Place(ParkScene(&AddWoodFenceScenes, "woodfence_j"), NiPoint3(-100.0f, 0.0f, 0.0f)));
    park->AttachChild(Place(rails, NiPoint3(0.0f, 0.0f, 0.0f)));
    park->AttachChild(Place(ParkScene(&AddWoodFenceScenes, "woodfence_gate"), NiPoint3(0.0f, 0.0f, 0.0f)));
    park->AttachChild(Place(BuildHumanFigure(HumanLooks().front()), NiPoint3(200.0f, 0.0f, 0.0f)));
    const std::string scenePath = (m_kFolder.Path() / "park" / "park.nif").string();
    {
        NiStream stream;
        stream.InsertTopObject(park);
        ASSERT_TRUE(stream.SaveFile(scenePath.c_str()));
    }

    // From the side (-y), level with the middle rail: 0.3464 pixels a unit at the fence.
    SceneRenderOptions options;
    options.m_uiWidth = 320;
    options.m_uiHeight = 240;
    options.m_bHasEye = true;
    options.m_kEye = NiPoint3(0.0f, -600.0f, 110.0f);
    options.m_bHasTarget = true;
    options.m_kTarget = NiPoint3(0.0f, 0.0f, 110.0f);
    options.m_uiBackground = 0x102030;
    const std::string picturePath = (m_kFolder.Path() / "park.png").string();
    std::string error;
    ASSERT_TRUE(RenderSceneFile(scenePath, picturePath, options, error)) << error;
    std::ifstream file(picturePath, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    NiPNGReader reader;
    NiPointer<NiPixelData> image = reader.ReadBuffer(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    ASSERT_NE(image, nullptr);

    const auto screenX = [](float x) { return static_cast<int>(160.0f + x * 0.3464f); };
    const auto screenY = [](float z) { return static_cast<int>(120.0f - (z - 110.0f) * 0.3464f); };
    const auto wood = [](const ParkRgb& p) { return p.r > p.g && p.g > p.b && p.r - p.b > 40; };
    const auto shirt = [](const ParkRgb& p) { return p.r > 80 && p.r > 2 * p.g && p.r > 2 * p.b; };
    const auto background = [](const ParkRgb& p) { return p.r == 0x10 && p.g == 0x20 && p.b == 0x30; };
    EXPECT_TRUE(ParkPixelNear(*image, screenX(-100.0f), screenY(150.0f), wood)) << "the post at -100";
    EXPECT_TRUE(ParkPixelNear(*image, screenX(-200.0f), screenY(110.0f), wood)) << "the middle rail";
    EXPECT_TRUE(ParkPixelNear(*image, screenX(-50.0f), screenY(102.0f), wood)) << "the gate's middle board";
    EXPECT_TRUE(ParkPixelNear(*image, screenX(200.0f), screenY(130.0f), shirt)) << "the visitor's shirt";
    // Between the rails, above the fence and beyond the visitor the background shows.
    EXPECT_TRUE(background(
        ParkPixelAt(*image, static_cast<std::uint32_t>(screenX(-200.0f)), static_cast<std::uint32_t>(screenY(80.0f)))));
    EXPECT_TRUE(background(ParkPixelAt(*image, static_cast<std::uint32_t>(screenX(-200.0f)),
                                       static_cast<std::uint32_t>(screenY(260.0f)))));
    EXPECT_TRUE(background(
        ParkPixelAt(*image, static_cast<std::uint32_t>(screenX(350.0f)), static_cast<std::uint32_t>(screenY(130.0f)))));
}
