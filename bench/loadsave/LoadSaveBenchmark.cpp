// The file dialog over a saves folder of 1,000 saved games (and a few other files): one
// RefreshFileList (the folder listed, the names matched against the extension, 1,000 entries
// with caption and colour controllers built, the list measured; goal 100 ms).
#include "base/Application/EventSystem.h"
#include "base/gui/components/Manager.h"
#include "base/gui/core/GuiApplication.h"
#include "base/gui/drawing/GuiTextureManager.h"
#include "base/gui/manager/LoadSave.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "base/utils/ErrorImpl.h"
#include "bench/gui/NullGuiRenderer.h"
#include "platform/win32/PathResolver.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// A static fixture writes a layout table and a folder of saves to disk, registers its own screen
// and renderer with the GUI singletons and loads one dialog. The timed loop then calls
// RefreshFileList again and again on that same dialog. Order matters in the setup: the files exist
// before the dialog's Init, and the screen and renderer are registered before the GUI manager is
// initialized. A dialog that fails to load ends the benchmark with an error instead of a time.
constexpr int kSaves = 1000;

// The first row names the columns and each later row is one widget, with Parent and Texture left
// empty. The scroll bar parts fit together by their numbers: scroll_top covers y 130 to 150, the
// thumb starts at 150, and scroll_bottom ends at 310 + 20 = 330, the lower edge of scroll_back
// (130 + 200).
const char* const kTable = "Type|Name|Parent|Texture|PixelPosX|PixelPosY|PixelSizeX|PixelSizeY\r\n"
                           "Picture|loadsaveback|||200|100|400|400\r\n"
                           "Text|captiontext|||210|100|300|20\r\n"
                           "Button|exit|||570|105|20|20\r\n"
                           "ScrollableContainer|scrolltext|||210|130|340|200\r\n"
                           "Picture|scroll_back|||560|130|20|200\r\n"
                           "Picture|scroll_top|||560|130|20|20\r\n"
                           "Picture|scroll_bottom|||560|310|20|20\r\n"
                           "Picture|scroll_thumb|||560|150|20|30\r\n"
                           "EditText|filename|||210|350|360|20\r\n"
                           "Button|loadbutton|||210|400|80|30\r\n"
                           "Button|savebutton|||300|400|80|30\r\n"
                           "Button|cancelbutton|||390|400|80|30\r\n"
                           "Button|deletebutton|||480|400|80|30\r\n";

class BenchScreen : public gui::IGuiApplication
{
public:
    std::int32_t GetScreenWidth() const override { return 1024; }
    std::int32_t GetScreenHeight() const override { return 768; }
    std::vector<std::wstring> GetLayoutFolders() const override { return {layouts}; }
    std::vector<std::wstring> GetTextureFolders() const override { return {}; }

    std::wstring layouts;
};

void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    if (std::FILE* file = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}

// Puts the little-endian byte order mark first and a zero high byte after each character, so "Hi"
// becomes FF FE 48 00 69 00. This widening holds for ASCII input only.
std::string Utf16(const std::string& ascii)
{
    std::string bytes("\xFF\xFE", 2);
    for (char c : ascii)
    {
        bytes.push_back(c);
        bytes.push_back('\0');
    }
    return bytes;
}

// The table, the saves and the loaded dialog in a private folder, removed at the end.
class Fixture
{
public:
    Fixture()
    {
        // The process id keeps two runs at the same time out of each other's folder.
        folder = std::filesystem::temp_directory_path() / ("menagerie-bench-loadsave-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder / "menu");
        std::filesystem::create_directories(folder / "saves");
        WriteFile(folder / "menu" / "loadsavemenu.txt", Utf16(kTable));
        // Odd numbers get ".sav" and even ones ".SAV" (Park 1.sav, Park 0.SAV), 500 of each, so
        // the match against "sav" meets both cases.
        for (int i = 0; i < kSaves; ++i)
        {
            WriteFile(folder / "saves" / ("Park " + std::to_string(i) + (i % 2 ? ".sav" : ".SAV")), "zoo");
        }
        for (const char* other : {"notes.txt", "park.sav.bak", "readme"})
        {
            WriteFile(folder / "saves" / other, "");
        }
        ERROR()->consoleEnabled = false;
        SetLogFolder(win32::ToProgramPath(folder.string()) + L"\\");
        screen.layouts = win32::ToProgramPath((folder / "menu").string());
        // The singletons are given addresses of members, so the fixture has to stay alive and in
        // place while the dialog is used.
        gui::SetGuiApplication(&screen);
        gui::SetGuiRenderer(&renderer);
        gui::GUITEXTUREMANAGER()->SetFactory(&renderer);
        EVENTSYSTEM()->Update(1.0f);
        gui::GUIMANAGER()->Initialize(1024, 768);
        dialog = new gui::LoadSave(gui::GUIMANAGER());
        dialog->createDefaultControllers = false;
        loaded = dialog->Init(false);
        dialog->folder = win32::ToProgramPath((folder / "saves").string());
        dialog->extension = L"sav";
    }
    ~Fixture()
    {
        // The error_code overload reports a failed removal without throwing; an exception leaving
        // a destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::filesystem::path folder;
    BenchScreen screen;
    bench_gui::NullRenderer renderer;
    gui::LoadSave* dialog = nullptr;
    bool loaded = false;
};

void BM_RefreshFileList(benchmark::State& state)
{
    // The library calls this function several times, for its trial runs and repetitions. Being
    // static, the fixture is built on the first call only, and before the timed loop.
    static Fixture fixture;
    if (!fixture.loaded)
    {
        state.SkipWithError("the dialog did not load");
        return;
    }
    for (auto _ : state)
    {
        fixture.dialog->RefreshFileList();
        benchmark::DoNotOptimize(fixture.dialog->fileList->children.size());
    }
    state.counters["entries"] = static_cast<double>(fixture.dialog->fileList->children.size());
}
BENCHMARK(BM_RefreshFileList)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
} // namespace
