// The level choice as the player meets it: the free-play list over 300 free maps (the level
// access's scan of the level roots and the map selection's rows), and the header read of a level
// of 50,000 objects (the read runs at the first display of an entry).
#include "MinimalApplication.h"
#include "RecordingRenderer.h"
#include "TempFolder.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/gui/components/Manager.h"
#include "base/gui/core/GuiApplication.h"
#include "base/utils/XMLDocument.h"
#include "bench/support/BenchScreen.h"
#include "bench/support/QuietBenchLogs.h"
#include "game/economy/UserManager.h"
#include "game/screens/GuiMapSelection.h"
#include "game/screens/ScreensHooks.h"
#include "game/services/LevelAccess.h"
#include "platform/win32/PathResolver.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Times two steps of the level choice on one shared fixture: listing 300 free maps and reading the
// header of one very large level. The fixture writes the maps, their tables and the large level,
// sets up a screen with a recording renderer, gives the user an avatar, installs the hooks and
// only then initialises the map selection. The list benchmark goes through scan and rows on every
// pass, while the header benchmark puts a single entry of its own into the same map selection and
// reads it repeatedly.
constexpr int kMaps = 300;
constexpr int kObjects = 50000;

using benchsupport::BenchScreen;

// Lets the fixture replace the folder lists inherited from the base, which it can do only after
// the temporary folder has its files.
class LevelApplication : public MinimalApplication
{
public:
    void SetFolders(std::vector<std::wstring> init, std::vector<std::wstring> levels)
    {
        m_initFolders = std::move(init);
        m_levelFolders = std::move(levels);
    }
};

std::wstring Path(const std::filesystem::path& path)
{
    return win32::ToProgramPath(path.string());
}

// A level file with the header blocks and kObjects object entries.
void WriteLevel(const std::wstring& path, int objects)
{
    // Every Enter needs its Leave, or the following blocks would be nested inside the one left
    // open.
    XMLDocument document;
    document.Open(path, XMLDocument::kCreate);
    document.SetString("game", "qm1");
    document.SetLong("version", 69);
    document.Enter("ground");
    document.SetLong("numtiles", 4);
    document.Leave();
    // The objects come before the ecosim, monthdata and locationsettings blocks, so a reader going
    // from top to bottom meets all the entries before it gets to those values.
    document.Enter("objects");
    for (int i = 0; i < objects; ++i)
    {
        // An entry is named by its index but its id starts at 1: index 0 has id 1, index 49,999
        // has id 50,000.
        document.Enter(std::to_string(i));
        document.SetULong("id", static_cast<std::uint32_t>(i + 1));
        document.SetString("name", "oak");
        document.SetString("folder", "plant");
        document.Leave();
    }
    document.Leave();
    document.Enter("ecosim");
    document.SetInt64("deposit", 50000);
    document.Leave();
    document.Enter("monthdata");
    document.SetULong("monthdatasize", 0);
    document.SetInt("parklevel", 2);
    document.Leave();
    document.Enter("locationsettings");
    document.SetBool("unlimitedcreditline", false);
    document.SetBool("unlockedfacilities", true);
    document.SetBool("disposalenabled", true);
    document.Leave();
    document.Close();
}

// Members are destroyed in reverse order of declaration, so temp stands first and outlives the
// application and the screen that work on its files. The map selection is a plain pointer that the
// fixture does not delete.
class Fixture
{
public:
    Fixture()
    {
        benchsupport::QuietBenchLogs(temp.ProgramPath());
        // The run folder is fixed when the program is built and must contain the menu pictures:
        // the directory iterator below throws if their folder does not exist.
        const std::filesystem::path run(MENAGERIE_RUN_DIR);
        screen.Install({Path(run / "init" / "menu")}, {Path(run / "cast")});
        renderer = std::make_unique<RecordingRenderer>();
        for (const auto& entry : std::filesystem::recursive_directory_iterator(run / "cast" / "menu" / "mapselection"))
        {
            // Every entry is registered as 64 x 64, so the real picture sizes play no part in the
            // result.
            renderer->AddFile(Path(entry.path()), 64, 64);
        }
        std::string freeMaps;
        std::filesystem::create_directories(temp.Path() / "levels");
        for (int i = 0; i < kMaps; ++i)
        {
            // The level files stay empty; each map has a file in the level folder and a line such
            // as "map0.loc=1" in the table.
            const std::string name = "map" + std::to_string(i) + ".loc";
            freeMaps += name + "=1\n";
            temp.Write("levels/" + name, std::string());
        }
        temp.Write("init/Free.ini", freeMaps);
        temp.Write("init/LevelAccess.ini", "mission1.loc=1\n");
        application.SetFolders({temp.ProgramPath() + L"\\init"}, {temp.ProgramPath() + L"\\levels"});
        // Placed beside the levels folder and not in it, so that the large level does not join the
        // 300 maps the list is checked against.
        big = temp.ProgramPath() + L"\\big.loc";
        WriteLevel(big, kObjects);

        // The tables are the current user's: the player has an avatar when the list opens.
        GameObjectPtr avatar;
        GAMEOBJECTMANAGER()->CreateObject(avatar, L"default", L"user", 0);
        USERMANAGER()->SetAvatarId(avatar->GetId());

        // The hooks must be in place before the map selection is fetched and initialised.
        ScreensHooks hooks;
        AddLevelAccessScreensHooks(hooks);
        ScreensHooks::Install(hooks);
        mapSelection = GUIMAPSELECTION();
        mapSelection->Init(false);
    }
    ~Fixture()
    {
        // The hooks, the renderer and the GUI's application pointer are cleared here, while the
        // members they may refer to still exist.
        ScreensHooks::Reset();
        renderer.reset();
        gui::SetGuiApplication(nullptr);
    }

    testsupport::TempFolder temp;
    LevelApplication application;
    BenchScreen screen;
    std::unique_ptr<RecordingRenderer> renderer;
    std::wstring big;
    GuiMapSelection* mapSelection = nullptr;
};

Fixture& GetFixture()
{
    // Built at the first call and kept until the program ends, so writing 50,000 objects is paid
    // for once, even though the benchmark library may call a benchmark function several times.
    static Fixture fixture;
    return fixture;
}

void BM_FreePlayList(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    if (!fixture.mapSelection->loaded)
    {
        state.SkipWithError("the map selection did not load");
        return;
    }
    for (auto _ : state)
    {
        // Drops the tables first, so that no pass can profit from those the pass before left
        // behind.
        LEVELACCESS()->ClearTables();
        fixture.mapSelection->ScanMaps();
        fixture.mapSelection->FillList();
    }
    if (fixture.mapSelection->GetRows().size() != static_cast<std::size_t>(kMaps))
    {
        state.SkipWithError("not every map was listed");
    }
}
BENCHMARK(BM_FreePlayList)->Unit(benchmark::kMillisecond);

void BM_ReadMapInfoOfALargeLevel(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    auto& entries = fixture.mapSelection->Entries();
    // Replaces whatever entries the list benchmark left in the shared map selection, so index 0
    // below is this one. The list benchmark scans anew on each pass and does not depend on them.
    entries.assign(1, GuiBaseMapSelection::MapEntry{});
    entries[0].name = L"big";
    entries[0].extension = L".loc";
    // Folder, name and extension together name the file written as big.loc, hence the name without
    // its extension.
    entries[0].folder = fixture.temp.ProgramPath();
    for (auto _ : state)
    {
        // Marks the header as unread before each pass; otherwise later passes could find the work
        // already done.
        entries[0].headerRead = false;
        if (!fixture.mapSelection->ReadMapInfo(0))
        {
            state.SkipWithError("the header was not read");
            return;
        }
    }
}
BENCHMARK(BM_ReadMapInfoOfALargeLevel)->Unit(benchmark::kMillisecond);
} // namespace
