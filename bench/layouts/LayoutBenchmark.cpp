// Reading a screen's layout table: 400 rows (30 of them 2 x 2 vector rows of buttons) of texts,
// pictures and buttons under a dozen panels, with the textures already in the pool; and the
// start-up's cheap path for the game's screens: 60 layers made and initialised deferred.
#include "base/gui/components/Container.h"
#include "base/gui/components/Manager.h"
#include "base/gui/layers/ContainerLoad.h"
#include "base/gui/layers/Layer.h"
#include "base/utils/ErrorImpl.h"
#include "platform/win32/PathResolver.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{
constexpr int kRows = 400;
constexpr int kVectorRows = 30;
constexpr int kPanels = 12;

std::string TableText()
{
    std::string text = "Type|Name|Parent|Texture|PixelPosX|PixelPosY|PixelSizeX|PixelSizeY|UVPosX|UVPosY|UVSizeX|"
                       "UVSizeY|Color|VecNumX|VecNumY|VecPixelOffsetX|VecPixelOffsetY\r\n";
    for (int row = 0; row < kRows; ++row)
    {
        const std::string n = std::to_string(row);
        const std::string parent = "panel" + std::to_string(row % kPanels);
        if (row < kPanels)
        {
            text += "Container|panel" + n + "|||" + n + "|10|300|200|||||||||\r\n";
        }
        else if (row < kPanels + kVectorRows)
        {
            text += "Button_Vector|grid" + n + "|" + parent + "|menu\\button.tga|5|6|20|10|||||||2|2|30|15\r\n";
        }
        else if (row % 3 == 0)
        {
            text += "Text|text" + n + "|" + parent + "||4|" + n + "|120|16|||||ff8000||||\r\n";
        }
        else if (row % 3 == 1)
        {
            text += "Picture|picture" + n + "|" + parent + "|art\\icon.png||||| 0.25|0.5|0.1|0.1|||||\r\n";
        }
        else
        {
            text += "Button|button" + n + "|" + parent + "|button.tga|8|" + n + "|64|24|||||||||\r\n";
        }
    }
    return text;
}

// The table and its two texture files in a private folder, removed at the end.
class Fixture
{
public:
    Fixture()
    {
        folder = std::filesystem::temp_directory_path() / ("menagerie-bench-layouts-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder / "textures");
        Write(folder / "screen.txt", Utf16(TableText()));
        Write(folder / "textures" / "button.tga", "");
        Write(folder / "textures" / "icon.png", "");
        SetLogFolder(win32::ToProgramPath(folder.string()) + L"\\");
        ERROR()->consoleEnabled = false;
        gui::GUIMANAGER();
    }
    ~Fixture()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::wstring Path(const std::filesystem::path& path) const { return win32::ToProgramPath(path.string()); }

    std::filesystem::path folder;

private:
    static std::string Utf16(const std::string& ascii)
    {
        std::string bytes("\xFF\xFE", 2);
        for (char c : ascii)
        {
            bytes.push_back(c);
            bytes.push_back('\0');
        }
        return bytes;
    }
    static void Write(const std::filesystem::path& path, const std::string& bytes)
    {
        if (std::FILE* file = std::fopen(path.c_str(), "wb"))
        {
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
        }
    }
};

void BM_LoadContainerTable(benchmark::State& state)
{
    static Fixture fixture;
    const std::wstring table = fixture.Path(fixture.folder / "screen.txt");
    const std::vector<std::wstring> textures = {fixture.Path(fixture.folder / "textures")};
    // The first load fills the texture pool; the measured ones find the textures there.
    std::unique_ptr<gui::Container> warm(gui::LoadContainerTable(table, nullptr, L"screen", textures, false));
    if (!warm)
    {
        state.SkipWithError("the table did not load");
        return;
    }
    for (auto _ : state)
    {
        std::unique_ptr<gui::Container> root(gui::LoadContainerTable(table, nullptr, L"screen", textures, false));
        benchmark::DoNotOptimize(root.get());
    }
}
BENCHMARK(BM_LoadContainerTable)->Unit(benchmark::kMillisecond);

constexpr int kScreens = 60;

// Construction (the style copied from the house values) and Init(true) of each screen; their
// deletion is not timed.
void BM_DeferredLayerInit(benchmark::State& state)
{
    static Fixture fixture;
    std::vector<std::unique_ptr<gui::Layer>> layers;
    layers.reserve(kScreens);
    for (auto _ : state)
    {
        for (int i = 0; i < kScreens; ++i)
        {
            layers.push_back(
                std::make_unique<gui::Layer>(nullptr, L"screen" + std::to_wstring(i), gui::GuiTypeContainer));
            if (!layers.back()->Init(true))
            {
                state.SkipWithError("a deferred Init failed");
                return;
            }
        }
        state.PauseTiming();
        layers.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DeferredLayerInit)->Unit(benchmark::kMicrosecond);
} // namespace
