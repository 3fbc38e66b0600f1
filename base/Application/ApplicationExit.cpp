// Application::Exit: the way out of the main loop, optionally after the save-and-exit question
// and optionally restarting the program once it has shut down.
#include "base/Application/Application.h"
#include "base/Application/ApplicationHooks.h"
#include "base/Application/LanguageImpl.h"
#include "base/utils/LogFormat.h"
#include "platform/win32/MessageBox.h"

namespace
{
// The answers of the exit question, as the GUI's message box gives them for its custom buttons.
constexpr int kSaveAndExit = 8;
constexpr int kExitWithoutSaving = 9;
constexpr int kStayInGame = 10;

int AskExit()
{
    const wchar_t* const caption = L"captionexitgame";
    const wchar_t* const text = L"textquit";
    const std::wstring buttons[3] = {L"save & exit", L"exit", L"cancel"};
    const int results[3] = {kSaveAndExit, kExitWithoutSaving, kStayInGame};
    if (const std::optional<int> answer = AskExitThroughGui(caption, text, buttons, results))
    {
        return *answer;
    }
    // Without the GUI the system's box asks: yes saves, no leaves, anything else stays.
    LANGUAGE()->SelectFolder(L"messagebox");
    const std::wstring captionText = LANGUAGE()->GetText(caption).textual;
    const std::wstring questionText = LANGUAGE()->GetText(text).textual;
    const int answer = MessageBoxW(nullptr, questionText.c_str(), captionText.c_str(), MB_YESNOCANCEL);
    return answer == IDYES ? kSaveAndExit : answer == IDNO ? kExitWithoutSaving : kStayInGame;
}
} // namespace

std::wstring Application::SaveGame(bool)
{
    return std::wstring();
}

void Application::Exit(bool confirm, bool restart, bool offerSave)
{
    bool save = false;
    if (m_running && confirm)
    {
        if (offerSave && GetCurrentStateName() != "mainmenu")
        {
            // The question's lines tell a log reader (and a driven test) what the player was asked
            // and what was answered.
            LogConsoleFormat(LOGSOURCE(), L"Exit: asking whether to save first");
            const int answer = AskExit();
            LogConsoleFormat(LOGSOURCE(), L"Exit: answered #",
                             answer == kSaveAndExit         ? L"save & exit"
                             : answer == kExitWithoutSaving ? L"exit"
                                                            : L"stay");
            if (answer != kSaveAndExit && answer != kExitWithoutSaving)
            {
                return;
            }
            save = answer == kSaveAndExit;
        }
    }
    else
    {
        save = offerSave;
    }
    // A save that returned no name failed or was cancelled: leaving now would lose the park, so
    // the game goes on and the player sees why.
    if (save && SaveGame(false).empty() && m_running)
    {
        LogConsoleFormat(LOGSOURCE(), L"The game was not saved; the program keeps running");
        return;
    }
    EndGuiModalLoops();
    m_restart = restart;
    m_running = false;
}
