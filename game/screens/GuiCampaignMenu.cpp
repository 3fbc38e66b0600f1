/*
 * Fills the mission list from the level system's table, picks the row to start on, and starts or
 * resets the chosen mission. OnShow rebuilds m_entries through ScanMaps and then the rows through
 * FillList. m_selected indexes both afterwards, so rows and entries have to stay in the same
 * order.
 */
#include "game/screens/GuiCampaignMenu.h"

#include "base/gui/components/Manager.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/widgets/GuiMessageBox.h"
#include "game/screens/ScreensHooks.h"

GuiCampaignMenu* GUICAMPAIGNMENU()
{
    return GuiCampaignMenu::Access();
}

GuiCampaignMenu::GuiCampaignMenu() : GuiScreen(L"mapselection")
{
    m_startValuesFixed = true;
}

GuiCampaignMenu::~GuiCampaignMenu() = default;

void GuiCampaignMenu::ScanMaps()
{
    // Emptied before the query, so a failed query leaves an empty list instead of the previous
    // missions.
    m_entries.clear();
    std::vector<std::wstring> missions;
    if (!GetLevelMissionList(missions))
    {
        return;
    }
    for (const std::wstring& mission : missions)
    {
        if (mission.empty())
        {
            continue;
        }
        MapEntry entry = EntryForFile(mission);
        // Starting from 0 means a mission for which no bits get written counts as neither
        // available, saved nor solved.
        std::uint32_t bits = 0;
        FindMissionBits(mission, bits);
        entry.available = (bits & LevelAccessBits::kAvailable) != 0;
        entry.saved = (bits & LevelAccessBits::kSaved) != 0;
        entry.solved = (bits & LevelAccessBits::kSolved) != 0;
        m_entries.push_back(std::move(entry));
    }
}

void GuiCampaignMenu::OnShow()
{
    if (!loaded)
    {
        return;
    }
    ResetMapShot();
    gui::Container::Show();
    ScanMaps();
    FillList();
    if (m_rows.empty())
    {
        return;
    }
    HideSelectedHighlight();
    // With solved, solved, unsolved the loop stops at index 2. When every mission is solved,
    // m_selected keeps its earlier value, and the range test below decides whether it can still be
    // used.
    for (std::uint32_t i = 0; i < m_entries.size(); ++i)
    {
        if (!m_entries[i].solved)
        {
            m_selected = i;
            break;
        }
    }
    if (m_selected < m_rows.size())
    {
        m_rows[m_selected]->highlight->SetVisible(true);
        ShowSelectedMap();
    }
    else
    {
        m_selected = kNoSelection;
    }
}

void GuiCampaignMenu::StartSelectedMap()
{
    const MapEntry* entry = SelectedEntry();
    if (!loaded || !entry)
    {
        return;
    }
    FinishStart(StartLevelMission(entry->name + entry->extension, StartRecord(*entry)));
}

void GuiCampaignMenu::LoadSelectedMap()
{
    const MapEntry* entry = SelectedEntry();
    if (!loaded || !entry)
    {
        return;
    }
    if (gui::GUIMANAGER()->ShowMessageBox(L"captionrestartlevel", L"textrestartlevel", gui::kMessageBoxYes,
                                          gui::kMessageBoxNoButton, gui::kMessageBoxNo) != gui::kMessageBoxYes)
    {
        return;
    }
    if (!ResetLevelMission(entry->name + entry->extension))
    {
        ShowOkMessage(L"nomission", L"Could not find mission!");
    }
    // Reached after a failed reset as well, so the list is rebuilt in both cases.
    RefreshKeepingSelection();
}
