/*
 * Fills the free-play list from the level scan and turns the player's choices into a start record.
 * The credits buttons step once per click, and while held a timer listener repeats the same
 * UpdateCredits. Changes are written into the selected entry together with a flag bit, and
 * StartSelectedMap passes on the values whose bit is set. The running flag pairs
 * StartCreditsRepeat with StopCreditsRepeat, so one listener at most is registered.
 */
#include "game/screens/GuiMapSelection.h"

#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "game/screens/ScreensHooks.h"
#include "game/screens/SpinControlStartCredits.h"

#include <algorithm>

namespace
{
constexpr std::uint16_t kCreditsPriority = 1;
constexpr float kCreditsRepeatSeconds = 0.25f;

} // namespace

GuiMapSelection* GUIMAPSELECTION()
{
    return GuiMapSelection::Access();
}

GuiMapSelection::GuiMapSelection() : GuiScreen(L"mapselection") {}

GuiMapSelection::~GuiMapSelection()
{
    // The listener's callback holds this object, so it must be removed before the object goes.
    StopCreditsRepeat();
}

bool GuiMapSelection::OnInit()
{
    // The base goes first, as the spin control is used right after it. A layout without that
    // control is no failure: the base's result is returned and no handlers are added.
    const bool result = GuiBaseMapSelection::OnInit();
    if (!result || !m_creditsSpin)
    {
        return result;
    }
    for (gui::Component* button : {m_creditsSpin->GetIncreaseButton(), m_creditsSpin->GetDecreaseButton()})
    {
        if (!button)
        {
            continue;
        }
        button->AddEventHandler(gui::GuiEventClicked, NewCallback<MethodCallback<GuiMapSelection, void>>(
                                                          this, &GuiMapSelection::UpdateCredits));
        button->AddEventHandler(gui::GuiEventMousePressL, NewCallback<MethodCallback<GuiMapSelection, void>>(
                                                              this, &GuiMapSelection::StartCreditsRepeat));
        // Leaving the button stops the repeat as well, so it does not run on when the pointer
        // slides off with the mouse button held.
        for (gui::GuiEventId stop : {gui::GuiEventMouseReleaseL, gui::GuiEventMouseLeave})
        {
            button->AddEventHandler(
                stop, NewCallback<MethodCallback<GuiMapSelection, void>>(this, &GuiMapSelection::StopCreditsRepeat));
        }
    }
    return result;
}

void GuiMapSelection::OnHide()
{
    StopCreditsRepeat();
    GuiBaseMapSelection::OnHide();
}

void GuiMapSelection::ScanMaps()
{
    // Cleared before the scan, so a failed scan leaves an empty list and not the old one.
    m_entries.clear();
    std::vector<MapScanRecord> scan;
    if (!ScanLevelMaps(scan))
    {
        return;
    }
    for (const MapScanRecord& record : scan)
    {
        if (record.fileName.empty())
        {
            continue;
        }
        MapEntry entry = EntryForFile(record.fileName);
        entry.folder = record.folder;
        entry.kind = record.kind;
        entry.itemIndex = record.itemIndex;
        entry.scanFlag1 = record.flag1;
        if (record.kind == LevelKind::kOwnSet)
        {
            // Starts at 0: if the lookup leaves it untouched, the level counts as not available,
            // not saved and not solved.
            std::uint32_t bits = 0;
            FindFreeMapBits(record.fileName, bits);
            entry.available = (bits & LevelAccessBits::kAvailable) != 0;
            entry.saved = (bits & LevelAccessBits::kSaved) != 0;
            entry.solved = (bits & LevelAccessBits::kSolved) != 0;
        }
        else
        {
            entry.available = true;
        }
        m_entries.push_back(std::move(entry));
    }
}

void GuiMapSelection::StartSelectedMap()
{
    const MapEntry* entry = SelectedEntry();
    if (!loaded || !entry)
    {
        return;
    }
    LevelSettingsRecord record = StartRecord(*entry);
    // An untouched value is sent as -1 with its flag false, so the record tells "not set" from a
    // chosen 0.
    record.hasCredits = (entry->optionFlags & kCreditsChanged) != 0;
    record.credits = record.hasCredits ? entry->startCredits : -1;
    record.hasParkLevel = (entry->optionFlags & kParkLevelChanged) != 0;
    record.parkLevel = record.hasParkLevel ? entry->startParkLevel : -1;
    FinishStart(StartLevelMap(entry->name + entry->extension, entry->folder, entry->kind, record));
}

void GuiMapSelection::LoadSelectedMap()
{
    const MapEntry* entry = SelectedEntry();
    if (!loaded || !entry)
    {
        return;
    }
    if (!ResetLevelMap(entry->name + entry->extension))
    {
        ShowOkMessage(L"nomap", L"Could not find level!");
    }
    // Runs after a failed reset too, so the list is read again either way.
    RefreshKeepingSelection();
}

void GuiMapSelection::ChangeStartLevel(std::int32_t delta)
{
    MapEntry* entry = SelectedEntry();
    if (!entry)
    {
        return;
    }
    // At level 5 a step up is cut back to 5; nothing changed, so the flag stays unset and the
    // display is not refreshed.
    const std::int32_t level = std::clamp(entry->startParkLevel + delta, kMinStartLevel, kMaxStartLevel);
    if (level != entry->startParkLevel)
    {
        entry->startParkLevel = level;
        entry->optionFlags |= kParkLevelChanged;
        ShowSelectedMap();
    }
}

void GuiMapSelection::IncreaseStartLevel()
{
    ChangeStartLevel(1);
}

void GuiMapSelection::DecreaseStartLevel()
{
    ChangeStartLevel(-1);
}

void GuiMapSelection::UpdateCredits()
{
    MapEntry* entry = SelectedEntry();
    // Ticks also arrive through the timer, so the screen and the selection are tested at each
    // step.
    if (!loaded || !visible || !entry || !m_creditsSpin)
    {
        return;
    }
    const std::int64_t step = m_creditsSpin->GetStepSize();
    std::int64_t credits = entry->startCredits;
    if (m_creditsSpin->IsDecreasing())
    {
        credits = std::max<std::int64_t>(credits - step, 0);
    }
    else if (m_creditsSpin->IsIncreasing())
    {
        // Cut at the limit: 99900 plus a step of 500 gives 100000. When the control reports
        // neither direction, the credits stay as they are.
        credits = std::min<std::int64_t>(credits + step, kMaxStartCredits);
    }
    if (credits != entry->startCredits)
    {
        entry->startCredits = credits;
        entry->optionFlags |= kCreditsChanged;
        ShowSelectedMap();
    }
}

bool GuiMapSelection::OnCreditsTick(const EventData& /*event*/)
{
    UpdateCredits();
    return false;
}

void GuiMapSelection::StartCreditsRepeat()
{
    if (m_creditsRepeatRunning)
    {
        return;
    }
    EventSystem* events = EVENTSYSTEM();
    const float tick = events->GetTickInterval();
    // The quarter second in whole ticks, rounded down: a tick of 0.1 s gives 2.5 and so 2. A tick
    // length of 0 or less gives 0 and avoids the division.
    const auto interval = static_cast<std::uint16_t>(tick > 0.0f ? kCreditsRepeatSeconds / tick : 0.0f);
    events->AddListener(kCreditsListener,
                        NewCallback<MethodCallback1Param<GuiMapSelection, bool, const EventData&>>(
                            this, &GuiMapSelection::OnCreditsTick),
                        evtTimer, 0, 0, interval, kCreditsPriority);
    m_creditsRepeatRunning = true;
}

void GuiMapSelection::StopCreditsRepeat()
{
    // Release, leave, hide and destruction can follow one another; after the first, the others do
    // nothing.
    if (!m_creditsRepeatRunning)
    {
        return;
    }
    EVENTSYSTEM()->RemoveListener(evtTimer, kCreditsListener);
    m_creditsRepeatRunning = false;
}
