#pragma once
// The application's error reporter: what the player sees of the logs. Installed into the log's
// hooks early in start-up, it shows every error line in a box captioned "ERROR" and then ends the
// program (once the main window exists), shows every debug line in a warning box whose abort
// ends the program, and appends every console line to the console. A box opens only on the main
// thread: lines written on other threads (render thread, workers, audio) are handed over and
// shown at the main thread's next message step.
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class AppError
{
public:
    AppError();
    ~AppError();
    AppError(const AppError&) = delete;
    AppError& operator=(const AppError&) = delete;

    // Sets the log's error, debug and console hooks to OnError, OnWarning and OnConsole; the
    // calling thread becomes the one that shows boxes.
    void Install();
    void OnError(std::wstring text);
    void OnWarning(std::wstring text);
    void OnConsole(std::wstring text);
    // Shows what other threads handed over, in the order it was written.
    void ShowPendingLines();
    // The console's latest lines (at most kConsoleLines), oldest first; boxes and the GUI console
    // come through ApplicationHooks::errorReporter.
    std::vector<std::wstring> ConsoleLines() const { return {m_console.begin(), m_console.end()}; }

    static constexpr std::size_t kConsoleLines = 256;

private:
    enum class Kind
    {
        error,
        warning,
        console
    };
    // Queues the line when the calling thread is not the main thread; answers whether it did.
    bool HandOver(Kind kind, std::wstring& text);
    void Show(Kind kind, const std::wstring& text);
    int ShowBox(const std::wstring& caption, const std::wstring& text, const int codes[3]);
    // The one place console lines go: the latest lines kept here, and the GUI console of the
    // application's hooks when there is one.
    void AppendToConsole(const std::wstring& text);

    std::thread::id m_mainThread;
    bool m_installed = false;
    std::mutex m_lock;
    std::vector<std::pair<Kind, std::wstring>> m_pending;
    std::deque<std::wstring> m_console;
};

AppError* APPERROR();
