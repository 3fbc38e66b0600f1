#pragma once
// The notice screen: short messages to the player (a finished research, a full enclosure, ...)
// queued and shown one after the other. Each notice is named by its label in the language
// folder "message"; its text may hold "<value>" placeholders for the parameters.
#include <cstddef>
#include <deque>
#include <string>
#include <utility>
#include <vector>

struct GuiNoticeEntry
{
    GuiNoticeEntry() = default;
    explicit GuiNoticeEntry(std::wstring noticeName) : name(std::move(noticeName)) {}

    std::wstring name;
    std::vector<std::wstring> parameters;
    // The finished text, placeholders filled.
    std::wstring text;
};

class GuiNotice
{
public:
    GuiNotice() = default;
    virtual ~GuiNotice();
    GuiNotice(const GuiNotice&) = delete;
    GuiNotice& operator=(const GuiNotice&) = delete;

    // Queues a prepared entry behind the others and opens the screen.
    void AddEntry(const GuiNoticeEntry& entry);
    // Queues an entry whose text the caller filled; one whose text is already queued is dropped.
    void Enqueue(const GuiNoticeEntry& entry);
    // Fills the entry's text with the text of its name in the language folder "message" (which
    // stays selected) and enqueues it.
    void Add(GuiNoticeEntry entry);
    // Whether a notice of that name is queued; an empty name asks for any.
    bool IsShowing(const std::wstring& name = {}) const;
    // Closes the screen and drops the queued notices.
    void Hide();

    bool IsShown() const { return m_shown; }
    const std::deque<GuiNoticeEntry>& GetEntries() const { return m_entries; }

private:
    std::deque<GuiNoticeEntry> m_entries;
    bool m_shown = false;
};

GuiNotice* GUINOTICE();

// Selects the language folder "message", takes the text of the entry's notice, replaces its
// first "<value>" by the first parameter and the next one after it by the second (a "<value>"
// inside a parameter stays as it is), stores both parameters and the text in the entry and
// queues it on the notice screen.
void ShowNoticeWithParameters(GuiNotice& notice, GuiNoticeEntry& entry, const std::wstring& first,
                              const std::wstring& second);
