// The build option detail panel: ShowForItem for an item of 12 variants (each with its
// attractiveness bar) whose object fills every indication group, once the pools have grown; and
// what 10,000 hovers allocate, with the pool blocks and attractiveness copies they leave and the
// blocks of the GUI's texel rectangle and quad record pools (the same as after the first hover when
// nothing piles up: each hover's picture copies give their records back when they go).
#include "RecordingRenderer.h"
#include "TempFolder.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/NeedCodes.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/graphic/data/GraphicData.h"
#include "base/graphic/focus/IndicationSystem.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/gui/components/Container.h"
#include "base/gui/components/Manager.h"
#include "base/gui/core/GuiApplication.h"
#include "base/gui/drawing/GuiSpriteTransformPool.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/BenchScreen.h"
#include "game/screens/GuiBuildItem.h"
#include "game/screens/GuiBuildoptionsSub.h"
#include "game/screens/GuiIcons.h"
#include "game/screens/ScreensHooks.h"
#include "platform/win32/PathResolver.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace
{
const char* const kLayout =
    "Type|Name|Parent|Texture|UVPosX|UVPosY|UVSizeX|UVSizeY|VecNumX|VecNumY|VecUVOffsetX|VecUVOffsetY\n"
    "Picture|buildoptionssub||back|0|0|0.22|0.4\n"
    "Picture|buildoptionssubcaption||back|0|0|0.22|0.075\n"
    "Text|objectname|||0.008|0.004|0.204|0.032\n"
    "Text|text1|||0.008|0.04|0.05|0.028\n"
    "Text|value1|||0.06|0.04|0.05|0.028\n"
    "Text|text2|||0.112|0.04|0.05|0.028\n"
    "Text|value2|||0.164|0.04|0.05|0.028\n"
    "Picture|costs||cell|0.008|0.04|0.018|0.026\n"
    "Text|costs|||0.03|0.04|0.07|0.028\n"
    "Picture|maintainance||cell|0.105|0.04|0.018|0.026\n"
    "Text|maintainance|||0.127|0.04|0.06|0.028\n"
    "Picture|male||cell|0.19|0.04|0.02|0.028\n"
    "Picture|female||cell|0.19|0.04|0.02|0.028\n"
    "Picture_Vector|buildoptionssubback||back|0.004|0.075|0.212|0.06|1|3|0|0.062\n"
    "Picture_Vector|item||cell|0.012|0.078|0.045|0.052|4|3|0.05|0.062\n"
    "Picture_Vector|selecteditem||cell|0.01|0.076|0.049|0.056|4|3|0.05|0.062\n"
    "Picture_Vector|attractivenesslevelback||cell|0.012|0.124|0.045|0.008|4|3|0.05|0.062\n"
    "Picture_Vector|attractivenesslevel_full||cell|0.012|0.124|0.045|0.008|4|3|0.05|0.062\n"
    "Picture_Vector|attractivenesslevel_empty||cell|0.012|0.124|0.045|0.008|4|3|0.05|0.062\n"
    "Picture_Vector|indicationback||back|0.004|0.0|0.212|0.05|1|4|0|0.052\n"
    "Picture_Vector|indication||cell|0.008|0.003|0.046|0.044|4|4|0.052|0.052\n"
    "Text_Vector|indicationvalue|||0.008|0.034|0.046|0.014|4|4|0.052|0.052\n";

class Fixture
{
public:
    Fixture()
    {
        ERROR()->consoleEnabled = false;
        ERROR()->debugEnabled = false;
        SetLogFolder(temp.ProgramPath() + L"\\");
        const std::string layout(kLayout);
        temp.WriteUtf16("menu/buildoptionssub.txt", std::wstring(layout.begin(), layout.end()));
        screen.layoutFolders = {Path(temp.Path() / "menu")};
        screen.castFolders = {Path(temp.Path() / "cast")};
        screen.Install();
        renderer = std::make_unique<RecordingRenderer>();
        for (const char* picture : {"back", "cell"})
        {
            renderer->AddFile(
                Path(temp.Write(std::string("cast/menu/buildoptionssub/") + picture + ".tga", std::string())), 64, 64);
        }
        LoadIndications();
        NeedCodes::InitializeTables();
        temp.Write("init/datatypes.ini",
                   "animal = bool\nprice = long\nmaintenance = long\nsex = short\nbuildindex = ulong\n"
                   "attractiveness = float\nsatwater = float\nusewater = float\nsatflesh = float\n"
                   "useflesh = float\nsatsympathy = float\nsatswim = float\nsatclimb = float\n"
                   "minherdsize = long\nmaxherdsize = long\nmintemperature = float\nmaxtemperature = float\n"
                   "mincleanness = float\npreferedground = string\n");
        for (int i = 0; i < 12; ++i)
        {
            temp.Write("init/zoo/lion" + std::to_string(i) + ".ini",
                       "animal = 1\nprice = 4000\nmaintenance = 12\nsex = " + std::to_string(i % 2) +
                           "\nbuildindex = " + std::to_string(12 - i) +
                           "\nattractiveness = 3\nsatwater = 1\nusewater = 4\nsatflesh = 1\nuseflesh = 6.5\n"
                           "satsympathy = 1\nsatswim = 1\nsatclimb = 1\nminherdsize = 2\nmaxherdsize = 8\n"
                           "mintemperature = 5\nmaxtemperature = 25.5\nmincleanness = 0.5\npreferedground = grass\n");
        }
        DataImpl* store = DATA();
        store->SetProgramFolder(temp.ProgramPath());
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        // The template objects read their values from the store.
        GameObjectHooks objects;
        AddDataStoreHooks(objects);
        GameObjectHooks::Install(objects);
        ScreensHooks hooks;
        hooks.createTemplateObject = [](const std::wstring& name, const std::wstring& folder)
        { return GameObjectPtr(new GameObject(name, folder)); };
        ScreensHooks::Install(hooks);
        panel = GUIBUILDOPTIONSSUB();
        ready = store->Init() && panel->Init(false);
        item.folder = L"zoo";
        item.objectName = L"lion0";
        item.hasVariants = true;
    }
    ~Fixture()
    {
        GuiReleaseGameIcons();
        ScreensHooks::Reset();
        DestroySingletons();
        GameObjectHooks::Reset();
        NeedCodes::ReleaseTables();
        renderer.reset();
        gui::SetGuiApplication(nullptr);
    }

    // The game's icon container and the bundled indications as graphic entries, each with a
    // picture: every cell gets its picture's copy, as in the game.
    void LoadIndications()
    {
        const std::string sizes = "Type|Name|Parent|Texture|UVPosX|UVPosY|UVSizeX|UVSizeY|TextureOffsetX|"
                                  "TextureOffsetY|TextureScaleX|TextureScaleY\n"
                                  "Picture|icon||frame|0|0|0.1|0.1|0|0|0.25|0.25\n";
        temp.WriteUtf16("menu/iconsize.txt", std::wstring(sizes.begin(), sizes.end()));
        renderer->AddFile(Path(temp.Write("cast/menu/iconsize/frame.tga", std::string())), 64, 64);
        if (!GuiLoadGameIcons())
        {
            return;
        }
        const std::wstring folder = L"menu\\icon\\indication";
        auto indications = std::make_unique<IndicationSystem>();
        for (const auto& file :
             std::filesystem::directory_iterator(std::filesystem::path(MENAGERIE_DATA_DIR) / "init" / "indication"))
        {
            const std::string stem = file.path().stem().string();
            const std::wstring name(stem.begin(), stem.end());
            const std::wstring picture = Path(temp.Write("cast/menu/icon/indication/" + stem + ".tga", std::string()));
            renderer->AddFile(picture, 32, 32);
            GRAPHICDATA()->AddEntry(picture, folder, name, L"TGA", 0);
            indications->AddIndicationEntry({name, false, true, folder, name, L""});
        }
        GRAPHICSYSTEM()->indications = std::move(indications);
    }

    static std::wstring Path(const std::filesystem::path& path) { return win32::ToProgramPath(path.string()); }

    // The first hover grows the pools; false (the benchmark skipped) when the panel is not whole.
    bool FirstHover(benchmark::State& state)
    {
        if (ready)
        {
            panel->ShowForItem(&item, 100, 100);
        }
        if (!ready || panel->GetVariantCount() != 12)
        {
            state.SkipWithError("the panel did not list the twelve variants");
            return false;
        }
        // The cells and line backgrounds are named after their templates; the pictures are not.
        std::size_t pictures = 0;
        for (const gui::Component* child : panel->GetIndicationContainer()->children)
        {
            pictures += child->name.rfind(L"indication", 0) != 0 ? 1 : 0;
        }
        if (pictures == 0)
        {
            state.SkipWithError("no indication cell got its picture");
            return false;
        }
        return true;
    }

    testsupport::TempFolder temp;
    benchsupport::BenchScreen screen;
    std::unique_ptr<RecordingRenderer> renderer;
    GuiBuildoptionsSub* panel = nullptr;
    GuiBuildItem item;
    bool ready = false;
};

void BM_HoverTwelveVariants(benchmark::State& state)
{
    Fixture fixture;
    if (!fixture.FirstHover(state))
    {
        return;
    }
    for (auto _ : state)
    {
        fixture.panel->ShowForItem(&fixture.item, 100, 100);
        benchmark::DoNotOptimize(fixture.panel->GetVariantCount());
    }
}
BENCHMARK(BM_HoverTwelveVariants)->Unit(benchmark::kMillisecond);

// 10,000 hovers after the first: the bytes they leave allocated (allocations minus frees: none,
// once the pools, the strips and the attractiveness copies are made), the bytes they allocate on
// the way (each hover's name, texts and cells come and go), and the pool blocks and copies they
// add (none), the GUI's picture record pools included.
void BM_MemoryAfter10000Hovers(benchmark::State& state)
{
    Fixture fixture;
    if (!fixture.FirstHover(state))
    {
        return;
    }
    const auto held = [&fixture]
    {
        return fixture.panel->GetButtonPool().GetBlockCount() + fixture.panel->GetBarCopyCount() +
               fixture.panel->GetStripCopyCount();
    };
    const std::size_t before = held();
    const auto pictureBlocks = []
    { return gui::GUIMANAGER()->texelRectPool.BlockCount() + gui::GUISPRITETRANSFORMPOOL()->BlockCount(); };
    const std::size_t blocksBefore = pictureBlocks();
    for (auto _ : state)
    {
        // The recording renderer writes down every call it gets; emptied after each hover (its
        // storage kept), its record is no part of what the panel holds.
        fixture.renderer->calls.clear();
        const std::uint64_t start = AllocatedBytes();
        const std::uint64_t calls = AllocationCount();
        const std::int64_t live = LiveBytes();
        for (int i = 0; i < 10000; ++i)
        {
            fixture.panel->ShowForItem(&fixture.item, 100, 100);
            fixture.renderer->calls.clear();
        }
        state.counters["live_bytes_added"] = static_cast<double>(LiveBytes() - live);
        state.counters["bytes_allocated_per_hover"] = static_cast<double>(AllocatedBytes() - start) / 10000.0;
        state.counters["allocations_per_hover"] = static_cast<double>(AllocationCount() - calls) / 10000.0;
    }
    state.counters["pool_blocks_and_copies_added"] = static_cast<double>(held() - before);
    state.counters["texel_and_quad_blocks_added"] = static_cast<double>(pictureBlocks() - blocksBefore);
    state.counters["attractiveness_copies"] = static_cast<double>(fixture.panel->GetBarCopyCount());
}
BENCHMARK(BM_MemoryAfter10000Hovers)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace
