// The scene renderer on a scene file written by the test: the picture it writes shows the shape
// from the camera it was given, on the background colour.
#include "TempFolder.h"

#include "engine/libraries/EngineLibraries.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/geometry/NiTriShapeData.h"
#include "engine/main/images/NiPNGReader.h"
#include "engine/main/images/NiPixelData.h"
#include "engine/main/scene/NiNode.h"
#include "engine/main/scene/NiStencilProperty.h"
#include "engine/main/scene/NiVertexColorProperty.h"
#include "platform/d3d9/D3D9Hooks.h"
#include "tools/scenerender/SceneRender.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <vector>

namespace
{
// Registers the engine's libraries once for the whole suite, since the scene has to be both saved
// and loaded through them, and checks for a usable graphics device before each test.
class SceneRenderTest : public ::testing::Test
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
        // The last argument 0 keeps a driver already chosen in the environment. It has to be set
        // before the device check below, which is the first step here that may need it.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        const char* reason = "";
        if (!d3d9::CanCreateDevice(&reason))
        {
            // A skip raised in SetUp also keeps the test body from running, so no test tries to
            // render without a device.
            GTEST_SKIP() << "no OpenGL 3.3 core context in this environment: " << reason;
        }
    }

    // A red square of side 2 in the x-y plane at the origin, unlit, both faces drawn.
    std::string WriteSquareScene()
    {
        // The corners run top left, top right, bottom left, bottom right. The triangles 0-1-2 and
        // 2-1-3 share the diagonal 1-2 and wind the same way round.
        auto* positions = new NiPoint3[4]{{-1, 1, 0}, {1, 1, 0}, {-1, -1, 0}, {1, -1, 0}};
        const NiColorA red(1, 0, 0, 1);
        auto* colors = new NiColorA[4]{red, red, red, red};
        auto* triangles = new std::uint16_t[6]{0, 1, 2, 2, 1, 3};
        NiPointer<NiNode> root = new NiNode;
        auto* shape = new NiTriShape(new NiTriShapeData(4, positions, nullptr, colors, nullptr, 0, 0, 2, triangles));
        auto* unlit = new NiVertexColorProperty;
        // The vertex colours act as the emitted light and nothing else contributes, so the red can
        // be compared exactly as 0xFF0000 although the scene has no lights.
        unlit->SetSourceMode(NiVertexColorProperty::SOURCE_EMISSIVE);
        unlit->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
        root->AttachProperty(unlit);
        auto* stencil = new NiStencilProperty;
        // With both faces drawn, the result doesn't depend on which way the triangles wind as seen
        // from the camera.
        stencil->SetDrawMode(NiStencilProperty::DRAW_BOTH);
        root->AttachProperty(stencil);
        root->AttachChild(shape);
        NiStream stream;
        stream.InsertTopObject(root);
        const std::string path = (m_kFolder.Path() / "square.nif").string();
        EXPECT_TRUE(stream.SaveFile(path.c_str()));
        return path;
    }

    // The pixel (0xRRGGBB) of a PNG written by the renderer.
    static std::uint32_t PixelOf(const NiPixelData& picture, std::uint32_t x, std::uint32_t y)
    {
        // The stride comes from the picture, so three and four bytes a pixel both work; a fourth
        // byte is ignored. Rows are taken as packed.
        const std::uint32_t bytes = picture.GetPixelStride();
        const std::uint8_t* texel =
            picture.GetPixels(0) + (static_cast<std::size_t>(y) * picture.GetWidth(0) + x) * bytes;
        return (static_cast<std::uint32_t>(texel[0]) << 16) | (static_cast<std::uint32_t>(texel[1]) << 8) | texel[2];
    }

    // Each test gets a fixture object of its own, and with it a folder of its own, so the tests
    // can reuse file names.
    testsupport::TempFolder m_kFolder;
};
} // namespace

// Both cameras stand at z = -5 and look along +z. From x = 0 the square covers the centre but not
// the corner; from x = 20 its span of -1 to 1 lies outside the view, so both samples show the
// background.
TEST_F(SceneRenderTest, ThePictureShowsTheSceneFromTheGivenCamera)
{
    const std::string scene = WriteSquareScene();
    const struct
    {
        const char* name;
        NiPoint3 eye;
        std::uint32_t centre;
        std::uint32_t corner;
    } cases[] = {{"facing the square", {0, 0, -5}, 0xFF0000, 0x102030},
                 {"looking past it", {20, 0, -5}, 0x102030, 0x102030}};
    for (const auto& c : cases)
    {
        SceneRenderOptions options;
        options.m_uiWidth = 64;
        options.m_uiHeight = 48;
        options.m_bHasEye = true;
        options.m_kEye = c.eye;
        options.m_bHasTarget = true;
        // The target moves along with the eye, so the cases differ in position only, not in
        // direction.
        options.m_kTarget = c.eye + NiPoint3(0, 0, 1);
        // The view runs along z, so up must not be parallel to z, or the camera would have no
        // defined roll.
        options.m_kUp = NiPoint3(0, 1, 0);
        options.m_uiBackground = 0x102030;
        const std::string picture = (m_kFolder.Path() / "square.png").string();
        std::string error;
        ASSERT_TRUE(RenderSceneFile(scene, picture, options, error)) << c.name << ": " << error;

        std::ifstream file(picture, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // A PNG begins with an 8-byte signature, so anything no longer than that holds no picture.
        ASSERT_GT(bytes.size(), 8u) << c.name;
        NiPNGReader reader;
        NiPointer<NiPixelData> image =
            reader.ReadBuffer(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        ASSERT_NE(image, nullptr) << c.name;
        ASSERT_EQ(image->GetWidth(0), 64u);
        ASSERT_EQ(image->GetHeight(0), 48u);
        EXPECT_EQ(PixelOf(*image, 32, 24), c.centre) << c.name;
        EXPECT_EQ(PixelOf(*image, 1, 1), c.corner) << c.name;
    }
}

// Two failures from different stages: a scene file that doesn't exist, whose name must appear in
// the message, and a camera that can't be set up.
TEST_F(SceneRenderTest, FailuresSayWhy)
{
    std::string error;
    SceneRenderOptions options;
    EXPECT_FALSE(RenderSceneFile((m_kFolder.Path() / "missing.nif").string(), (m_kFolder.Path() / "x.png").string(),
                                 options, error));
    EXPECT_NE(error.find("missing.nif"), std::string::npos) << error;
    // The scene has to exist this time, so that the camera is the only thing left to fail.
    const std::string scene = WriteSquareScene();
    options.m_bHasEye = true;
    options.m_kEye = NiPoint3(0, 0, -5);
    options.m_bHasTarget = true;
    // The target equals the eye, which leaves no viewing direction.
    options.m_kTarget = NiPoint3(0, 0, -5);
    EXPECT_FALSE(RenderSceneFile(scene, (m_kFolder.Path() / "x.png").string(), options, error));
    EXPECT_NE(error.find("camera"), std::string::npos) << error;
}
