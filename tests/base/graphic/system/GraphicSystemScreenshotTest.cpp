// Screenshots: their names, the writer's part and what the graphic system hands it.
#include "DX9RendererFixture.h"
#include "TempFolder.h"

#include "base/graphic/system/GraphicEnvironment.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/graphic/utilities/ScreenshotName.h"
#include "base/graphic/utilities/ScreenshotWriter.h"
#include "base/utils/Singleton.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace
{
// The single-digit month, day, minute and second make zero padding visible: the expected stamp is
// 20240305_140709, not 202435_1479.
SYSTEMTIME FifthOfMarch()
{
    SYSTEMTIME t;
    t.wYear = 2024;
    t.wMonth = 3;
    t.wDay = 5;
    t.wHour = 14;
    t.wMinute = 7;
    t.wSecond = 9;
    return t;
}

TEST(ScreenshotNameTest, NamesFollowFolderNameAndTheClock)
{
    // This folder is used where a case gives none, and it already ends in a backslash, while
    // C:\levels does not and must gain a separator. The stamp joins the name when the folder or
    // the name is empty; with both given, as in C:\levels\preview, the name stays unstamped.
    const std::wstring shots = L"C:\\user\\Screenshots\\";
    const struct
    {
        std::wstring folder;
        std::wstring name;
        std::wstring expected;
    } cases[] = {
        {L"", L"shot", L"C:\\user\\Screenshots\\shot_20240305_140709"},
        {L"", L"", L"C:\\user\\Screenshots\\20240305_140709"},
        {L"C:\\levels", L"preview", L"C:\\levels\\preview"},
        {L"C:\\levels", L"", L"C:\\levels\\20240305_140709"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(ScreenshotFileName(c.folder, c.name, FifthOfMarch(), shots), c.expected);
    }
    // The sample clock has a two-digit hour, so 9 is needed to show that the hour is padded too.
    // With both folders empty no separator is put in front.
    SYSTEMTIME nineInTheMorning = FifthOfMarch();
    nineInTheMorning.wHour = 9;
    EXPECT_EQ(ScreenshotFileName(L"", L"", nineInTheMorning, L""), L"20240305_090709");
}

// Records what it is asked to save; busy while told so.
class RecordingWriter : public ScreenshotWriter
{
public:
    bool IsBusy() const override { return busy; }
    // The request is recorded before the answer is worked out, so a refused call with a null
    // surface would show up in the lists as well.
    bool Save(IDirect3DSurface9* surface, const std::wstring& name, std::uint32_t parameter) override
    {
        saved.push_back(name);
        parameters.push_back(parameter);
        return surface != nullptr;
    }
    bool SaveInBackground(IDirect3DSurface9* surface, const std::wstring& name) override
    {
        background.push_back(name);
        return surface != nullptr;
    }
    bool busy = false;
    std::vector<std::wstring> saved;
    std::vector<std::uint32_t> parameters;
    std::vector<std::wstring> background;
};

class ScreenshotRecordingEnvironment : public GraphicEnvironment
{
public:
    explicit ScreenshotRecordingEnvironment(ScreenshotWriter* writer) : m_writer(writer) {}
    // The graphic system gets its writer from the environment, so this override is what leads its
    // saves into the recorder.
    ScreenshotWriter* GetScreenshotWriter() override { return m_writer; }
    void SetCursor(std::int32_t id) override { cursors.push_back(id); }
    std::vector<std::int32_t> cursors;

private:
    // Borrowed from the fixture, whose writer member outlives the system and environment that
    // TearDown deletes.
    ScreenshotWriter* m_writer;
};

class GraphicSystemScreenshotTest : public DX9RendererTest
{
protected:
    // The system is not initialized here. A device and an environment are all these tests give it,
    // so both are set by hand.
    void SetUp() override
    {
        DX9RendererTest::SetUp();
        if (!m_spRenderer)
        {
            GTEST_SKIP() << "no OpenGL 3.3 context";
        }
        system = GRAPHICSYSTEM();
        system->device = Device();
        auto environment = std::make_unique<ScreenshotRecordingEnvironment>(&writer);
        // The pointer is taken before the move, since the system owns the environment afterwards.
        // It stays usable until TearDown deletes the system.
        recording = environment.get();
        system->SetEnvironment(std::move(environment));
    }
    void TearDown() override
    {
        // A skipped SetUp returns before the system is fetched, so the pointer can still be null
        // here.
        if (system)
        {
            system->device = nullptr;
        }
        DeleteSingleton<GraphicSystemImpl>();
        DX9RendererTest::TearDown();
        NiRenderer::SetCurrent(nullptr);
    }

    RecordingWriter writer;
    ScreenshotRecordingEnvironment* recording = nullptr;
    GraphicSystemImpl* system = nullptr;
};

TEST_F(GraphicSystemScreenshotTest, TheWriterSavesAtOnceUnderTheWaitCursorOrInTheBackground)
{
    // The two flags are copy-only and save-at-once, in that order; the last argument is handed
    // through to the writer's Save.
    system->TakeScreenshot(L"", L"shot", nullptr, false, true, 7);
    ASSERT_EQ(writer.saved.size(), 1u);
    // The default folder and the clock vary from run to run, so the pattern leaves the folder open
    // and checks just the digits of the stamp.
    EXPECT_TRUE(std::regex_match(writer.saved[0], std::wregex(LR"(.*shot_\d{8}_\d{6})"))) << writer.saved[0];
    EXPECT_EQ(writer.parameters[0], 7u);
    // The order counts: cursor 5 is set first and 2 follows it, so a cursor left on 5 would fail
    // the comparison.
    EXPECT_EQ(recording->cursors, (std::vector<std::int32_t>{5, 2}));

    system->TakeScreenshot(L"Z:\\tmp", L"", nullptr, false, false, 0);
    ASSERT_EQ(writer.background.size(), 1u);
    // In the raw string a doubled backslash matches one, and the third begins the digit class, so
    // Z:\tmp\20240305_140709 would match. The whole name has to match, which rules out the default
    // folder in front.
    EXPECT_TRUE(std::regex_match(writer.background[0], std::wregex(LR"(Z:\\tmp\\\d{8}_\d{6})")))
        << writer.background[0];
    EXPECT_EQ(recording->cursors.size(), 2u) << "no wait cursor for a background save";

    // A copy only saves nothing; a busy writer drops the picture.
    system->TakeScreenshot(L"", L"copy", nullptr, true, true, 0);
    // Both ways of saving are tried while the writer is busy, because each could check for it on
    // its own.
    writer.busy = true;
    system->TakeScreenshot(L"", L"dropped", nullptr, false, true, 0);
    system->TakeScreenshot(L"", L"dropped", nullptr, false, false, 0);
    EXPECT_EQ(writer.saved.size(), 1u);
    EXPECT_EQ(writer.background.size(), 1u);
}

TEST_F(GraphicSystemScreenshotTest, TheCopyTargetReceivesTheBackBuffer)
{
    Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF20C040u, 1.0f, 0);
    IDirect3DTexture9* copy = nullptr;
    ASSERT_TRUE(SUCCEEDED(
        Device()->CreateTexture(64, 48, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &copy, nullptr)));
    system->TakeScreenshot(L"", L"", copy, true, true, 0);
    const std::vector<std::uint32_t> pixels = ReadTexture(copy);
    // Released before the assertion, since a failing ASSERT returns from the test and would skip a
    // release placed after it.
    copy->Release();
    ASSERT_FALSE(pixels.empty());
    // Alpha is masked off, so the comparison holds whether or not the back buffer keeps it:
    // 0xFF20C040 is compared as 0x20C040.
    EXPECT_EQ(pixels[0] & 0x00FFFFFFu, 0x0020C040u);
    EXPECT_TRUE(writer.saved.empty());
}

TEST_F(GraphicSystemScreenshotTest, TheWriterWritesItsFormatAndSurvivesAnUnwritableFolder)
{
    testsupport::TempFolder folder;
    Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030u, 1.0f, 0);
    IDirect3DSurface9* back = nullptr;
    // GetBackBuffer adds a reference to the surface, which the Release at the end of the test
    // gives back.
    ASSERT_TRUE(SUCCEEDED(Device()->GetBackBuffer(0, 0, 0, &back)));
    ScreenshotWriter real;
    real.format = L"png";
    // The name carries no extension; the writer adds its format, so "now" becomes now.png.
    EXPECT_TRUE(real.Save(back, folder.ProgramPath() + L"\\now", 0));
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "now.png"));

    real.format = L"jpg";
    ASSERT_TRUE(real.SaveInBackground(back, folder.ProgramPath() + L"\\later"));
    // The background save returns before the file has to exist, so the test waits before it looks
    // for later.jpg.
    real.Wait();
    EXPECT_FALSE(real.IsBusy());
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "later.jpg"));

    // A folder that does not exist, and a format the writer does not know: refused, nothing
    // written, play goes on.
    EXPECT_FALSE(real.Save(back, folder.ProgramPath() + L"\\missing\\deeper\\shot", 0));
    real.format = L"gif";
    EXPECT_FALSE(real.Save(back, folder.ProgramPath() + L"\\odd", 0));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "odd.gif"));
    back->Release();
}
} // namespace
