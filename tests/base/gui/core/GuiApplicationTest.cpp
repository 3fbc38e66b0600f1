// The GUI's host interface over the running application.
#include "GuiFixture.h"

#include "TestApplication.h"
#include "base/gui/manager/GuiStartSteps.h"
#include "base/utils/Singleton.h"

using namespace gui;

using GuiApplicationTest = GuiTest;

TEST_F(GuiApplicationTest, AnswersFromTheRunningApplicationOrNothing)
{
    SetGuiApplication(nullptr);
    GuiApplicationWin* host = GUIAPPLICATION();
    EXPECT_EQ(GetGuiApplication(), host);
    EXPECT_EQ(host->GetScreenWidth(), 0);
    EXPECT_TRUE(host->GetLayoutFolders().empty());
    EXPECT_TRUE(host->GetTextureFolders().empty());

    {
        TestApplication application;
        application.SetClientSize(1280, 720);
        application.SetFolders({L"cast"}, {L"init\\menu", L"init\\menu\\1280x720"});
        EXPECT_EQ(host->GetScreenWidth(), 1280);
        EXPECT_EQ(host->GetScreenHeight(), 720);
        EXPECT_EQ(host->GetTextureFolders(), std::vector<std::wstring>{L"cast"});
        EXPECT_EQ(host->GetLayoutFolders(), (std::vector<std::wstring>{L"init\\menu", L"init\\menu\\1280x720"}));
        // New components start at the host's screen size.
        Component made(nullptr, GuiTypePicture);
        EXPECT_EQ(made.pixelWidth, 1280);
    }

    // Its end takes it out as the current interface.
    DeleteSingleton<GuiApplicationWin>();
    EXPECT_EQ(GetGuiApplication(), nullptr);

    // The start step makes it again.
    TestApplication application;
    EXPECT_TRUE(StartGuiBasicInterfaces(application));
    EXPECT_NE(GetGuiApplication(), nullptr);
    EXPECT_EQ(GetGuiApplication()->GetScreenWidth(), application.GetScreenWidth());
}
