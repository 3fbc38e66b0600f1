#include "MinimalApplication.h"

#include "base/quest/QuestSystem.h"
#include "base/utils/Singleton.h"
#include "game/shell/MainMenuState.h"
#include "game/shell/SetLocationState.h"

#include <gtest/gtest.h>

TEST(SetLocationState, TellsTheQuestSystemWherePlayGoesOn)
{
    {
        MainMenuState mainMenu; // outlives the application that holds it
        MinimalApplication application;
        application.AddState(&mainMenu);

        SetLocationState(L"Park", L"", application, "editor", false);
        EXPECT_EQ(QUESTSYSTEM()->GetLocationName(), "Park");
        EXPECT_TRUE(QUESTSYSTEM()->editor);

        SetLocationState(L"", L"", application, "mainmenu", true);
        EXPECT_EQ(QUESTSYSTEM()->GetLocationName(), "");
        EXPECT_FALSE(QUESTSYSTEM()->editor);
        EXPECT_TRUE(mainMenu.IsEnteredWithFlag());
    }
    DestroySingletons();
}
