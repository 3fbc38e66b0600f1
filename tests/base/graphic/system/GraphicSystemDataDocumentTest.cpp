// The level's look in a game document: packed colours, a round trip, and the values a document
// lacks.
#include "TempFolder.h"
#include "base/graphic/effects/MirrorWater.h"
#include "base/graphic/environment/ExteriorAreaImpl.h"
#include "base/graphic/objects/GraphicHooks.h"
#include "base/graphic/system/GraphicSystemData.h"
#include "base/graphic/utilities/PackedColour.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "base/utils/XMLDocument.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
std::vector<std::wstring> g_consoleLines;

void RecordConsoleLine(std::wstring line)
{
    g_consoleLines.push_back(std::move(line));
}

float g_toldWaterLevel = 0.0f;

void TellWaterLevel(float level)
{
    g_toldWaterLevel = level;
}

void ExpectColour(const NiColorA& colour, float r, float g, float b, float a)
{
    EXPECT_NEAR(colour.r, r, 1e-3f);
    EXPECT_NEAR(colour.g, g, 1e-3f);
    EXPECT_NEAR(colour.b, b, 1e-3f);
    EXPECT_FLOAT_EQ(colour.a, a);
}

class GraphicSystemDataDocument : public ::testing::Test
{
protected:
    void TearDown() override
    {
        DeleteSingleton<GraphicSystemData>();
        DeleteSingleton<CExteriorAreaImpl>();
        DeleteSingleton<MirrorWater>();
        DeleteSingleton<TerrainImpl>();
    }
    // A look other than the defaults: desert panorama, sand ground, the sky dome "dusk" of the
    // folder, the sky and horizon colours, a water colour, the mirror switched off.
    static void SetLook(const wchar_t* skydomeFolder, const NiColorA& sky, const NiColorA& horizon,
                        const NiColorA& water)
    {
        CExteriorAreaImpl* exterior = EXTERIORAREA();
        exterior->SetPanoramaTexture(L"desert", L"");
        exterior->SetGroundTexture(L"sand", L"");
        exterior->SetSkydomeTexture(L"dusk", skydomeFolder);
        exterior->m_skyColor = sky;
        exterior->m_horizonColor = horizon;
        GRAPHICSYSTEMDATA()->current.waterColor = water;
        MIRRORWATER()->levelMirrorEnabled = false;
    }
};
} // namespace

TEST(PackedColour, ChannelsAreTruncatedIntoTheirBytes)
{
    struct Case
    {
        NiColorA colour;
        std::uint32_t packed;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {{1.0f, 0.5f, 0.25f, 1.0f}, 0xFFFF7F3Fu},
        {{0.0f, 0.0f, 0.0f, 0.0f}, 0x00000000u},
        // Only the low eight bits of a channel out of range are kept; no number packs as 0.
        {{2.0f, -1.0f, nan, 0.5f}, 0x7FFE0100u},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(PackColor(c.colour), c.packed) << std::hex << c.packed;
    }
    ExpectColour(UnpackColorRGBA(0xFFFF7F3Fu), 1.0f, 0.498f, 0.247f, 1.0f);
    const NiColor rgb = UnpackColorRGB(0x00FF7F3Fu);
    EXPECT_NEAR(rgb.g, 0.498f, 1e-3f);
}

TEST_F(GraphicSystemDataDocument, TheLookComesBackAsSaved)
{
    SetLook(L"skies", NiColorA(1.0f, 0.5f, 0.25f, 0.2f), NiColorA(0.2f, 0.4f, 0.6f, 1.0f),
            NiColorA(0.0f, 0.5f, 1.0f, 1.0f));
    CExteriorAreaImpl* exterior = EXTERIORAREA();
    EXPECT_TRUE(exterior->m_groundTextureExplicit);
    exterior->m_zenithColor = NiColorA(0.6f, 0.4f, 0.2f, 1.0f);
    XMLDocument saved;
    ASSERT_TRUE(GRAPHICSYSTEMDATA()->Save(saved));
    const std::string text = saved.Tree().WriteText();

    TearDown();
    XMLDocument document;
    ASSERT_TRUE(document.OpenText(text));
    MIRRORWATER();
    EXPECT_TRUE(GRAPHICSYSTEMDATA()->Load(document));
    exterior = EXTERIORAREA();
    EXPECT_EQ(exterior->m_panoramaTexture, L"desert");
    EXPECT_EQ(exterior->m_groundTexture, L"sand");
    EXPECT_TRUE(exterior->m_groundTextureExplicit);
    EXPECT_EQ(exterior->m_skydomeScene, L"dusk");
    EXPECT_EQ(exterior->m_skydomeFolder, L"skies");
    // The alpha of a stored colour reads back as 1.
    ExpectColour(exterior->m_skyColor, 1.0f, 0.498f, 0.247f, 1.0f);
    ExpectColour(exterior->m_horizonColor, 0.2f, 0.4f, 0.6f, 1.0f);
    ExpectColour(exterior->m_zenithColor, 0.6f, 0.4f, 0.2f, 1.0f);
    ExpectColour(GRAPHICSYSTEMDATA()->current.waterColor, 0.0f, 0.498f, 1.0f, 1.0f);
    EXPECT_FALSE(MIRRORWATER()->levelMirrorEnabled);
}

TEST_F(GraphicSystemDataDocument, MissingValuesTakeTheirDefaultsOrStay)
{
    struct Case
    {
        const char* what;
        std::string text;
        const wchar_t* panorama;
        const wchar_t* ground;
        const wchar_t* skydome;
        float skyRed;
        float horizonRed;
    };
    const Case cases[] = {
        // Without "extarea" the exterior area keeps its look.
        {"no exterior element", "<watercol.ul>0</watercol.ul>", L"desert", L"sand", L"dusk", 0.9f, 0.1f},
        // An element without its leaves restores the default textures and sky colour; the sky
        // dome and the horizon stay.
        {"an empty exterior element", "<extarea><other.l>1</other.l></extarea>", L"panorama", L"gras", L"dusk", 0.3f,
         0.1f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetLook(L"", NiColorA(0.9f, 0.9f, 0.9f, 1.0f), NiColorA(0.1f, 0.1f, 0.1f, 1.0f),
                NiColorA(0.1f, 0.1f, 0.1f, 1.0f));
        CExteriorAreaImpl* exterior = EXTERIORAREA();
        GraphicSystemData* data = GRAPHICSYSTEMDATA();
        XMLDocument document;
        ASSERT_TRUE(document.OpenText(c.text));
        EXPECT_TRUE(data->Load(document));
        EXPECT_EQ(exterior->m_panoramaTexture, c.panorama);
        EXPECT_EQ(exterior->m_groundTexture, c.ground);
        EXPECT_EQ(exterior->m_skydomeScene, c.skydome);
        EXPECT_NEAR(exterior->m_skyColor.r, c.skyRed, 1e-6f);
        EXPECT_NEAR(exterior->m_horizonColor.r, c.horizonRed, 1e-6f);
        // A missing switch is on.
        EXPECT_TRUE(MIRRORWATER()->levelMirrorEnabled);
        TearDown();
    }
    // No water colour: the default one.
    XMLDocument document;
    ASSERT_TRUE(document.OpenText("<extarea><pantex.st>x</pantex.st></extarea>"));
    GraphicSystemData* data = GRAPHICSYSTEMDATA();
    data->current.waterColor = NiColorA(0.1f, 0.1f, 0.1f, 1.0f);
    EXPECT_TRUE(data->Load(document));
    EXPECT_EQ(data->current.waterColor.r, data->current.defaultWaterColor.r);
    EXPECT_EQ(data->current.waterColor.b, data->current.defaultWaterColor.b);
}

// The level's water height reaches the mirror water's plane and the terrain's water level (which
// the animals, plants and paths read); a document without it, or with no number, gives the default.
TEST_F(GraphicSystemDataDocument, TheWaterHeightBecomesTheTerrainsWaterLevel)
{
    SetLogFolder(testsupport::ProgramLifetimeFolder());
    ErrorImpl* log = ERROR();
    log->consoleEnabled = true;
    log->SetConsoleHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(RecordConsoleLine));
    struct Case
    {
        const char* what;
        float saved; // written by a save; NaN: a damaged document
        bool present;
        float expected;
        int logged;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"a level with water above its ground", 35.5f, true, 35.5f, 0},
        {"a level under the sea", -160.0f, true, -160.0f, 0},
        {"a level without the leaf", 0.0f, false, EnvironmentValues::kDefaultWaterHeight, 0},
        {"a water height that is no number", nan, true, EnvironmentValues::kDefaultWaterHeight, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        g_consoleLines.clear();
        std::string text = "<watercol.ul>0</watercol.ul>";
        if (c.present)
        {
            GRAPHICSYSTEMDATA()->current.waterHeight = c.saved;
            XMLDocument saved;
            ASSERT_TRUE(GRAPHICSYSTEMDATA()->Save(saved));
            text = saved.Tree().WriteText();
            TearDown();
        }
        TERRAIN()->m_WaterLevel = 12345.0f;
        MirrorWater* mirror = MIRRORWATER();
        mirror->waterPoint = NiPoint3(7.0f, 8.0f, 12345.0f);
        XMLDocument document;
        ASSERT_TRUE(document.OpenText(text));
        EXPECT_TRUE(GRAPHICSYSTEMDATA()->Load(document));
        EXPECT_EQ(GRAPHICSYSTEMDATA()->current.waterHeight, c.expected);
        EXPECT_EQ(TERRAIN()->m_WaterLevel, c.expected);
        EXPECT_EQ(mirror->waterPoint.x, 7.0f);
        EXPECT_EQ(mirror->waterPoint.y, 8.0f);
        EXPECT_EQ(mirror->GetWaterLevel(), c.expected);
        // The level plane through (x, y, -height) with the normal up.
        EXPECT_FLOAT_EQ(mirror->clipPlane[3], -c.expected);
        int logged = 0;
        for (const std::wstring& line : g_consoleLines)
        {
            logged += line.find(L"water height of the level is no number") != std::wstring::npos ? 1 : 0;
        }
        EXPECT_EQ(logged, c.logged);
        TearDown();
    }
    log->SetConsoleHook(nullptr);

    // With the program's hook the level goes through the game's terrain layer, which tells the
    // clients of a location service; the terrain is not written here.
    GraphicHooks hooks;
    hooks.setWaterLevel = &TellWaterLevel;
    GraphicHooks::Install(hooks);
    XMLDocument document;
    ASSERT_TRUE(document.OpenText("<waterhl.f>20</waterhl.f>"));
    TERRAIN()->m_WaterLevel = -10000.0f;
    EXPECT_TRUE(GRAPHICSYSTEMDATA()->Load(document));
    GraphicHooks::Reset();
    EXPECT_EQ(g_toldWaterLevel, 20.0f);
    EXPECT_EQ(TERRAIN()->m_WaterLevel, -10000.0f);
}
