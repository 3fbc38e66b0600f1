/*
 * Keeps a bounded history of numbered log lines and shows it as one joined text. A line takes the
 * same three steps, Append, CommitLine and StartLine, whether ConsoleLogLine passes it on directly
 * or DrainPendingLines takes it from the queue. s_feedMutex covers the feed target and the waiting
 * lines only; the history, the counter and the components have no lock and so belong to the owner
 * thread.
 */
#include "base/gui/widgets/Console.h"

#include "base/gui/controllers/Controller.h"
#include "base/gui/controls/Text.h"
#include "base/gui/widgets/ScrollBar.h"
#include "base/utils/Singleton.h"

#include <algorithm>
#include <string>
#include <utility>

namespace gui
{
std::mutex Console::s_feedMutex;
Console* Console::s_feedTarget = nullptr;

Console::Console() : ScrollableContainer(nullptr, GuiTypeConsole), m_ownerThread(std::this_thread::get_id())
{
    showOnTop = false;
    StartLine();
    // Registered last, because another thread may use the console as soon as this lock is
    // released.
    std::lock_guard lock(s_feedMutex);
    s_feedTarget = this;
}

Console::~Console()
{
    {
        // Under the lock, a logging thread either finishes its push first or finds no console. The
        // inner scope frees the mutex before the singleton is released.
        std::lock_guard lock(s_feedMutex);
        if (s_feedTarget == this)
        {
            s_feedTarget = nullptr;
        }
    }
    ReleaseSingleton(this);
}

Console* GUICONSOLE()
{
    return AccessSingleton<Console>();
}

Console* ExistingConsole()
{
    return SingletonExists<Console>() ? GUICONSOLE() : nullptr;
}

void ConsoleLogLine(std::wstring text)
{
    std::unique_lock lock(Console::s_feedMutex);
    Console* console = Console::s_feedTarget;
    if (!console)
    {
        return;
    }
    // The thread test comes first, so m_adding is read here only on the owner thread and needs no
    // lock of its own.
    if (std::this_thread::get_id() != console->m_ownerThread || console->m_adding)
    {
        console->m_pending.push_back(std::move(text));
        return;
    }
    // AddLogLine drains the queue and takes s_feedMutex again; std::mutex is not recursive, so
    // keeping it would deadlock.
    lock.unlock();
    console->AddLogLine(text);
}

void Console::AddLogLine(const std::wstring& text)
{
    // Waiting lines were logged earlier, so they are numbered first.
    DrainPendingLines();
    m_adding = true;
    Append(text);
    CommitLine();
    StartLine();
    m_adding = false;
}

void Console::DrainPendingLines()
{
    std::vector<std::wstring> waiting;
    {
        std::lock_guard lock(s_feedMutex);
        // The swap empties the queue and keeps the lock short: other threads can go on logging
        // while the text is rebuilt.
        waiting.swap(m_pending);
    }
    if (waiting.empty())
    {
        return;
    }
    m_adding = true;
    for (const std::wstring& text : waiting)
    {
        Append(text);
        CommitLine();
        StartLine();
    }
    m_adding = false;
}

std::size_t Console::PendingLineCount()
{
    std::lock_guard lock(s_feedMutex);
    return m_pending.size();
}

void Console::Update()
{
    DrainPendingLines();
    ScrollableContainer::Update();
}

void Console::Draw()
{
    if (!visible)
    {
        return;
    }
    // Not an item (it must not scroll), so the scrollable container would not draw it.
    if (backgroundComponent && HasChild(backgroundComponent))
    {
        backgroundComponent->Draw();
    }
    ScrollableContainer::Draw();
}

void Console::CreateText()
{
    if (textComponent)
    {
        return;
    }
    auto* text = new Text(this);
    text->SetAlignmentFlags(kTextFlags);
    text->SetText(L"", true);
    text->SetRelRect(0.0f, 0.0f, 1.0f, 1.0f, true);
    text->SetColor(1.0f, 1.0f, 1.0f, 1.0f, true);
    textComponent = text;
    ChildrenChanged();
}

void Console::SetBackground(Component* component)
{
    if (!component)
    {
        return;
    }
    backgroundComponent = component;
    AddChild(component, true, false);
    component->SetAlphaSensitive(false);
    component->movable = false;
    ChildrenChanged();
    // The old entry is removed before the component is appended, so it stands in the list once.
    if (children.back() != component)
    {
        RemoveChildEntries(component);
        children.push_back(component);
    }
}

void Console::RemoveParts()
{
    DeleteChildren();
    textComponent = nullptr;
    backgroundComponent = nullptr;
    verticalBar = nullptr;
    horizontalBar = nullptr;
    ResetControllers();
    // Marks the kept lines as new, or the next Show would leave a freshly made text empty.
    dirty = !lines.empty();
}

void Console::Append(const std::wstring& text)
{
    currentLine += text;
}

void Console::CommitLine()
{
    // Room is made before the push. With 20 lines stored and maxLines lowered to 5, sixteen leave
    // and the push makes five; a limit of 0 or less counts as 1.
    while (static_cast<std::int32_t>(lines.size()) >= std::max(maxLines, 1))
    {
        lines.pop_front();
    }
    lines.push_back(currentLine);
    // Does not fall when old lines leave: after 21 lines with the default limit the history holds
    // numbers 2 to 21.
    ++lineCounter;
    dirty = true;
    if (visible)
    {
        Rebuild();
    }
}

void Console::StartLine()
{
    currentLine = std::to_wstring(lineCounter) + L": ";
}

void Console::Rebuild()
{
    if (!textComponent || !dirty)
    {
        return;
    }
    std::wstring joined;
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        if (i != 0)
        {
            joined += L'\n';
        }
        joined += lines[i];
    }
    textComponent->SetText(joined, true);
    textComponent->SetRelPos(0.0f, 0.0f, true);
    textComponent->SetRelSize(1.0f, 1.0f, true);
    textComponent->SizeToText();
    // SizeToText fits the text in both directions; the full width is put back so that only the
    // height follows the lines.
    textComponent->SetRelWidth(1.0f, true);
    ChildrenChanged();
    if (verticalBar)
    {
        verticalBar->SetPosition(1.0f);
    }
}

void Console::Show()
{
    if (textComponent && dirty)
    {
        Rebuild();
        dirty = false;
    }
    ScrollableContainer::Show();
}
} // namespace gui
