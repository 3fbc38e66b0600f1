// The visitor list's Rebuild, which runs every second while the list is shown: 5,000 active
// visitors unchanged, and 5,000 of which 500 left and 500 others came since the last rebuild (the
// rows of those who left are given to those who came; no row may be created).
#include "RecordingRenderer.h"
#include "TempFolder.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/gui/components/Manager.h"
#include "base/gui/core/GuiApplication.h"
#include "base/utils/Singleton.h"
#include "bench/support/BenchScreen.h"
#include "bench/support/QuietBenchLogs.h"
#include "game/screens/GuiIcons.h"
#include "game/screens/GuiVisitorList.h"
#include "platform/win32/PathResolver.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
// The tables below are small layouts for the list, its rows and the icons; the fixture writes them
// to a temporary folder where the screen code loads them. It then fills the object manager with
// visitors and rebuilds the list once, so that the rows exist before any timing starts. Each
// benchmark call builds its own Fixture, checks it with Ready and times further calls of Rebuild.
// Between rebuilds the second benchmark exchanges visitors in the manager, and the list learns of
// that only through Rebuild.
constexpr const char* kHeader =
    "Type|Name|Parent|Texture|UVPosX|UVPosY|UVSizeX|UVSizeY|VecNumX|VecNumY|VecUVOffsetX|VecUVOffsetY\n";
// Most rows stop after the size, as only listentry uses the four vector columns: 1 x 6 entries,
// each 0.085 below the last. They start at 0.245 and the sixth at 0.67, which keeps them inside
// the container's 0.245 to 0.805.
constexpr const char* kList = "Text|captionname|||0.6|0.1|0.3|0.06\n"
                              "Button|closelist||cell|0.935|0.11|0.035|0.045\n"
                              "Button|sort_alphabetical_off||cell|0.6|0.18|0.085|0.04\n"
                              "Button|sort_alphabetical_on||cell|0.6|0.18|0.085|0.04\n"
                              "Button|sort_status_off||cell|0.69|0.18|0.085|0.04\n"
                              "Button|sort_status_on||cell|0.69|0.18|0.085|0.04\n"
                              "ScrollableContainer|list|||0.605|0.245|0.33|0.56\n"
                              "Picture_Vector|listentry||cell|0.605|0.245|0.33|0.08|1|6|0|0.085\n"
                              "Picture|scrollitem_back||cell|0.94|0.24|0.02|0.57\n"
                              "Picture|scrollitem_top||cell|0.94|0.24|0.02|0.03\n"
                              "Picture|scrollitem_bottom||cell|0.94|0.78|0.02|0.03\n"
                              "Picture|scrollitem_thumb||cell|0.94|0.27|0.02|0.05\n"
                              "Button|sendhome||cell|0.6|0.83|0.17|0.05\n"
                              "Button|sendhomeallselected||cell|0.79|0.83|0.17|0.05\n";
// Positions here are fractions of one entry, not of the screen: infoback and selecteditem cover
// all of it with 0|0|1|1.
constexpr const char* kEntry = "Picture|infoback||cell|0|0|1|1\n"
                               "Picture|selecteditem||cell|0|0|1|1\n"
                               "Picture|icon||cell|0.01|0.05|0.14|0.9\n"
                               "Text|name|||0.17|0.05|0.45|0.45\n"
                               "Text|satisfaction|||0.17|0.5|0.2|0.45\n"
                               "Text|satisfactionvalue|||0.37|0.5|0.1|0.45\n"
                               "Text|credits|||0.5|0.5|0.13|0.45\n"
                               "Text|creditsvalue|||0.63|0.5|0.13|0.45\n"
                               "Picture|attractivenesslevelback||cell|0.78|0.12|0.2|0.3\n"
                               "Picture|attractivenesslevel_full||cell|0.78|0.12|0.2|0.3\n"
                               "Picture|attractivenesslevel_empty||cell|0.78|0.12|0.2|0.3\n";
// Has a header of its own, because its last four columns hold the texture's offset and scale in
// place of the vector columns.
constexpr const char* kIconSizes = "Type|Name|Parent|Texture|UVPosX|UVPosY|UVSizeX|UVSizeY|TextureOffsetX|"
                                   "TextureOffsetY|TextureScaleX|TextureScaleY\n"
                                   "Picture|icon||cell|0|0|0.1|0.1|0|0|0.25|0.25\n";
constexpr std::uint32_t kVisitors = 5000;
constexpr std::uint32_t kReplaced = 500;

std::wstring Widened(const std::string& text)
{
    // Widens character by character, which is right only for plain ASCII text such as the tables
    // above.
    return std::wstring(text.begin(), text.end());
}

class Fixture
{
public:
    Fixture()
    {
        benchsupport::QuietBenchLogs(temp.ProgramPath());
        temp.WriteUtf16("menu/visitorlist.txt", Widened(std::string(kHeader) + kList));
        temp.WriteUtf16("menu/visitorlistentry.txt", Widened(std::string(kHeader) + kEntry));
        temp.WriteUtf16("menu/iconsize.txt", Widened(kIconSizes));
        screen.Install({Path(temp.Path() / "menu")}, {Path(temp.Path() / "cast")});
        renderer = std::make_unique<RecordingRenderer>();
        // Every textured row names the picture "cell", so one file for each layout is enough. The
        // files are empty, and the renderer is told their size instead.
        for (const char* layer : {"visitorlist", "visitorlistentry", "iconsize"})
        {
            renderer->AddFile(Path(temp.Write(std::string("cast/menu/") + layer + "/cell.tga", std::string())), 64, 64);
        }
        // Needs the iconsize table and its picture in place, so it comes after both have been
        // written.
        GuiLoadGameIcons();
        // Set before the first visitor is added, so that each of them enters the index as it joins
        // the manager.
        GAMEOBJECTMANAGER()->AddIndexFlag(VISITOR);
        for (std::uint32_t id = 1; id <= kVisitors; ++id)
        {
            AddVisitor(id);
        }
        list = GUIVISITORLIST();
        loaded = list->Init(false);
        // The first rebuild creates the rows for all 5,000 visitors. It belongs to the setup, so
        // the benchmarks time only rebuilds of a filled list.
        list->Rebuild();
    }
    // The singletons go first, while the renderer, the screen and the folder are still there. The
    // next Fixture adds visitors with the same ids from 1 on, so none may be left over.
    ~Fixture()
    {
        DestroySingletons();
        renderer.reset();
        gui::SetGuiApplication(nullptr);
    }

    // A visitor as the park makes one: named, with its mood, money and opinion of the park.
    static void AddVisitor(std::uint32_t id)
    {
        GameObjectPtr visitor = new GameObject(L"adult", L"visitor");
        // The id is set before AddObject, as the manager is later asked to remove the visitor by
        // it.
        visitor->SetId(id);
        visitor->AddBool("visitor", true);
        visitor->AddBool("active", true);
        visitor->AddWString("objectname", L"Visitor " + std::to_wstring(id));
        // The remainders spread the values over their ranges: satisfaction 0.00 to 1.00, money 0
        // to 499, level 0 to 5. Visitor 5000 gets 0.51, 0 and 2.
        visitor->AddFloat("satisfaction", static_cast<float>(id % 101) / 100.0f);
        visitor->AddLong("money", static_cast<std::int32_t>(id % 500));
        visitor->AddULong("attractivenesslevel", id % 6);
        GAMEOBJECTMANAGER()->AddObject(visitor);
    }
    bool Ready(benchmark::State& state) const
    {
        // A list that is too short would give a time that looks good but means nothing, so
        // anything other than exactly 5,000 entries ends the run with an error.
        if (!loaded || list->GetEntries().size() != kVisitors)
        {
            state.SkipWithError("the visitor list did not fill");
            return false;
        }
        return true;
    }

    static std::wstring Path(const std::filesystem::path& path) { return win32::ToProgramPath(path.string()); }

    testsupport::TempFolder temp;
    benchsupport::BenchScreen screen;
    std::unique_ptr<RecordingRenderer> renderer;
    GuiVisitorList* list = nullptr;
    bool loaded = false;
};

void BM_VisitorListRebuildUnchanged(benchmark::State& state)
{
    // Built for each call of the function, which the library may make several times; every call
    // then starts from the same 5,000 visitors.
    Fixture fixture;
    if (!fixture.Ready(state))
    {
        return;
    }
    for (auto _ : state)
    {
        fixture.list->Rebuild();
        benchmark::DoNotOptimize(fixture.list->GetEntries().data());
    }
}
BENCHMARK(BM_VisitorListRebuildUnchanged)->Unit(benchmark::kMillisecond);

// Each iteration (untimed) lets the 500 oldest visitors go and 500 new ones in; the rebuild gives
// the new ones the rows of those who left.
void BM_VisitorListRebuild500Replaced(benchmark::State& state)
{
    Fixture fixture;
    if (!fixture.Ready(state))
    {
        return;
    }
    // Taken after the first fill, so that rows_created covers the loop alone. It stays 0 as long
    // as the rows of those who left are enough for those who came.
    const std::size_t created = fixture.list->GetCreatedEntryCount();
    // The ids form a moving window of 5,000. The first iteration removes 1 to 500 and adds 5001 to
    // 5500; the eleventh removes those 5001 to 5500 again, so the loop can run for any number of
    // iterations.
    std::uint32_t oldest = 1;
    std::uint32_t next = kVisitors + 1;
    for (auto _ : state)
    {
        state.PauseTiming();
        for (std::uint32_t i = 0; i < kReplaced; ++i)
        {
            // One goes for each that comes, so the number of visitors is back at 5,000 before
            // every rebuild.
            GAMEOBJECTMANAGER()->RemoveObject(oldest++);
            Fixture::AddVisitor(next++);
        }
        state.ResumeTiming();
        fixture.list->Rebuild();
        benchmark::DoNotOptimize(fixture.list->GetEntries().data());
    }
    // Checked once after the loop, which keeps it out of the timing; a wrong count marks the whole
    // run as failed.
    if (fixture.list->GetEntries().size() != kVisitors)
    {
        state.SkipWithError("the list lost visitors");
    }
    state.counters["rows_created"] = static_cast<double>(fixture.list->GetCreatedEntryCount() - created);
}
BENCHMARK(BM_VisitorListRebuild500Replaced)->Unit(benchmark::kMillisecond);
} // namespace
