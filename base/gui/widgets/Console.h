#pragma once
// The on-screen view of the console log: a scrollable panel with the last 20 lines, each
// numbered, newest at the bottom. It exists once (GUICONSOLE). Lines arrive through
// ConsoleLogLine, the entry point for the log singleton's console hook: the log writes from
// whichever thread logs, while the GUI tree belongs to the thread that made the console (the
// main thread), so lines from other threads wait in a locked queue that the console's update
// drains. While hidden the console only collects lines; the next Show rebuilds the text once.
#include "base/gui/widgets/ScrollableContainer.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace gui
{
class Text;

class Console : public ScrollableContainer
{
public:
    static constexpr std::int32_t kMaxLines = 20;
    // Left, top and fit.
    static constexpr std::uint32_t kTextFlags = 8 + 32 + 64;

    // Parentless, not raised on show; the first line started. Lines fed from now on reach it.
    Console();
    // No more lines reach it.
    ~Console() override;

    // With a text and new lines: the text rebuilt once; then the container's Show.
    void Show() override;
    // The lines other threads logged meanwhile, then the container's update.
    void Update() override;
    // The background (fixed, not scrolled) behind the scrolled text and the bars.
    void Draw() override;

    // The text child that shows every line (left, top, fit; opaque white); made once.
    void CreateText();
    // The component moves into the console at the back of its children, not alpha-sensitive and
    // not draggable (so it does not scroll); null is ignored.
    void SetBackground(Component* component);
    // Deletes the text, the background, the scroll bars and the controllers, so the look can be
    // built again; the lines stay and are shown on the next Show.
    void RemoveParts();
    void Append(const std::wstring& text);
    // The current line joins the lines (the oldest leaves beyond maxLines); shown at once while
    // visible.
    void CommitLine();
    // The current line becomes the next number and ": ".
    void StartLine();
    // With a text and new lines: the lines joined by line feeds, the text sized to them over the
    // console's width, and the view scrolled to the bottom.
    void Rebuild();
    // One log line on the console's own thread: Append, CommitLine, StartLine (after the lines
    // that were waiting).
    void AddLogLine(const std::wstring& text);
    // The lines other threads handed over, in their order.
    void DrainPendingLines();
    // Lines waiting for the console's thread.
    std::size_t PendingLineCount();

    Text* textComponent = nullptr;
    Component* backgroundComponent = nullptr;
    bool dirty = false;
    std::wstring currentLine;
    std::int32_t maxLines = kMaxLines;
    std::deque<std::wstring> lines;
    std::int32_t lineCounter = 1;

private:
    friend void ConsoleLogLine(std::wstring text);

    std::thread::id m_ownerThread;
    // Set while a line is being added, so a line logged meanwhile waits instead of nesting.
    bool m_adding = false;
    std::vector<std::wstring> m_pending;

    // The console the feed reaches (null before it is made and after it is gone) and the lock
    // over it and every console's waiting lines.
    static std::mutex s_feedMutex;
    static Console* s_feedTarget;
};

Console* GUICONSOLE();
// The console when it has been made, else null (the manager's passes never make it).
Console* ExistingConsole();

// The console hook's target; safe on any thread. Lines on the console's thread are shown at once,
// others after its next update; without a console the line is dropped (the log file keeps it).
void ConsoleLogLine(std::wstring text);
} // namespace gui
