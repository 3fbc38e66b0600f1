// The ground surface table against real graphic data: every surface needs its colour and "_n"
// texture to start, normal maps fall back to the fallback surface's colour texture, and a second
// start gives back the textures of the first table.
#include "GraphicDataFixture.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/graphic/data/GroundSurfaceManager.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "tools/scenegen/TgaFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::wstring> g_groundDebug;

void RecordGroundDebug(std::wstring line)
{
    g_groundDebug.push_back(std::move(line));
}

bool GroundDebugHas(const std::wstring& text)
{
    for (const std::wstring& line : g_groundDebug)
    {
        if (line.find(text) != std::wstring::npos)
        {
            return true;
        }
    }
    return false;
}

class GroundSurfaceTexturesTest : public GraphicDataFixture
{
protected:
    void SetUp() override
    {
        GraphicDataFixture::SetUp();
        ERROR()->debugEnabled = true;
        ERROR()->SetDebugHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(RecordGroundDebug));
        g_groundDebug.clear();
        GameObjectHooks objects;
        AddDataStoreHooks(objects);
        GameObjectHooks::Install(objects);
        Write("init/datatypes.ini", "surface01 = string\nsurface02 = string\nsurface03 = string\n"
                                    "singlerocksurface = string\nsnowsurface = string\ndefaultsurface = string\n"
                                    "normalsurface = string\nusenormalsurface = bool\n");
        // Colour textures for every surface, normal maps for all but sand.
        const RgbaImage image(4, 4, false);
        const std::vector<std::uint8_t> tga = EncodeTga(image);
        std::vector<std::pair<std::wstring, std::wstring>> labels;
        for (const char* name : {"grass", "grass_n", "earth", "earth_n", "sand"})
        {
            Write(std::string("cast1/ground/") + name + ".tga", std::string(tga.begin(), tga.end()));
            labels.emplace_back(L"ground", std::wstring(name, name + std::char_traits<char>::length(name)));
        }
        WriteLabels(labels);
        Start(false);
    }
    void TearDown() override
    {
        DeleteSingleton<GroundSurfaceManager>();
        DeleteSingleton<DataImpl>();
        GameObjectHooks::Reset();
        ERROR()->SetDebugHook(nullptr);
        ERROR()->debugEnabled = false;
        g_groundDebug.clear();
        GraphicDataFixture::TearDown();
    }

    // The settings of the table; a fresh data store reads them.
    void Settings(const std::string& text)
    {
        Write("init/groundsurfacemanager.ini", text);
        DeleteSingleton<DataImpl>();
        DataImpl* store = DATA();
        store->SetProgramFolder(temp.ProgramPath());
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        ASSERT_TRUE(store->Init());
    }
};
} // namespace

TEST_F(GroundSurfaceTexturesTest, NormalMapsFallBackAndAMissingOneStopsTheStart)
{
    GraphicData* data = GRAPHICDATA();
    GroundSurfaceManager* table = GROUNDSURFACEMANAGER();

    // Without normal maps in use a missing "_n" texture still stops the start.
    Settings("surface01 = grass\nsurface02 = earth\nsurface03 = sand\nnormalsurface = grass\nusenormalsurface = 0\n");
    EXPECT_FALSE(table->Initialize(L"ground"));
    EXPECT_TRUE(GroundDebugHas(L"Could not read ground/sand_n"));
    for (std::uint32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(table->GetSurfaceNormalTexture(i), nullptr) << i;
    }

    Settings("surface01 = grass\nsurface02 = earth\nsurface03 = sand\nnormalsurface = grass\nusenormalsurface = 1\n");
    EXPECT_FALSE(table->Initialize(L"ground"));
    ASSERT_EQ(table->GetSurfaceCount(), 3u);
    NiTexture* grass = table->GetSurfaceTexture(0);
    ASSERT_NE(grass, nullptr);
    EXPECT_NE(table->GetSurfaceTexture(2), nullptr);
    EXPECT_EQ(table->GetSurfaceTexture(3), nullptr);
    // Own normal map first; else the fallback surface's colour texture (not its "_n").
    EXPECT_EQ(table->GetSurfaceNormalTexture(1), data->FindEntry(L"earth_n", L"ground")->texture);
    EXPECT_EQ(table->GetSurfaceNormalTexture(2), grass);
    EXPECT_NE(table->GetSurfaceNormalTexture(2), table->GetSurfaceNormalTexture(0));
    EXPECT_EQ(table->GetSurfaceNormalTexture(3), nullptr);
}

TEST_F(GroundSurfaceTexturesTest, ASecondStartGivesBackTheFirstTablesTextures)
{
    GraphicData* data = GRAPHICDATA();
    GroundSurfaceManager* table = GROUNDSURFACEMANAGER();
    Settings("surface01 = grass\nsurface02 = earth\n");
    ASSERT_TRUE(table->Initialize(L"ground"));
    EXPECT_TRUE(data->IsResourceLoaded(L"earth", L"ground"));
    EXPECT_TRUE(data->IsResourceLoaded(L"earth_n", L"ground"));
    // Kinds 1 to 3 blend from white to their colour once started.
    EXPECT_EQ(table->GetOverlayColors(kGroundOverlayLockedArea).first, NiColorA(1.0f, 1.0f, 1.0f, 1.0f));

    Settings("surface01 = grass\n");
    ASSERT_TRUE(table->Initialize(L"ground"));
    EXPECT_EQ(table->GetSurfaceCount(), 1u);
    EXPECT_FALSE(data->IsResourceLoaded(L"earth", L"ground"));
    EXPECT_FALSE(data->IsResourceLoaded(L"earth_n", L"ground"));
    EXPECT_TRUE(data->IsResourceLoaded(L"grass", L"ground")) << "one use for the table that holds it";
    table->ReleaseSurfaces();
    EXPECT_FALSE(data->IsResourceLoaded(L"grass", L"ground"));
}
