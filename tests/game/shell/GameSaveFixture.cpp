/*
 * Gives the save tests a game whose saves end in lists instead of files. Each service lambda notes
 * its call, then answers from the front of a queue, or with a default once the queue is empty.
 * MakeGame hands the lambdas to a new Game, Be makes a state current, and the tests compare the
 * lists with what they expect. The lambdas keep a pointer to their recorder, so it must stay in
 * place while a game uses them; assigning a new value to it is fine.
 */
#include "GameSaveFixture.h"

#include "NoticeScreenSupport.h"
#include "base/Application/LanguageImpl.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "game/economy/UserManager.h"
#include "game/screens/GuiNotice.h"
#include "game/shell/StateEditor.h"
#include "game/shell/StateMainMenu.h"

GameSaveServices SaveRecorder::Services()
{
    GameSaveServices services;
    services.askName = [this](std::wstring& name, std::wstring& folder, const std::wstring& extension,
                              const std::wstring& caption, const std::wstring& defaultName)
    {
        asks.push_back({folder, extension, caption, defaultName});
        // An empty queue and a nullptr at its front both end as a cancel, but only the latter is
        // popped.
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
    // Comes first, because the temporary home lies in the folder used by the base fixture.
    QuestFixture::SetUp();
    home = std::make_unique<testsupport::TemporaryHome>(folder.Path() / "home");
    ASSERT_TRUE(home->ready);
    MakeGame(false);
    USERMANAGER()->SetUserString(kUserNameKey, L"Bob");
    // The save notices show just the name they were given.
    folder.WriteUtf16("text/en.txt", L"folder\tlabel\ttextual\n"
                                     L"message\tsavegamesucceed\t<value>\n"
                                     L"message\tsavegamefailed\t<value>\n");
    ASSERT_TRUE(LANGUAGE()->SetLanguage(L"en", {folder.ProgramPath() + L"\\text"}, false));
    PrepareNoticeScreen();
}

void GameSaveFixture::TearDown()
{
    // The game goes first: it holds pointers to states and to the recorder, and as a member the
    // recorder would be destroyed before it.
    game.reset();
    home.reset();
    ResetNoticeScreen();
    QuestFixture::TearDown();
}

void GameSaveFixture::MakeGame(bool developer)
{
    // Without this the new Game would be constructed while the old one is still alive.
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
    for (const GuiNoticeEntry& entry : GUINOTICE()->GetRequested())
    {
        notices.push_back(ToWide(entry.name) + L":" + entry.text);
    }
    return notices;
}
