/*
 * Shows the skills of the focused staff member as rows modelled on hidden parts of the layout, and
 * writes the player's switches back on confirmation. OnInit has to find the layout first; OnShow
 * then registers a timer listener and calls BuildRows, which the timer repeats. BuildRows saves
 * the switches of the old rows, deletes them and makes new ones from four lists of the staff
 * member that run in parallel by skill index. Apply copies the switches from the rows into one of
 * these lists. m_settings holds the rows on screen while m_rows keeps plain pointers to the same
 * objects, so DeleteRows empties both together.
 */
#include "game/screens/GuiSkills.h"

#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/Application/LanguageImpl.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/LinkedObjects.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/StandardButtonControllers.h"
#include "base/gui/controls/Text.h"
#include "base/gui/widgets/GuiMessageBox.h"
#include "base/gui/widgets/LifeBar.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "game/screens/GuiLifeBars.h"
#include "game/screens/GuiRowTemplates.h"
#include "game/screens/GuiScrollBars.h"
#include "game/screens/ScreensHooks.h"

#include <algorithm>
#include <string>

namespace
{
// A part of the layout, never made up: a missing one is reported and fails the screen.
template <class T> T* SkillsPart(GuiSkills* screen, const wchar_t* name, gui::GuiTypeId type)
{
    // A part of the wrong type is reported like a missing one, since dynamic_cast gives null for
    // both.
    auto* part = dynamic_cast<T*>(screen->FindChild(name, type, false, false));
    if (!part)
    {
        LogConsoleFormat(LOGSOURCE(), L"GUI Warning: Container [#] could not get [#]", screen->layerName,
                         std::wstring(name));
    }
    return part;
}

// Hides the part as soon as it is found, because it serves as a pattern for the rows and is not
// shown itself. Null passes through to the caller, which has to test it.
template <class T> T* SkillsTemplate(GuiSkills* screen, const wchar_t* name, gui::GuiTypeId type)
{
    T* part = SkillsPart<T>(screen, name, type);
    if (part)
    {
        part->SetVisible(false);
    }
    return part;
}

// Has the signature of showMessage, so the constructor can store it there as the default.
int SkillsShowThroughGui(const std::wstring& caption, const std::wstring& text, std::int32_t kind1, std::int32_t kind2,
                         std::int32_t kind3)
{
    return gui::GUIMANAGER()->ShowMessageBox(caption, text, kind1, kind2, kind3, {}, {}, {}, L"messagebox");
}

bool IsStaffHome(GameObject& object)
{
    const std::string* kind = FindValue<VariableMap::String>(object, KIND);
    return kind && *kind == "staffhome";
}

template <class T> T* SkillsCopy(const T* source)
{
    return source ? source->Clone() : nullptr;
}

// For a Picture both overloads fit equally well and the plain function wins over the template, so
// pictures are copied with ClonePicture and other parts with their own Clone.
gui::Picture* SkillsCopy(const gui::Picture* source)
{
    return source ? gui::ClonePicture(*source) : nullptr;
}
} // namespace

GuiSkills::GuiSkillsEntry::GuiSkillsEntry(std::size_t index, std::int32_t salary, float progress)
    : gui::Container(nullptr, gui::GuiTypeContainer), m_skillIndex(index), m_salary(salary), m_progress(progress)
{
}

// Takes the flag without asking IsComplete, so a row shows what the staff member's list says even
// for an unfinished skill. The limit sits in OnDisableClicked and in the SetEnabled calls of
// CreateRow.
void GuiSkills::GuiSkillsEntry::SetSkillActive(bool flag)
{
    m_on = flag;
    if (disable)
    {
        disable->SetVisible(!m_on);
        if (!m_on)
        {
            BringChildToFront(disable);
        }
    }
    if (enable)
    {
        enable->SetVisible(m_on);
        if (m_on)
        {
            BringChildToFront(enable);
        }
    }
}

void GuiSkills::GuiSkillsEntry::OnEnableClicked()
{
    if (m_on)
    {
        SetSkillActive(false);
    }
}

void GuiSkills::GuiSkillsEntry::OnDisableClicked()
{
    if (!m_on && IsComplete())
    {
        SetSkillActive(true);
    }
}

GuiSkills::GuiSkills() : GuiScreen(L"skills"), showMessage(&SkillsShowThroughGui) {}

GuiSkills::~GuiSkills()
{
    Unsubscribe();
    DeleteRows();
}

void GuiSkills::Unload()
{
    Unsubscribe();
    // Needs m_settings, so it runs before ForgetLayout sets that to null. The base Unload comes
    // last, when no pointer into the layout is kept here.
    DeleteRows();
    ForgetLayout();
    m_objectId = 0;
    GuiScreen::Unload();
}

void GuiSkills::ForgetLayout()
{
    m_cancel = m_layOff = m_ok = nullptr;
    m_caption = nullptr;
    m_settings = nullptr;
    m_back = m_barBack = nullptr;
    m_disable = m_enable = nullptr;
    m_nameText = nullptr;
    m_bar = nullptr;
}

bool GuiSkills::OnInit()
{
    if (loaded)
    {
        return true;
    }
    // Drops the pointers of an earlier attempt, so that a failure halfway leaves null and not an
    // old address in the members not reached.
    ForgetLayout();
    m_cancel = SkillsPart<gui::Button>(this, L"cancel", gui::GuiTypeButton);
    // Each lookup runs only if the one before it succeeded, so m_ok alone tells whether all three
    // buttons exist, and just the first missing one is logged.
    m_layOff = m_cancel ? SkillsPart<gui::Button>(this, L"layoff", gui::GuiTypeButton) : nullptr;
    m_ok = m_layOff ? SkillsPart<gui::Button>(this, L"ok", gui::GuiTypeButton) : nullptr;
    if (!m_ok)
    {
        return false;
    }
    gui::AddStandardButtonControllers(m_cancel);
    m_cancel->AddEventHandler(gui::GuiEventClicked,
                              NewCallback<MethodCallback<GuiAppContainer, void>>(this, &GuiAppContainer::Hide));
    gui::AddStandardButtonControllers(m_layOff);
    m_layOff->AddEventHandler(gui::GuiEventClicked,
                              NewCallback<MethodCallback<GuiSkills, void>>(this, &GuiSkills::LayOff));
    gui::AddStandardButtonControllers(m_ok);
    m_ok->AddEventHandler(gui::GuiEventClicked, NewCallback<MethodCallback<GuiSkills, void>>(this, &GuiSkills::Apply));
    m_caption = SkillsPart<gui::Text>(this, L"captiontext", gui::GuiTypeText);
    if (!m_caption)
    {
        return false;
    }

    m_back = SkillsTemplate<gui::Picture>(this, L"containerback", gui::GuiTypePicture);
    m_disable = SkillsTemplate<gui::Button>(this, L"disable", gui::GuiTypeButton);
    m_enable = SkillsTemplate<gui::Button>(this, L"enable", gui::GuiTypeButton);
    m_nameText = SkillsTemplate<gui::Text>(this, L"skill01", gui::GuiTypeText);
    auto* red = SkillsPart<gui::Picture>(this, L"barred", gui::GuiTypePicture);
    auto* green = SkillsPart<gui::Picture>(this, L"bargreen", gui::GuiTypePicture);
    m_barBack = SkillsTemplate<gui::Picture>(this, L"barback", gui::GuiTypePicture);
    // Tested after the whole group was looked up, so one attempt logs all the templates that are
    // missing.
    if (!m_back || !m_disable || !m_enable || !m_nameText || !red || !green || !m_barBack)
    {
        return false;
    }
    m_bar = GuiCreateLifeBarFrom(red, this, green, 0, gui::LifeBar::kFromLeft);
    if (!m_bar)
    {
        return false;
    }
    m_bar->SetVisible(false);

    m_settings = SkillsPart<gui::ScrollableContainer>(this, L"settings", gui::GuiTypeScrollableContainer);
    if (!m_settings || !GuiAttachScrollBar(m_settings, this, L"skillsscroll_top", L"skillsscroll_bottom",
                                           L"skillsscroll_back", L"skillsscroll_thumb", true))
    {
        return false;
    }
    return GuiSetupRowGrid(m_settings, m_back);
}

void GuiSkills::OnShow()
{
    if (!loaded)
    {
        return;
    }
    // OnShow may run again without a hide in between; the flag keeps the listener from being added
    // twice.
    if (!m_subscribed && SingletonExists<EventSystem>())
    {
        m_subscribed = EVENTSYSTEM()->AddListener(
            kUpdateListener,
            NewCallback<MethodCallback1Param<GuiSkills, bool, const EventData&>>(this, &GuiSkills::OnTimedUpdate),
            evtTimer, 0, 0, kUpdateTicks, 1);
    }
    BuildRows();
    Container::Show();
}

void GuiSkills::OnHide()
{
    if (!loaded)
    {
        return;
    }
    Unsubscribe();
    DeleteRows();
    m_objectId = 0;
    Container::Hide();
}

void GuiSkills::Unsubscribe()
{
    if (m_subscribed && SingletonExists<EventSystem>())
    {
        EVENTSYSTEM()->RemoveListener(evtTimer, kUpdateListener);
    }
    // Reset even if the event system is already gone, so that a later show subscribes again.
    m_subscribed = false;
}

// Replaces the row objects while the screen is open: a pointer taken from GetRows is good only
// until the next tick.
bool GuiSkills::OnTimedUpdate(const EventData& /*event*/)
{
    if (loaded)
    {
        BuildRows();
    }
    return false;
}

void GuiSkills::DeleteRows()
{
    // Null before OnInit has found the list and after Unload; then there are just the pointers to
    // drop.
    if (m_settings)
    {
        m_settings->DeleteItems();
        m_settings->ResetGrid();
    }
    m_rows.clear();
}

GameObjectPtr GuiSkills::ResolveStaff(std::uint32_t id)
{
    if (id == 0 || !SingletonExists<GameObjectManager>())
    {
        return GameObjectPtr();
    }
    GameObjectManager* objects = GAMEOBJECTMANAGER();
    GameObjectPtr object = objects->ObjectOrNull(id);
    if (!object || !IsStaffHome(*object))
    {
        return object;
    }
    // With home 7 linked to employee 12 the result is 12. With no linked employee the id is 0 and
    // the home itself is returned. An id whose object no longer exists gives null.
    const std::uint32_t staffId = FindLinkedObjectWithFlag(object, STAFF, 0);
    return staffId == 0 ? object : objects->ObjectOrNull(staffId);
}

// Uses m_settings unchecked; both callers test loaded first.
void GuiSkills::BuildRows()
{
    // The old rows hold the only copy of unconfirmed switches, so they are read before DeleteRows.
    // Say the staff member has on, off, off and the player turns the second on: {true, true,
    // false} is saved here and the new rows show on, on, off. Without rows, as on the first build
    // after a show, m_remembered stays as it is.
    if (!m_rows.empty())
    {
        m_remembered.resize(m_rows.size());
        for (std::size_t i = 0; i < m_rows.size(); ++i)
        {
            m_remembered[i] = m_rows[i]->IsOn();
        }
        // Still the id the old rows were made for; m_objectId takes the new focus a few lines
        // further down.
        m_rememberedFor = m_objectId;
    }
    DeleteRows();
    m_objectId = GetCommandFocusedObjectId();
    // Unconfirmed switches belong to the staff member they were made on: shown to another one with
    // as many skills, "ok" would switch on a skill it never learned.
    if (m_rememberedFor != m_objectId)
    {
        m_remembered.clear();
    }
    const GameObjectPtr staff = ResolveStaff(m_objectId);
    if (!staff || !staff->HasStringList(SKILLLIST))
    {
        return;
    }
    m_settings->ScrollToTop();
    const std::vector<std::string>& skills = *staff->StringListAt(SKILLLIST);
    const auto* progress = FindValue<VariableMap::FloatList>(*staff, SKILLPROGRESSLIST);
    const auto* active = FindValue<VariableMap::BoolList>(*staff, SKILLACTIVELIST);
    const auto* salaries = FindValue<VariableMap::LongList>(*staff, SKILLSALARYLIST);
    const std::size_t count = skills.size();
    // The loop below reads all four lists with one index, so a missing list or a different length
    // means no rows at all.
    if (!progress || !active || !salaries || progress->size() != count || active->size() != count ||
        salaries->size() != count)
    {
        m_settings->ChildrenChanged();
        return;
    }
    // If the number of skills changed since the switches were saved, say from 3 to 4, they no
    // longer line up with the list and the staff member's own flags are used.
    const bool useRemembered = m_remembered.size() == active->size();
    for (std::size_t i = 0; i < count; ++i)
    {
        std::wstring name = StringToWString(skills[i]);
        if (SingletonExists<LanguageImpl>())
        {
            LanguageImpl* language = LANGUAGE();
            language->SelectFolder(L"skills");
            // The skill's id is the key of its text in the folder "skills"; without a language
            // object the id itself is shown.
            name = language->GetText(name).textual;
        }
        const bool on = useRemembered ? static_cast<bool>(m_remembered[i]) : static_cast<bool>((*active)[i]);
        CreateRow(i, name, (*salaries)[i], (*progress)[i], on, i % 2 == 1);
    }
    m_settings->ChildrenChanged();
}

GuiSkills::GuiSkillsEntry* GuiSkills::CreateRow(std::size_t index, const std::wstring& name, std::int32_t salary,
                                                float progress, bool on, bool odd)
{
    auto* row = new GuiSkillsEntry(index, salary, progress);
    GuiAddTemplateRow(m_settings, m_back, odd, row);
    row->nameText = new gui::Text();
    row->barBack = SkillsCopy(m_barBack);
    row->progressBar = SkillsCopy(m_bar);
    row->enable = SkillsCopy(m_enable);
    row->disable = SkillsCopy(m_disable);
    const std::pair<gui::Component*, const gui::Component*> parts[] = {{row->nameText, m_nameText},
                                                                       {row->barBack, m_barBack},
                                                                       {row->progressBar, m_bar},
                                                                       {row->enable, m_enable},
                                                                       {row->disable, m_disable}};
    // The copies are used without a null check: OnInit fails unless all templates exist. As the
    // templates are hidden, each copy is made visible explicitly.
    for (const auto& [copy, templ] : parts)
    {
        GuiPlaceInRow(row, copy, templ, m_back);
        copy->SetVisible(true);
    }
    ApplyTextStyle(row->nameText);
    row->nameText->SetText(name, true);

    using Row = GuiSkillsEntry;
    row->enable->AddEventHandler(gui::GuiEventClicked,
                                 NewCallback<MethodCallback<Row, void>>(row, &Row::OnEnableClicked));
    row->disable->AddEventHandler(gui::GuiEventClicked,
                                  NewCallback<MethodCallback<Row, void>>(row, &Row::OnDisableClicked));
    gui::AddStandardButtonControllers(row->enable);
    gui::AddStandardButtonControllers(row->disable);

    // The clamp affects the bar alone. A progress of 1.2 draws a full bar, while the row keeps 1.2
    // and counts as complete.
    row->progressBar->SetFillFraction(std::clamp(progress, 0.0f, 1.0f));
    // Comes after the loop that made both buttons visible, and hides one of them again.
    row->SetSkillActive(on);
    const bool complete = row->IsComplete();
    // Both buttons are locked for an unfinished skill: at 0.99 the switch stays as it is, at 1.0
    // it can be used.
    row->enable->SetEnabled(complete);
    row->disable->SetEnabled(complete);
    m_rows.push_back(row);
    return row;
}

void GuiSkills::Apply()
{
    if (!loaded)
    {
        return;
    }
    // Looked up again by id, because the staff member may have gone since the rows were built.
    const GameObjectPtr staff = ResolveStaff(m_objectId);
    if (!staff)
    {
        return;
    }
    if (m_rows.empty())
    {
        return;
    }
    std::vector<bool> flags;
    for (const GuiSkillsEntry* row : m_rows)
    {
        // Rows are created in skill order, so the position in flags equals the skill index.
        flags.push_back(row->IsOn());
    }
    const auto* skills = FindValue<VariableMap::StringList>(*staff, SKILLLIST);
    const auto* progress = FindValue<VariableMap::FloatList>(*staff, SKILLPROGRESSLIST);
    auto* active = FindValue<VariableMap::BoolList>(*staff, SKILLACTIVELIST);
    // The lists are read afresh and may have changed since the last build. With 3 rows and 4
    // skills nothing is written, which keeps the active list as long as the others.
    if (skills && progress && active && skills->size() == progress->size() && skills->size() == active->size() &&
        active->size() == flags.size())
    {
        *active = flags;
        // The list was overwritten through a pointer, so the change has to be announced
        // separately.
        staff->SetChanged<VariableMap::BoolList>(SKILLACTIVELIST);
    }
    // The switches are no longer pending; the next build is to read the staff member's own flags.
    m_remembered.clear();
    Hide();
}

void GuiSkills::LayOff()
{
    if (!loaded || m_objectId == 0)
    {
        return;
    }
    // The staff list and the pie menu ask the level first; so does this button.
    if (!CommandIsDisposalEnabled())
    {
        // Calling an empty std::function throws, so a cleared showMessage just means no box.
        if (showMessage)
        {
            showMessage(L"captionldisposaldisabled", L"textdisposaldisabled", gui::kMessageBoxNoButton,
                        gui::kMessageBoxOk, gui::kMessageBoxNoButton);
        }
        return;
    }
    // Through a staff home the employee goes first: destroying the home alone takes linked
    // objects only below their least number of links, and the employee would stay.
    const GameObjectPtr staff = ResolveStaff(m_objectId);
    // The ids differ only for a staff home with an employee: for home 7 and employee 12, first 12
    // and then 7 are destroyed. For an employee focused directly the second call does all the
    // work.
    if (staff && staff->GetId() != m_objectId)
    {
        CommandDestroyObjectSold(staff->GetId());
    }
    CommandDestroyObjectSold(m_objectId);
    Hide();
}

GuiSkills* GUISKILLS()
{
    return GuiSkills::Access();
}
