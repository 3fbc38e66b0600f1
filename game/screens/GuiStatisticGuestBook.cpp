/*
 * Shows a guest book object as a scrolling grid of small entry layers, with an average bar of its
 * own. OnInit must succeed first: it finds the layout parts and prepares the grid, whose cell size
 * Refresh then gives to each new entry. Refresh reads the object through
 * GuiStatisticReadGuestBook, builds a complete new set of entries, and only then replaces the old
 * set in the grid. The scroll position is carried across that exchange.
 */
#include "game/screens/GuiStatisticGuestBook.h"

#include "base/Application/LanguageImpl.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Text.h"
#include "base/gui/widgets/LifeBar.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "base/utils/Callback.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "game/screens/GuiBindButtons.h"
#include "game/screens/GuiGlobals.h"
#include "game/screens/GuiLifeBars.h"
#include "game/screens/GuiScrollBars.h"
#include "game/screens/GuiStatisticParts.h"
#include "game/screens/GuiStatistics.h"

guiGuestBookEntry_t::guiGuestBookEntry_t()
    : GuiAppContainer(nullptr, L"statistic_guestbookentry", gui::GuiTypeContainer)
{
}

bool guiGuestBookEntry_t::OnInit()
{
    background = GuiStatisticFind<gui::Picture>(this, L"gbentryback", gui::GuiTypePicture);
    messageText = GuiStatisticFind<gui::Text>(this, L"gbentry", gui::GuiTypeText);
    nameText = GuiStatisticFind<gui::Text>(this, L"gbname", gui::GuiTypeText);
    auto* satisfaction = GuiStatisticFind<gui::Picture>(this, L"bargreen", gui::GuiTypePicture);
    auto* level = GuiStatisticFind<gui::Picture>(this, L"attractivenesslevel_full", gui::GuiTypePicture);
    selectionPicture = GuiStatisticFind<gui::Picture>(this, L"selected", gui::GuiTypePicture);
    // All six parts are required, so a layout lacking one of them fails here, before either bar is
    // made.
    if (!background || !messageText || !nameText || !satisfaction || !level || !selectionPicture)
    {
        return false;
    }
    satisfactionBar = GuiCreateLifeBar(this, satisfaction, L"barred", true, 1);
    levelBar = GuiCreateLifeBar(this, level, L"attractivenesslevel_empty", true, 0);
    selectionPicture->SetVisible(false);
    return satisfactionBar && levelBar;
}

void guiGuestBookEntry_t::SetAuthor(const std::wstring& name)
{
    GuiStatisticSetText(nameText, name);
}

void guiGuestBookEntry_t::SetMessage(const std::wstring& text)
{
    GuiStatisticSetText(messageText, text);
}

void guiGuestBookEntry_t::SetBars(float satisfaction, float level)
{
    // The bars are still null when OnInit returned early, hence the separate checks.
    if (satisfactionBar)
    {
        satisfactionBar->SetFillFraction(satisfaction);
    }
    if (levelBar)
    {
        levelBar->SetFillFraction(level);
    }
}

GuiStatistic_GuestBook::GuiStatistic_GuestBook()
    : GuiAppContainer(nullptr, L"statistic_guestbook", gui::GuiTypeContainer)
{
}

GuiStatistic_GuestBook::~GuiStatistic_GuestBook() = default;

bool GuiStatistic_GuestBook::OnInit()
{
    GuiStatisticTextsIgnoreClicks(this);
    if (!GuiBindButton(
            this, L"exitguestbook", m_exitButton,
            NewCallback<MethodCallback<GuiStatistic_GuestBook, void>>(this, &GuiStatistic_GuestBook::OnExitClicked),
            gui::GuiEventClicked, true))
    {
        return false;
    }
    m_averageText = GuiStatisticFind<gui::Text>(this, L"gbaveragesatisfaction", gui::GuiTypeText);
    auto* average = GuiStatisticFind<gui::Picture>(this, L"bargreen", gui::GuiTypePicture);
    m_entryArea = GuiStatisticFind<gui::ScrollableContainer>(this, L"gbtab", gui::GuiTypeScrollableContainer);
    if (!m_averageText || !average || !m_entryArea)
    {
        return false;
    }
    m_averageBar = GuiCreateLifeBar(this, average, L"barred", true, 1);
    if (!m_averageBar || !GuiAttachScrollBar(m_entryArea, this, L"gbtabscroll_top", L"gbtabscroll_bottom",
                                             L"gbtabscroll_back", L"gbtabscroll_thumb", true))
    {
        return false;
    }
    // With an empty list only the layer's "statisticback" picture is moved.
    GuiStatisticSendToBack(this, {});
    // The cell size members start at 0 and are set nowhere else in this class; Refresh depends on
    // this call having run.
    return GuiSetupGridFromTemplates(m_entryArea, this, L"guestbookentry", m_cellWidth, m_cellHeight);
}

guiGuestBookEntry_t* GuiStatistic_GuestBook::CreateEntry()
{
    // The caller gets a raw pointer and must check loaded before filling the entry, because Init
    // may not have found a usable layout.
    auto* entry = new guiGuestBookEntry_t();
    entry->Init(false);
    return entry;
}

void GuiStatistic_GuestBook::Refresh()
{
    if (!loaded || !m_entryArea)
    {
        return;
    }
    // Read before the grid is emptied, since the rebuild below replaces the content this position
    // belongs to.
    const float scroll = GuiStatisticScrollPosition(m_entryArea);
    GameObjectPtr book;
    // Without a manager or a guest book object the page keeps the entries it already shows.
    if (!SingletonExists<GameObjectManager>() || !GAMEOBJECTMANAGER()->FindObject(book, L"guestbook", L"special") ||
        !book)
    {
        return;
    }
    GuiGuestBookContent content;
    // A book without BLOGSIZE also keeps the old entries, but the steps after this block still
    // run.
    if (GuiStatisticReadGuestBook(*book, content))
    {
        LanguageImpl* language = SingletonExists<LanguageImpl>() ? LANGUAGE() : nullptr;
        if (language)
        {
            // GetText looks labels up in the selected folder, so "blogmessage" has to be selected
            // before the loop asks for messages.
            language->SelectFolder(L"blogmessage");
        }
        std::vector<guiGuestBookEntry_t*> entries;
        entries.reserve(content.lines.size());
        for (const GuiGuestBookLine& line : content.lines)
        {
            guiGuestBookEntry_t* entry = CreateEntry();
            // The entry's layout is laid out in fractions of one grid cell.
            entry->SetPixelSize(m_cellWidth, m_cellHeight, true);
            entries.push_back(entry);
            // An entry whose layout failed to load has nothing to fill; it keeps its place.
            if (!entry->loaded)
            {
                continue;
            }
            entry->SetAuthor(line.author);
            // Without a language object the raw label stands in for the message.
            entry->SetMessage(language ? language->GetText(ToWide(line.label)).textual : ToWide(line.label));
            entry->SetBars(line.satisfactionBar, line.levelBar);
        }
        m_averageBar->SetFillFraction(content.averageBar);
        // The old items go only after the new ones are complete, and m_entries is replaced
        // straight afterwards so that GetEntries does not keep handing out the removed ones.
        m_entryArea->DeleteItems();
        m_entries = std::move(entries);
        m_entryArea->ResetGrid();
        for (std::size_t i = 0; i < m_entries.size(); ++i)
        {
            guiGuestBookEntry_t* entry = m_entries[i];
            if (entry->loaded && entry->background)
            {
                // Rows alternate: entries 0, 2 and 4 show their background, entries 1 and 3 hide
                // it. An entry that failed to load still counts, so the pattern does not shift.
                entry->background->SetVisible(i % 2 == 0);
            }
            m_entryArea->AddToGrid(entry, false, true);
            entry->SetVisible(true);
        }
    }
    m_entryArea->ChildrenChanged();
    BringChildToFront(m_entryArea);
    GuiStatisticRestoreScroll(m_entryArea, scroll);
}

void GuiStatistic_GuestBook::OnExitClicked()
{
    // Leaving the guest book closes the whole statistics screen too, if that exists.
    Hide();
    if (SingletonExists<GuiStatistics>())
    {
        GUISTATISTICS()->Hide();
    }
}
