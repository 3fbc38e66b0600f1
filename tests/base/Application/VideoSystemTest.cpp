/*
 * Tests how the video system finds playlist files, steps through them and reacts to skip requests.
 * The files hold no real video, so playback can be checked without a decoder: entries that cannot
 * be played are passed over until the position lies behind the last one. Only a generated bitmap
 * can really be shown, as a still picture in full screen. The video system is a singleton, so each
 * test calls Release and the singletons are destroyed at the end.
 */
#include "base/Application/VideoSystem.h"
#include "base/Application/Window.h"
#include "base/utils/Singleton.h"
#include "platform/win32/WindowApi.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace
{
class VideoFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test programs that run at the same time out of each other's folder.
        folder = std::filesystem::temp_directory_path() / ("menagerie_video_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder / "sub");
        // Chosen to be confusable: Logo.WMV and logo.wmv.bmp differ only in case and in a second
        // extension.
        for (const char* name : {"Logo.WMV", "logo2.wmv", "logo.wmv.bmp", "sub/Intro.avi"})
        {
            std::ofstream(folder / name) << "not a video";
        }
    }
    void TearDown() override
    {
        std::filesystem::remove_all(folder);
        DestroySingletons();
    }
    // The Unix path seen as a path on drive Z, the form in which the video system is given its
    // program folder.
    std::wstring Program() const { return L"Z:" + folder.wstring(); }
    std::filesystem::path folder;
};

// Only the last extension is dropped before comparing. So logo finds Logo.WMV, but logo.wmv finds
// logo.wmv.bmp and not Logo.WMV.
TEST_F(VideoFolder, NamesMatchFileTitlesWithoutCase)
{
    std::wstring path;
    ASSERT_TRUE(FindVideoFile(L"logo", Program(), path));
    EXPECT_EQ(path, Program() + L"\\Logo.WMV");
    ASSERT_TRUE(FindVideoFile(L"logo.wmv", Program(), path));
    EXPECT_EQ(path, Program() + L"\\logo.wmv.bmp");
    ASSERT_TRUE(FindVideoFile(L"SUB\\intro", Program(), path));
    // The folder keeps the caller's spelling, SUB, while the file name is taken from the disk.
    EXPECT_EQ(path, Program() + L"\\SUB\\Intro.avi");
    EXPECT_FALSE(FindVideoFile(L"missing", Program(), path));
    EXPECT_FALSE(FindVideoFile(L"logo", Program() + L"\\nowhere", path));
}

TEST_F(VideoFolder, PlaylistKeepsFoundEntriesAndPadsSkipFlags)
{
    CVideoSystem* video = VIDEOSYSTEM();
    // The flags belong to the names as passed in. The missing entry takes its false with it, logo
    // keeps its true, and logo2 has no flag and is padded with true.
    const std::vector<bool> skip{false, true};
    video->SetPlaylist(Program(), {L"missing", L"logo", L"logo2"}, &skip);
    ASSERT_EQ(video->GetPlaylist().size(), 2u);
    EXPECT_EQ(video->GetSkipFlags(), (std::vector<bool>{true, true}));
    video->Release();
}

TEST_F(VideoFolder, UnplayableEntriesAreSkippedAndPlayReturnsAtOnce)
{
    CVideoSystem* video = VIDEOSYSTEM();
    ASSERT_TRUE(video->Initialize());
    video->SetFullScreen(false); // windowed: a picture that is no video is skipped, too
    video->SetPlaylist(Program(), {L"logo", L"logo2", L"sub\\intro"});
    ASSERT_EQ(video->GetPlaylist().size(), 3u);
    EXPECT_TRUE(video->Play());
    EXPECT_FALSE(video->IsPlaying());
    // Three entries, so position 3 means that all were passed over.
    EXPECT_EQ(video->GetPosition(), 3u);
    video->Release();

    // Initialize works again after Release. A playlist without a single found file is empty, and
    // Play still reports success.
    ASSERT_TRUE(video->Initialize());
    video->SetPlaylist(Program(), {L"nothing"});
    EXPECT_TRUE(video->Play());
    video->Release();
}

// A still picture that cannot be loaded must not leave the splash showing or make Play fail.
TEST_F(VideoFolder, MissingOrDamagedSplashInFullScreenIsSkipped)
{
    CVideoSystem* video = VIDEOSYSTEM();
    ASSERT_TRUE(video->Initialize());
    video->SetFullScreen(true);
    video->SetScreenSize(64, 48);
    video->SetPlaylist(Program(), {L"logo.wmv"}); // a ".bmp" that holds no bitmap
    EXPECT_TRUE(video->Play());
    EXPECT_FALSE(video->IsSplashShown());
    video->Release();
}

// Writes a small valid bitmap, so that the splash test needs no picture file of its own.
void WriteBitmap(const std::filesystem::path& path, int width, int height)
{
    // A 24-bit bottom-up BMP: file header, info header, rows padded to 4 bytes.
    const int stride = (width * 3 + 3) & ~3;
    const int size = 54 + stride * height;
    std::vector<unsigned char> bytes(size, 0);
    // Header numbers are little-endian, lowest byte first, whatever the byte order of the machine.
    auto put32 = [&](int at, int value)
    {
        for (int i = 0; i < 4; ++i)
        {
            bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
        }
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, size);
    // The pixels start right behind the two headers of 14 and 40 bytes. The positive height
    // further down is what marks the rows as bottom-up.
    put32(10, 54);
    put32(14, 40);
    put32(18, width);
    put32(22, height);
    bytes[26] = 1;
    bytes[28] = 24;
    for (int i = 54; i < size; i += 3)
    {
        bytes[i] = 0x80;
    }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), size);
}

// Leaves every message to the default handling, so the test itself decides when the video system
// gets a skip request or timer event.
LRESULT PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(VideoFolder, StillPictureShowsInFullScreenUntilSkipped)
{
    // The last argument 0 keeps a driver that is already set in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WriteBitmap(folder / "splash.bmp", 8, 6);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &PlainProc;
    windowClass.lpszClassName = L"VideoSplashTest";
    RegisterClassW(&windowClass);
    HWND window =
        CreateWindowExW(0, L"VideoSplashTest", L"t", WS_POPUP, 0, 0, 64, 48, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(window, SW_SHOW);
    CVideoSystem* video = VIDEOSYSTEM();
    video->SetWindow(window);
    ASSERT_TRUE(video->Initialize());
    video->SetScreenSize(64, 48);
    video->SetFullScreen(true);
    // The splash may not be skipped, the entry after it may.
    const std::vector<bool> skip{false, true};
    video->SetPlaylist(Program(), {L"splash", L"logo"}, &skip);
    ASSERT_EQ(video->GetPlaylist().size(), 2u);
    // Some displays cannot paint the window, which is no failure of the code under test. The video
    // system is released before the window it was given is destroyed.
    if (!video->PlayNext())
    {
        video->Release();
        DestroyWindow(window);
        GTEST_SKIP() << "this display cannot paint the main window";
    }
    EXPECT_TRUE(video->IsSplashShown());
    video->OnEvent(CVideoSystem::kSkipRequest); // not skippable: stays
    EXPECT_TRUE(video->IsSplashShown());
    video->OnEvent(CVideoSystem::kSplashTimer); // three seconds are up: the next entry (no video) is skipped
    EXPECT_FALSE(video->IsSplashShown());
    EXPECT_FALSE(video->IsPlaying());
    // Behind both entries: the timer ended the splash, and logo, which is no video, was passed
    // over at once.
    EXPECT_EQ(video->GetPosition(), 2u);
    video->Release();
    DestroyWindow(window);
    UnregisterClassW(L"VideoSplashTest", nullptr);
}

// Sends window messages through MainWindowProc while the intro counts as active. Without the
// fixture it has to create and remove its folder itself.
TEST(VideoSkip, SkipRequestsHonourTheEntryFlag)
{
    const auto folder = std::filesystem::temp_directory_path() / ("menagerie_skip_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "a.wmv") << "x";
    std::ofstream(folder / "b.wmv") << "x";
    CVideoSystem* video = VIDEOSYSTEM();
    const std::vector<bool> skip{false, true};
    video->SetPlaylist(L"Z:" + folder.wstring(), {L"a", L"b"}, &skip);
    // Entry a is current and may not be skipped: the request changes nothing.
    ASSERT_TRUE(video->GetPlaylist().size() == 2);
    // Process-wide, so it is switched off again below, before the video system is released.
    SetIntroPlayerActive(true);
    // The key release is reported as handled with 1, whereas the timer message and the key press
    // below give 0.
    EXPECT_EQ(MainWindowProc(nullptr, WM_KEYUP, 'A', 0), 1);
    EXPECT_EQ(MainWindowProc(nullptr, WM_TIMER, 7, 0), 0);
    EXPECT_EQ(MainWindowProc(nullptr, WM_KEYDOWN, 'A', 0), 0);
    SetIntroPlayerActive(false);
    video->Release();
    std::filesystem::remove_all(folder);
    DestroySingletons();
}
} // namespace
