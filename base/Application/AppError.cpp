#include "base/Application/AppError.h"

#include "base/Application/ApplicationHooks.h"
#include "base/Application/LanguageImpl.h"
#include "base/Application/Window.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/MessageQueue.h"

namespace
{
constexpr int kCodeOk = 0;
constexpr int kCodeIgnore = 1;
constexpr int kCodeAbort = 6;
constexpr int kCodeNone = 11;

HWND MainWindowHandle()
{
    Window* window = GetMainWindow();
    return window ? window->GetWindowHandle() : nullptr;
}

// The window procedure turns the destroy message into an exit without asking or saving. Before
// the main window exists there is nothing to end.
void EndProgram()
{
    if (HWND window = MainWindowHandle())
    {
        PostMessageW(window, WM_DESTROY, 0, 0);
    }
}

// The log hands its hooks the whole line (FILE: "...", LINE: n, COMMENT: "text"); the player
// sees the text.
std::wstring LineText(std::wstring line)
{
    static const std::wstring kComment = L", COMMENT: \"";
    const std::size_t at = line.find(kComment);
    if (line.rfind(L"FILE: \"", 0) != 0 || at == std::wstring::npos || line.back() != L'"')
    {
        return line;
    }
    const std::size_t from = at + kComment.size();
    return line.substr(from, line.size() - 1 - from);
}

void SelectErrorTexts()
{
    LANGUAGE()->SelectFolder(L"Error");
}
} // namespace

AppError* APPERROR()
{
    return AccessSingleton<AppError>();
}

AppError::AppError() : m_mainThread(std::this_thread::get_id()) {}

AppError::~AppError()
{
    if (m_installed && SingletonExists<ErrorImpl>())
    {
        ErrorImpl* log = ERROR();
        log->SetErrorHook(nullptr);
        log->SetDebugHook(nullptr);
        log->SetConsoleHook(nullptr);
    }
    ReleaseSingleton(this);
}

void AppError::Install()
{
    using Hook = MethodCallback1Param<AppError, void, std::wstring>;
    m_mainThread = std::this_thread::get_id();
    ErrorImpl* log = ERROR();
    log->SetErrorHook(NewCallback<Hook>(this, &AppError::OnError));
    log->SetDebugHook(NewCallback<Hook>(this, &AppError::OnWarning));
    log->SetConsoleHook(NewCallback<Hook>(this, &AppError::OnConsole));
    m_installed = true;
}

void AppError::OnError(std::wstring text)
{
    if (!HandOver(Kind::error, text))
    {
        Show(Kind::error, text);
    }
}

void AppError::OnWarning(std::wstring text)
{
    if (!HandOver(Kind::warning, text))
    {
        Show(Kind::warning, text);
    }
}

void AppError::OnConsole(std::wstring text)
{
    if (!HandOver(Kind::console, text))
    {
        Show(Kind::console, text);
    }
}

void AppError::ShowPendingLines()
{
    if (std::this_thread::get_id() != m_mainThread)
    {
        return;
    }
    std::vector<std::pair<Kind, std::wstring>> lines;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        lines.swap(m_pending);
    }
    for (const auto& [kind, text] : lines)
    {
        Show(kind, text);
    }
}

bool AppError::HandOver(Kind kind, std::wstring& text)
{
    text = LineText(std::move(text));
    if (std::this_thread::get_id() == m_mainThread)
    {
        return false;
    }
    std::lock_guard<std::mutex> guard(m_lock);
    m_pending.emplace_back(kind, std::move(text));
    return true;
}

void AppError::Show(Kind kind, const std::wstring& text)
{
    switch (kind)
    {
    case Kind::error:
    {
        SelectErrorTexts();
        const int codes[3] = {kCodeNone, kCodeOk, kCodeNone};
        ShowBox(L"ERROR", text, codes);
        EndProgram();
        break;
    }
    case Kind::warning:
    {
        SelectErrorTexts();
        const int codes[3] = {kCodeAbort, kCodeNone, kCodeIgnore};
        if (ShowBox(LANGUAGE()->GetText(L"Warning").textual, text, codes) == kCodeAbort)
        {
            EndProgram();
        }
        break;
    }
    case Kind::console:
        AppendToConsole(text);
        break;
    }
}

int AppError::ShowBox(const std::wstring& caption, const std::wstring& text, const int codes[3])
{
    if (const int answer = ShowGuiErrorBox(caption, text, codes); answer >= 0)
    {
        return answer;
    }
    Window* window = GetMainWindow();
    if (window && window->IsFullScreen())
    {
        // No box can be seen over the full screen: its first button counts as pressed, so an
        // unseen warning aborts.
        return codes[0];
    }
    const bool warning = codes[0] == kCodeAbort;
    if (!warning)
    {
        MessageBoxW(MainWindowHandle(), text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
        return kCodeOk;
    }
    // The system's boxes offer abort and ignore only with retry between them: OK goes on (what a
    // box nobody can see answers when no display is attached), Cancel aborts.
    const int answer = MessageBoxW(MainWindowHandle(), text.c_str(), caption.c_str(), MB_OKCANCEL | MB_ICONWARNING);
    return answer == IDCANCEL ? kCodeAbort : kCodeIgnore;
}

void AppError::AppendToConsole(const std::wstring& text)
{
    m_console.push_back(text);
    while (m_console.size() > kConsoleLines)
    {
        m_console.pop_front();
    }
    WriteGuiConsole(text);
}
