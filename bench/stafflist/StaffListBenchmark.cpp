// The staff list's Rebuild with 1,000 employees sorted by salary (every row kept, values
// refreshed, sorted and placed), and one help-sheet refresh for an animal with a full set of
// pages, both over the bundled layouts.
#include "RecordingRenderer.h"
#include "TempFolder.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Radiobutton.h"
#include "base/gui/core/GuiApplication.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "bench/support/BenchScreen.h"
#include "bench/support/QuietBenchLogs.h"
#include "game/screens/GuiHelpMenu.h"
#include "game/screens/GuiStaffList.h"
#include "game/screens/ScreensHooks.h"
#include "platform/win32/PathResolver.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace
{
// Employees take the ids 1 to 1000 and the animal takes the next one, so the two never collide.
// The rebuild benchmark also uses this count to tell whether the list filled.
constexpr std::uint32_t kEmployees = 1000;
// Id returned by the focus hook, which reads it on each call, so a benchmark moves the focus by
// assigning it. No object here has id 0.
std::uint32_t g_focused = 0;

// Reads the bytes unchanged. A file that cannot be opened gives an empty string rather than an
// error, and Stage then writes an empty layout and registers no pictures.
std::string BundledTable(const std::string& layer)
{
    std::ifstream in(std::filesystem::path(MENAGERIE_DATA_DIR) / "init" / "menu" / (layer + ".txt.utf8"),
                     std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Each benchmark builds its own fixture, because the destructor tears down the singletons. The
// constructor stages layouts, tables, hooks and objects before either screen is initialised.
class Fixture
{
public:
    Fixture()
    {
        benchsupport::QuietBenchLogs(temp.ProgramPath());
        screen.Install({Path(temp.Path() / "menu")}, {Path(temp.Path() / "cast")});
        // Has to exist before the loop below, since Stage registers each picture with it.
        renderer = std::make_unique<RecordingRenderer>();
        for (const char* layer : {"iconsize", "stafflist", "stafflistentry", "help"})
        {
            Stage(layer);
        }
        AnimCodes::InitializeTables();
        NeedCodes::InitializeTables();
        GAMEOBJECTMANAGER()->AddIndexFlag(STAFF);
        ScreensHooks hooks;
        hooks.getFocusedObjectId = [] { return g_focused; };
        hooks.countSkills = [](const GameObjectPtr& object) { return static_cast<std::int32_t>(object->GetId() % 5); };
        hooks.countCompletedSkills = [](const GameObjectPtr& object)
        { return static_cast<std::int32_t>(object->GetId() % 3); };
        ScreensHooks::Install(hooks);
        const char* kinds[] = {"keeper", "gardener", "mechanic", "veterinarian", "cleaner"};
        // Kinds rotate with the id: 1 is a gardener, 5 a keeper, 200 of each. The salary of id 1
        // is 800 + 7919 % 900 = 1519. The remainders repeat after 900 ids, so 901 to 1000 tie with
        // 1 to 100.
        for (std::uint32_t id = 1; id <= kEmployees; ++id)
        {
            GameObjectPtr staff = new GameObject(L"keeper", L"staff");
            staff->SetId(id);
            staff->AddBool("staff", true);
            staff->AddBool("active", true);
            staff->AddString("kind", kinds[id % 5]);
            staff->AddWString("objectname", L"Employee " + std::to_wstring(id));
            // Salaries out of order, with ties, so the sort has work.
            staff->AddLong("salary", static_cast<std::int32_t>(800 + (id * 7919) % 900));
            staff->AddFloat("satwork", static_cast<float>(id % 100) / 100.0f);
            GAMEOBJECTMANAGER()->AddObject(staff);
        }
        animal = new GameObject(L"lion", L"animals");
        animal->SetId(kEmployees + 1);
        // Has no staff flag: the rebuild benchmark expects exactly the employees as entries.
        animal->AddBool("animal", true);
        for (const char* food : {"usewater", "useflesh", "usefish", "needfruit"})
        {
            animal->AddFloat(food, 3.5f);
        }
        for (const char* motion : {"needjump", "needswim", "needclimb"})
        {
            animal->AddFloat(motion, 1.5f);
        }
        animal->AddLong("agepubescence", 3);
        animal->AddLong("minherdsize", 2);
        animal->AddLong("maxherdsize", 8);
        animal->AddLong("minbirth", 1);
        animal->AddLong("maxbirth", 3);
        animal->AddLong("durationgestation", 4);
        animal->AddLong("durationlactation", 6);
        animal->AddLong("agedead", 20);
        animal->AddFloat("minplants", 0.4f);
        animal->AddFloat("strength", 0.8f);
        animal->AddString("relaxtype", "lie");
        animal->AddLong("mingroundhardness", 30);
        animal->AddFloat("maxtemperature", 42.0f);
        GAMEOBJECTMANAGER()->AddObject(animal);

        list = GUISTAFFLIST();
        // A constructor has no benchmark state to report to, so the results of both Init calls are
        // kept for the benchmarks to check before timing.
        loaded = list->Init(false);
        if (loaded)
        {
            gui::Radiobutton* salary = list->GetSortButton(GuiStaffList::kSortSalary);
            // Checks the button and calls its handler directly, as no click is simulated. This
            // leaves the list sorted by salary before timing starts.
            salary->SetChecked(true);
            list->OnSortButton(salary);
        }
        help = GUIHELPMENU();
        helpLoaded = help->Init(false);
    }
    // The order matters: the fixture drops its own reference to the animal before the singletons
    // go, and the renderer is released only after the screens that were using it.
    ~Fixture()
    {
        animal = GameObjectPtr();
        ScreensHooks::Reset();
        DestroySingletons();
        NeedCodes::ReleaseTables();
        AnimCodes::ReleaseTables();
        renderer.reset();
        gui::SetGuiApplication(nullptr);
    }

    // The layout as the game reads it (UTF-16LE) and a picture for every texture it names.
    void Stage(const std::string& layer)
    {
        const std::string table = BundledTable(layer);
        temp.WriteUtf16("menu/" + layer + ".txt", ToWide(table));
        // Starting at the first line break skips the header row. From here on, start is the break
        // before the current row. A last row without a break makes end npos, so substr takes the
        // rest and the loop ends.
        std::size_t start = table.find('\n');
        while (start != std::string::npos && start + 1 < table.size())
        {
            const std::size_t end = table.find('\n', start + 1);
            const std::string row = table.substr(start + 1, end - start - 1);
            std::size_t at = 0;
            // Steps past three separators to reach the fourth field. In "a|b|c|tex|d" at goes 2,
            // 4, 6, where "tex" begins. A row with fewer separators leaves npos and is skipped.
            for (int field = 0; field < 3 && at != std::string::npos; ++field)
            {
                at = row.find('|', at);
                at = at == std::string::npos ? at : at + 1;
            }
            // The second test skips an empty field, where the next separator stands right at its
            // start.
            if (at != std::string::npos && row.find('|', at) != at)
            {
                const std::string texture = row.substr(at, row.find('|', at) - at);
                // The file on disk is empty; the recording renderer is given its path and a size
                // of 64 x 64 instead.
                renderer->AddFile(Path(temp.Write("cast/menu/" + layer + "/" + texture + ".tga", std::string())), 64,
                                  64);
            }
            start = end;
        }
    }
    static std::wstring Path(const std::filesystem::path& path) { return win32::ToProgramPath(path.string()); }

    // Declared first and so destroyed last: the folder outlives the members that were given paths
    // in it.
    testsupport::TempFolder temp;
    benchsupport::BenchScreen screen;
    std::unique_ptr<RecordingRenderer> renderer;
    GameObjectPtr animal;
    // Neither screen pointer is owned; both belong to singletons and dangle once DestroySingletons
    // has run.
    GuiStaffList* list = nullptr;
    GuiHelpMenu* help = nullptr;
    bool loaded = false;
    bool helpLoaded = false;
};

void BM_StaffListRebuild1000BySalary(benchmark::State& state)
{
    Fixture fixture;
    // A partly filled list would rebuild faster and give a flattering figure, so the run is
    // skipped instead.
    if (!fixture.loaded || fixture.list->GetEntries().size() != kEmployees)
    {
        state.SkipWithError("the staff list did not fill");
        return;
    }
    for (auto _ : state)
    {
        fixture.list->Rebuild();
        benchmark::DoNotOptimize(fixture.list->GetEntries().data());
    }
    // Reported beside the time, so a change in how many rows get created shows up with the figure.
    state.counters["rows_created"] = static_cast<double>(fixture.list->GetCreatedEntryCount());
}
BENCHMARK(BM_StaffListRebuild1000BySalary)->Unit(benchmark::kMillisecond);

void BM_HelpMenuRefreshAnimal(benchmark::State& state)
{
    Fixture fixture;
    if (!fixture.helpLoaded)
    {
        state.SkipWithError("the help sheet did not load");
        return;
    }
    // Set once the fixture has built the animal, and before the first refresh asks for the focus.
    g_focused = fixture.animal->GetId();
    for (auto _ : state)
    {
        fixture.help->Refresh();
        benchmark::DoNotOptimize(fixture.help->GetTable(0).nextRow);
    }
    // The global outlives the fixture, so the id is cleared before another benchmark builds its
    // own objects.
    g_focused = 0;
}
BENCHMARK(BM_HelpMenuRefreshAnimal)->Unit(benchmark::kMicrosecond);
} // namespace
