#include "GameSaveFixture.h"

#include "base/utils/PathHelpers.h"
#include "base/utils/Singleton.h"
#include "game/economy/UserManager.h"
#include "game/screens/GuiNotice.h"
#include "game/shell/MainMenuState.h"
#include "game/shell/StateEditor.h"

GameSaveServices SaveRecorder::Services()
{
    GameSaveServices services;
    services.askName = [this](std::wstring& name, std::wstring& folder, const std::wstring& extension,
                              const std::wstring& caption, const std::wstring& defaultName)
    {
        asks.push_back({folder, extension, caption, defaultName});
        const wchar_t* answer = names.empty() ? nullptr : names.front();
        if (!names.empty())
        {
            names.pop_front();
        }
        if (!answer)
        {
            name.clear();
            return false;
        }
        name = answer;
        return true;
    };
    services.askQuestion = [this](const std::wstring& caption, const std::wstring& text)
    {
        questions.push_back(caption + L"/" + text);
        const int answer = answers.empty() ? 4 : answers.front();
        if (!answers.empty())
        {
            answers.pop_front();
        }
        return answer;
    };
    services.saveToFile = [this](const std::wstring& name, const std::wstring& folder, bool withQuests)
    {
        saves.push_back({name, folder, withQuests});
        const bool result = results.empty() || results.front();
        if (!results.empty())
        {
            results.pop_front();
        }
        return result;
    };
    return services;
}

void GameSaveFixture::SetUp()
{
    QuestFixture::SetUp();
    home = std::make_unique<testsupport::TemporaryHome>(folder.Path() / "home");
    ASSERT_TRUE(home->ready);
    MakeGame(false);
    USERMANAGER()->SetUserString(kUserNameKey, L"Bob");
}

void GameSaveFixture::TearDown()
{
    game.reset();
    home.reset();
    QuestFixture::TearDown();
}

void GameSaveFixture::MakeGame(bool developer)
{
    game.reset();
    game = std::make_unique<Game>();
    if (developer)
    {
        game->AddAppFlags(kAppFlagDeveloper);
    }
    game->AddState(STATEMAINMENU());
    game->AddState(&ingame);
    game->AddState(STATEEDITOR());
    game->SetSaveServices(recorder.Services());
}

void GameSaveFixture::Be(const std::string& name)
{
    game->RequestState(name, false);
    game->StringStateMachine::Update();
}

std::wstring GameSaveFixture::UserFolder() const
{
    return GetBaseFolder(kBaseFolderSettings, true) + L"Bob";
}

std::vector<std::wstring> GameSaveFixture::Notices() const
{
    std::vector<std::wstring> notices;
    for (const GuiNoticeEntry& entry : GUINOTICE()->GetEntries())
    {
        notices.push_back(entry.name + L":" + (entry.parameters.empty() ? std::wstring() : entry.parameters[0]));
    }
    return notices;
}
