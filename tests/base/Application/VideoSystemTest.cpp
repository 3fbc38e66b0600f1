#include "base/Application/VideoSystem.h"
#include "base/Application/Window.h"
#include "base/Application/WindowProcHooks.h"
#include "base/utils/Singleton.h"
#include "platform/win32/WindowApi.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace
{
class VideoFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() / ("menagerie_video_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder / "sub");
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
    std::wstring Program() const { return L"Z:" + folder.wstring(); }
    std::filesystem::path folder;
};

TEST_F(VideoFolder, NamesMatchFileTitlesWithoutCase)
{
    std::wstring path;
    ASSERT_TRUE(FindVideoFile(L"logo", Program(), path));
    EXPECT_EQ(path, Program() + L"\\Logo.WMV");
    ASSERT_TRUE(FindVideoFile(L"logo.wmv", Program(), path));
    EXPECT_EQ(path, Program() + L"\\logo.wmv.bmp");
    ASSERT_TRUE(FindVideoFile(L"SUB\\intro", Program(), path));
    EXPECT_EQ(path, Program() + L"\\SUB\\Intro.avi");
    EXPECT_FALSE(FindVideoFile(L"missing", Program(), path));
    EXPECT_FALSE(FindVideoFile(L"logo", Program() + L"\\nowhere", path));
}

TEST_F(VideoFolder, PlaylistKeepsFoundEntriesAndPadsSkipFlags)
{
    CVideoSystem* video = VIDEOSYSTEM();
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
    EXPECT_EQ(video->GetPosition(), 3u);
    video->Release();

    ASSERT_TRUE(video->Initialize());
    video->SetPlaylist(Program(), {L"nothing"});
    EXPECT_TRUE(video->Play());
    video->Release();
}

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
    SetIntroPlayerActive(true);
    EXPECT_EQ(MainWindowProc(nullptr, WM_KEYUP, 'A', 0), 1);
    EXPECT_EQ(MainWindowProc(nullptr, WM_TIMER, 7, 0), 0);
    EXPECT_EQ(MainWindowProc(nullptr, WM_KEYDOWN, 'A', 0), 0);
    SetIntroPlayerActive(false);
    video->Release();
    std::filesystem::remove_all(folder);
    DestroySingletons();
}
} // namespace
