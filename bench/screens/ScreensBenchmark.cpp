// The screens' start-up: InitGuiScreens over every row present with the bundled layouts (icon
// sizes, the notice screen deferred, the modal background loaded); and the icon path plus texture
// lookup of 1,000 game objects with their textures already in the pool.
#include "RecordingRenderer.h"
#include "TempFolder.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/gui/components/Manager.h"
#include "base/gui/core/GuiApplication.h"
#include "base/utils/Singleton.h"
#include "bench/support/BenchScreen.h"
#include "bench/support/QuietBenchLogs.h"
#include "game/screens/GuiIcons.h"
#include "game/screens/GuiNotice.h"
#include "game/screens/GuiScreens.h"
#include "platform/win32/PathResolver.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
constexpr int kObjects = 1000;

using benchsupport::BenchScreen;

// The staged run folder's layouts and pictures; the logs go to a private folder, removed at the
// end.
class Fixture
{
public:
    Fixture()
    {
        std::filesystem::create_directories(temp.Path() / "icon" / "menu" / "icon" / "animal");
        benchsupport::QuietBenchLogs(temp.ProgramPath());
        const std::filesystem::path run(MENAGERIE_RUN_DIR);
        screen.Install({Path(run / "init" / "menu")}, {Path(run / "cast"), Path(temp.Path() / "icon")});
        renderer = std::make_unique<RecordingRenderer>();
        for (const std::filesystem::directory_entry& entry :
             std::filesystem::recursive_directory_iterator(run / "cast"))
        {
            if (entry.is_regular_file())
            {
                renderer->AddFile(Path(entry.path()), 64, 64);
            }
        }
    }
    ~Fixture()
    {
        renderer.reset();
        gui::SetGuiApplication(nullptr);
    }

    static std::wstring Path(const std::filesystem::path& path) { return win32::ToProgramPath(path.string()); }

    // An empty icon file the lookups find and the renderer loads.
    void AddIcon(const std::string& name, const char* extension)
    {
        renderer->AddFile(Path(temp.Write("icon/menu/icon/animal/" + name + extension, std::string())), 64, 64);
    }

    testsupport::TempFolder temp;
    BenchScreen screen;
    std::unique_ptr<RecordingRenderer> renderer;
};

Fixture& GetFixture()
{
    static Fixture fixture;
    return fixture;
}

void BM_InitGuiScreens(benchmark::State& state)
{
    GetFixture();
    for (auto _ : state)
    {
        InitGuiScreens();
        state.PauseTiming();
        if (!gui::GUIMANAGER()->modalBackdrop)
        {
            state.SkipWithError("the screens did not start");
            return;
        }
        DeleteSingleton<GuiNotice>();
        delete gui::GUIMANAGER()->modalBackdrop;
        gui::GUIMANAGER()->modalBackdrop = nullptr;
        GuiReleaseGameIcons();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InitGuiScreens)->Unit(benchmark::kMillisecond);

// Half the objects have an icon of their own name (".tga", so ".png" is tried first), the others
// name theirs through "iconname".
void BM_IconPathAndTexture(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    if (!GuiLoadGameIcons())
    {
        state.SkipWithError("no icon sizes");
        return;
    }
    std::vector<GameObjectPtr> objects(kObjects);
    for (int i = 0; i < kObjects; ++i)
    {
        const std::string name = "animal" + std::to_string(i);
        GAMEOBJECTMANAGER()->CreateObject(objects[i], std::wstring(name.begin(), name.end()), L"animal", 0);
        if (i % 2 == 0)
        {
            fixture.AddIcon(name, ".tga");
        }
        else
        {
            objects[i]->AddString("iconname", "animal" + std::to_string(i - 1));
        }
    }
    std::wstring path;
    float u = 0.0f;
    float v = 0.0f;
    // The path's folder and name, as a list row loads its icon.
    const auto lookUp = [&](GameObjectPtr& object)
    {
        GuiGetObjectIconPath(path, object, L"animal");
        const std::size_t split = path.rfind(L'\\');
        return GuiLoadIconTexture(path.substr(0, split), u, path.substr(split + 1), v, L"icon");
    };
    for (GameObjectPtr& object : objects)
    {
        if (!lookUp(object))
        {
            state.SkipWithError("an icon was not found");
            return;
        }
    }
    for (auto _ : state)
    {
        for (GameObjectPtr& object : objects)
        {
            benchmark::DoNotOptimize(lookUp(object));
        }
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_IconPathAndTexture)->Unit(benchmark::kMillisecond);
} // namespace
