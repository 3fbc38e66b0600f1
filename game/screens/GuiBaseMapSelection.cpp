/*
 * Runs a screen that lists maps and lets the player pick one, adjust its start values and options,
 * and start it. OnInit binds the layout and keeps some of its pictures as hidden templates; OnShow
 * scans the maps, builds one row per entry from copies of those templates and selects the first. A
 * row finds its map by its index in m_entries, and m_selected indexes both m_rows and m_entries,
 * so the two must stay in the same order. Presses and toggles change the entry and end in
 * ShowSelectedMap, which brings the details up to date.
 */
#include "game/screens/GuiBaseMapSelection.h"

#include "base/Application/Application.h"
#include "base/Application/LanguageImpl.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Text.h"
#include "base/gui/drawing/GuiTextureManager.h"
#include "base/gui/widgets/GuiMessageBox.h"
#include "base/gui/widgets/LifeBar.h"
#include "base/gui/widgets/ScrollBar.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "base/utils/PathHelpers.h"
#include "game/screens/GameGuiIds.h"
#include "game/screens/GuiBindButtons.h"
#include "game/screens/GuiKeyCodes.h"
#include "game/screens/GuiLifeBars.h"
#include "game/screens/GuiNumberText.h"
#include "game/screens/GuiScreenRegistry.h"
#include "game/screens/GuiScrollBars.h"
#include "game/screens/LevelAccessRecords.h"
#include "game/screens/ScreensHooks.h"
#include "game/screens/SpinControlStartCredits.h"

#include <algorithm>

namespace
{

// One flag serves both as the wish to create a missing child and as the wish to be warned of it.
// With false a missing child gives null, and so does a child of another class.
template <class T> T* Find(gui::Container* container, const wchar_t* name, gui::GuiTypeId type, bool create)
{
    return dynamic_cast<T*>(container->FindChild(name, type, create, create));
}

// A hidden template of the layout (created empty, with the warning, when missing).
template <class T> T* FindHiddenTemplate(gui::Container* container, const wchar_t* name, gui::GuiTypeId type)
{
    T* found = Find<T>(container, name, type, true);
    if (found)
    {
        found->SetVisible(false);
    }
    return found;
}

// Lets a derived screen bind its own handlers: T names the class that has the method. The
// static_cast is not checked at run time, so the screen passed in must really be a T. The handler
// receives the row as its sender.
template <class T>
void BindRowEvent(GuiBaseMapSelection* screen, gui::Component* row, gui::GuiEventId eventId,
                  void (T::*handler)(gui::Component*))
{
    row->AddEventHandlerWithSender(
        eventId, NewCallback<MethodCallback1Param<T, void, gui::Component*>>(static_cast<T*>(screen), handler));
}
} // namespace

GuiBaseMapSelection::GuiMapSelectionEntry::GuiMapSelectionEntry(gui::Container* parentContainer)
    : gui::Container(parentContainer, gui::GuiTypeContainer)
{
}

GuiBaseMapSelection::GuiMapSelectionEntry::~GuiMapSelectionEntry() = default;

GuiBaseMapSelection::GuiBaseMapSelection(gui::Container* parent, const std::wstring& layerName, gui::GuiTypeId typeId)
    : GuiAppContainer(parent, layerName, typeId)
{
    // The screens show in place.
    startPosMovingIn = {0.0f, 0.0f};
}

GuiBaseMapSelection::~GuiBaseMapSelection() = default;

// Collects the pictures and the text that CreateEntryRow copies for each row. They are hidden
// because only the copies are meant to be seen.
bool GuiBaseMapSelection::FindTemplates()
{
    m_solvedTemplate = FindHiddenTemplate<gui::Picture>(this, L"solved", gui::GuiTypePicture);
    m_lockedTemplate = FindHiddenTemplate<gui::Picture>(this, L"locked", gui::GuiTypePicture);
    m_unlockedTemplate = FindHiddenTemplate<gui::Picture>(this, L"unlocked", gui::GuiTypePicture);
    // The one template that is required: it is looked up without being created, and the screen
    // fails to initialise when the layout lacks it.
    m_highlightTemplate = Find<gui::Picture>(this, L"containerselected", gui::GuiTypePicture, false);
    if (!m_highlightTemplate)
    {
        return false;
    }
    m_highlightTemplate->SetVisible(false);
    m_backgroundTemplate = FindHiddenTemplate<gui::Picture>(this, L"containerback", gui::GuiTypePicture);
    m_nameTemplate = FindHiddenTemplate<gui::Text>(this, L"mapname", gui::GuiTypeText);
    m_ownSetTemplate = FindHiddenTemplate<gui::Picture>(this, L"ostrendolevel", gui::GuiTypePicture);
    m_localTemplate = FindHiddenTemplate<gui::Picture>(this, L"locallevel", gui::GuiTypePicture);
    m_workshopTemplate = FindHiddenTemplate<gui::Picture>(this, L"steamlevel", gui::GuiTypePicture);
    return true;
}

namespace
{
// One option vector: its size is the second dimension the layout gave its first element, so a
// shorter row in the layout never lets an index run past it.
template <class T>
bool BindVector(gui::Container* screen, const std::wstring& prefix, gui::GuiTypeId type, std::vector<T*>& out)
{
    out.clear();
    T* first = Find<T>(screen, (prefix + L"0").c_str(), type, true);
    std::int32_t sizeX = 0;
    std::int32_t sizeY = 0;
    if (!first || !first->GetVectorIndex(sizeX, sizeY))
    {
        return false;
    }
    // A negative size is raised to 0 first, since the cast to an unsigned type would turn it into
    // a huge count.
    out.resize(static_cast<std::size_t>(std::max(sizeY, 0)), nullptr);
    for (std::size_t k = 0; k < out.size(); ++k)
    {
        // With the prefix "setting_0_" and a size of 2 this looks up "setting_0_0" and
        // "setting_0_1". Creation is allowed, so a gap in the layout is filled rather than left
        // null.
        T* element = Find<T>(screen, (prefix + std::to_wstring(k)).c_str(), type, true);
        if (!element)
        {
            return false;
        }
        out[k] = element;
        screen->BringChildToFront(element);
    }
    return true;
}
} // namespace

// The position in each vector is the option's number: OnOptionToggled turns the place of a button
// into a bit of optionFlags, so the enable and disable buttons must be listed in the same order as
// the labels.
bool GuiBaseMapSelection::BindOptionVectors()
{
    if (!BindVector(this, L"setting_0_", gui::GuiTypeText, m_optionLabels))
    {
        return false;
    }
    const wchar_t* labels[] = {L"UnlimitedCreditLine", L"UnlockedFacilities"};
    // Bounded on both sides: a layout with one label gets only the first caption, and labels after
    // the second keep the text they have.
    for (std::size_t k = 0; k < std::min<std::size_t>(2, m_optionLabels.size()); ++k)
    {
        m_optionLabels[k]->SetText(LANGUAGE()->GetText(labels[k]).textual, true);
    }
    const auto bindButtons = [this](const std::wstring& prefix, std::vector<gui::Button*>& buttons)
    {
        if (!BindVector(this, prefix, gui::GuiTypeButton, buttons))
        {
            return false;
        }
        for (gui::Button*& button : buttons)
        {
            // Binding goes by the button's name and hands the pointer back here. It is not needed
            // further, because the vector already holds the button.
            gui::Button* bound = nullptr;
            if (!GuiBindButtonWithSender(this, button->name, bound,
                                         NewCallback<MethodCallback1Param<GuiBaseMapSelection, void, gui::Component*>>(
                                             this, &GuiBaseMapSelection::OnOptionToggled)))
            {
                return false;
            }
        }
        return true;
    };
    // The chain stops at the first failure, so the vectors after it stay unbound and OnInit
    // reports false.
    return bindButtons(L"disable_0_", m_disableButtons) && bindButtons(L"enable_0_", m_enableButtons) &&
           BindVector(this, L"enable_dis_0_", gui::GuiTypePicture, m_enablePictures) &&
           BindVector(this, L"disable_dis_0_", gui::GuiTypePicture, m_disablePictures);
}

// Unlike a failed pass, a screen already loaded answers true. The order matters: the templates
// come first because the row height is worked out from one of them, and the raising of the
// controls comes last, when all of them exist.
bool GuiBaseMapSelection::OnInit()
{
    if (loaded)
    {
        return true;
    }
    if (!FindTemplates())
    {
        return false;
    }
    if (!GuiBindButton(
            this, L"back", m_backButton,
            NewCallback<MethodCallback<GuiBaseMapSelection, void>>(this, &GuiBaseMapSelection::OnBackClicked),
            gui::GuiEventClicked, true))
    {
        return false;
    }
    m_backButton->AddHotKey(kEscapeKey);
    if (!GuiBindButton(
            this, L"continue", m_continueButton,
            NewCallback<MethodCallback<GuiBaseMapSelection, void>>(this, &GuiBaseMapSelection::StartSelectedMap),
            gui::GuiEventClicked, true))
    {
        return false;
    }
    // Disabled until a map can be started. OnStartClicked reads this same state to decide whether
    // a double click may start one.
    m_continueButton->SetEnabled(false);
    // The reset of a saved game is offered only by a layout that has a button for it.
    m_restartButton = Find<gui::Button>(this, L"restart", gui::GuiTypeButton, false);
    // Null when the layout has no such button, so later uses must test it.
    if (m_restartButton)
    {
        m_restartButton->AddEventHandler(gui::GuiEventClicked, NewCallback<MethodCallback<GuiBaseMapSelection, void>>(
                                                                   this, &GuiBaseMapSelection::LoadSelectedMap));
        m_restartButton->SetEnabled(false);
    }

    m_mapList = Find<gui::ScrollableContainer>(this, L"maplist", gui::GuiTypeScrollableContainer, true);
    m_descriptionArea = Find<gui::ScrollableContainer>(this, L"mapdescription", gui::GuiTypeScrollableContainer, true);
    if (!m_mapList || !m_descriptionArea)
    {
        return false;
    }
    m_mapList->SetNrColls(1);
    m_mapList->columnWidths[0] = 1.0f;
    // Both heights are relative to the screen, while rowHeight is a share of the list. A
    // background of 0.05 in a list of 0.5 gives 0.1, so ten rows fit. The test on the list's
    // height keeps the division from running on zero.
    if (m_backgroundTemplate && m_mapList->relHeight > 0.0f)
    {
        m_mapList->rowHeight = m_backgroundTemplate->relHeight / m_mapList->relHeight;
    }
    // Made in code rather than taken from the layout, and placed in the scrollable area so that a
    // long description can be scrolled.
    m_descriptionText = new gui::Text();
    m_descriptionArea->AddChild(m_descriptionText, true, true);
    m_sizeText = Find<gui::Text>(this, L"size", gui::GuiTypeText, true);
    m_editorMode = FindHiddenTemplate<gui::Picture>(this, L"editormode", gui::GuiTypePicture);

    if (!GuiAttachScrollBar(m_mapList, this, L"scroll_maplist_top", L"scroll_maplist_bottom", L"scroll_maplist_back",
                            L"scroll_maplist_thumb", false) ||
        !GuiAttachScrollBar(m_descriptionArea, this, L"scroll_mapdescription_top", L"scroll_mapdescription_bottom",
                            L"scroll_mapdescription_back", L"scroll_mapdescription_thumb", false))
    {
        return false;
    }

    m_mapShot = FindHiddenTemplate<gui::Picture>(this, L"mapshot", gui::GuiTypePicture);
    m_creditsText = Find<gui::Text>(this, L"creditsvalue", gui::GuiTypeText, false);
    gui::Text* creditsLabel = Find<gui::Text>(this, L"credits", gui::GuiTypeText, false);
    if (!m_creditsText || !creditsLabel)
    {
        return false;
    }
    m_creditsText->SetText(L"0", true);
    // Made only once: if a later step fails and OnInit runs again, the existing control is kept.
    // The level bar below is guarded in the same way.
    if (!m_creditsSpin)
    {
        m_creditsSpin = new gui::SpinControlStartCredits(this, m_creditsText, creditsLabel);
    }
    if (!GuiBindSpinButtons(m_creditsSpin, this, L"increase_credits", L"decrease_credits"))
    {
        return false;
    }

    if (!GuiBindButton(
            this, L"decrease_level", m_decreaseLevel,
            NewCallback<MethodCallback<GuiBaseMapSelection, void>>(this, &GuiBaseMapSelection::DecreaseStartLevel),
            gui::GuiEventClicked, true) ||
        !GuiBindButton(
            this, L"increase_level", m_increaseLevel,
            NewCallback<MethodCallback<GuiBaseMapSelection, void>>(this, &GuiBaseMapSelection::IncreaseStartLevel),
            gui::GuiEventClicked, true))
    {
        return false;
    }
    auto* levelFull = Find<gui::Picture>(this, L"levelfull", gui::GuiTypePicture, true);
    if (!m_levelBar)
    {
        m_levelBar = GuiCreateLifeBar(this, levelFull, L"levelempty", true, 1);
    }
    if (!m_levelBar || !BindOptionVectors())
    {
        return false;
    }

    // The layout loader puts containers (lists, buttons) behind the plain pictures, the panel
    // among them: the controls come to the front, the captions over their buttons after them.
    for (gui::Component* control :
         {static_cast<gui::Component*>(m_mapList), static_cast<gui::Component*>(m_descriptionArea),
          static_cast<gui::Component*>(m_levelBar), m_creditsSpin->GetIncreaseButton(),
          m_creditsSpin->GetDecreaseButton(), static_cast<gui::Component*>(m_increaseLevel),
          static_cast<gui::Component*>(m_decreaseLevel), static_cast<gui::Component*>(m_backButton),
          static_cast<gui::Component*>(m_continueButton), static_cast<gui::Component*>(m_restartButton)})
    {
        // Skips the restart button when the layout has none, and controls that sit in another
        // container, since only direct children can be reordered here.
        if (control && control->parent == this)
        {
            BringChildToFront(control);
        }
    }
    for (std::vector<gui::Button*>* buttons : {&m_enableButtons, &m_disableButtons})
    {
        for (gui::Button* button : *buttons)
        {
            BringChildToFront(button);
        }
    }
    for (const wchar_t* caption : {L"back", L"continue", L"restarttext"})
    {
        if (auto* text = Find<gui::Text>(this, caption, gui::GuiTypeText, false))
        {
            // The caption lies in front of its button and would otherwise catch the clicks meant
            // for it.
            text->acceptsClicks = false;
            BringChildToFront(text);
        }
    }
    return true;
}

// Puts the layout's own picture aside so that map pictures can take its place. Whatever texture is
// set now is taken for the default, so RestoreDefaultMapShot must run before this is called again.
void GuiBaseMapSelection::ResetMapShot()
{
    if (!m_mapShot)
    {
        return;
    }
    m_defaultMapShotTexture = m_mapShot->texture;
    m_mapShot->texture = nullptr;
    m_mapShot->UpdateLayout();
    m_mapShot->SetVisible(false);
}

// The steps build on each other: the scan fills the entries, FillList makes rows of them, and only
// then can the first be highlighted and shown. With no maps the selection is left alone and no
// details are brought up.
void GuiBaseMapSelection::OnShow()
{
    if (!loaded)
    {
        return;
    }
    ResetMapShot();
    ScanMaps();
    FillList();
    if (!m_rows.empty())
    {
        m_selected = 0;
        m_rows[0]->highlight->SetVisible(true);
        ShowSelectedMap();
    }
    // Named with its class, so the container's version runs and not an override. It comes last,
    // when the contents are ready.
    gui::Container::Show();
}

void GuiBaseMapSelection::RestoreDefaultMapShot()
{
    if (!m_mapShot)
    {
        return;
    }
    // Only a map's own picture is released. The default one is put back below and must stay alive
    // for the next time the screen shows.
    if (m_mapShot->texture && m_mapShot->texture != m_defaultMapShotTexture)
    {
        gui::GUITEXTUREMANAGER()->Release(m_mapShot->texture);
    }
    // Cleared before SetTexture, so that call does not meet a texture that has just been released.
    m_mapShot->texture = nullptr;
    if (m_defaultMapShotTexture)
    {
        m_mapShot->SetTexture(m_defaultMapShotTexture, 1.0f, 1.0f);
    }
    m_mapShot->UpdateLayout();
}

// Gives the map picture back and takes the highlight away, but leaves m_selected and the rows in
// place.
void GuiBaseMapSelection::OnHide()
{
    if (!loaded)
    {
        return;
    }
    RestoreDefaultMapShot();
    HideSelectedHighlight();
    gui::Container::Hide();
}

// The bound matters after a rescan: m_selected can then lie past the end of a shorter or empty
// list.
void GuiBaseMapSelection::HideSelectedHighlight()
{
    if (m_selected < m_rows.size())
    {
        m_rows[m_selected]->highlight->SetVisible(false);
    }
}

// The menu is shown before this screen hides. Without a menu to be found the screen hides all the
// same.
void GuiBaseMapSelection::OnBackClicked()
{
    if (!loaded)
    {
        return;
    }
    if (auto* mainMenu = dynamic_cast<gui::Container*>(FindGuiScreen(L"mainmenu")))
    {
        mainMenu->Show();
    }
    Hide();
}

// Picks the source of the name by the kind of level. Whatever leaves it empty, such as an unknown
// item or a missing translation, falls back to the entry's raw name, so a row is not left blank
// while the entry has a name.
std::wstring GuiBaseMapSelection::DisplayName(const MapEntry& entry) const
{
    // A name of a published item carries its origin before the first "@".
    const auto afterAt = [](const std::wstring& name)
    {
        const std::size_t at = name.find(L'@');
        // Cuts at the first "@" only: "12@Park" gives "Park" and "a@b@c" gives "b@c". A name
        // ending in its only "@" gives an empty text, for which the raw name is used below.
        return at == std::wstring::npos ? name : name.substr(at + 1);
    };
    std::wstring shown;
    if (entry.kind == LevelKind::kOwnSet)
    {
        // Reads from the folder selected at the time, so the caller must have selected "mapname",
        // as FillList does.
        shown = LANGUAGE()->GetText(entry.name).textual;
    }
    else if (entry.kind == LevelKind::kWorkshop && HasContentBackEnd())
    {
        std::wstring title;
        std::wstring description;
        if (FindContentItem(entry.itemIndex, title, description))
        {
            // A published title wins; an item without one shows its file name after the "@".
            shown = title.empty() ? afterAt(entry.name) : title;
        }
    }
    else if (entry.kind == LevelKind::kLocal)
    {
        // The part before the "@" is cut only when there is a content back end; without one a
        // local name is shown as it is.
        shown = HasContentBackEnd() ? afterAt(entry.name) : entry.name;
    }
    return shown.empty() ? entry.name : shown;
}

void GuiBaseMapSelection::FillList()
{
    if (!m_mapList)
    {
        return;
    }
    // m_rows holds plain pointers to the list's items, so it must be emptied together with them
    // before new rows are made.
    m_mapList->DeleteItems();
    m_rows.clear();
    m_mapList->ResetGrid();
    LANGUAGE()->SelectFolder(L"mapname");
    for (std::uint32_t i = 0; i < m_entries.size(); ++i)
    {
        const MapEntry& entry = m_entries[i];
        const std::wstring shown = DisplayName(entry);
        // Even positions (0, 2, 4) get the background and odd ones do not, which stripes the list.
        // A null row means that the screen is not loaded or has no list; that holds for the whole
        // pass, so m_rows never gets a gap in the middle.
        GuiMapSelectionEntry* row = CreateEntryRow(shown, i, i % 2 == 0, entry.kind);
        if (!row)
        {
            continue;
        }
        m_mapList->BringChildToFront(row);
        // The flags keep what the scan found out about the map, while its three state icons start
        // hidden.
        row->rowFlags |= (entry.solved ? kRowSolved : 0) | (entry.available ? kRowAvailable : 0);
        for (gui::Picture* icon : {row->solvedIcon, row->lockedIcon, row->unlockedIcon})
        {
            icon->SetVisible(false);
        }
        m_rows.push_back(row);
    }
    // Told once after the last row, not for each row.
    m_mapList->ChildrenChanged();
}

namespace
{
// A copy of a template picture in the row (an empty picture without the template), placed at the
// template's height inside the list.
gui::Picture* AddRowPicture(gui::Container* row, const gui::Picture* source, const gui::Container* list)
{
    // An empty picture stands in for a missing template, so callers can set tooltips and
    // visibility without a null test.
    gui::Picture* copy = source ? gui::ClonePicture(*source) : new gui::Picture();
    row->AddChild(copy, true, true);
    if (source)
    {
        // The offset is taken from the list's top: a template at 0.30 and a list at 0.25 give
        // 0.05.
        copy->SetRelPosY(source->relY - list->relY, true);
    }
    copy->SetVisible(false);
    return copy;
}
} // namespace

// Builds a row from copies of the templates and hooks up its presses. Every picture member is
// filled, with an empty picture if need be, so later code can use them untested. The kind picks
// which origin icon shows.
GuiBaseMapSelection::GuiMapSelectionEntry* GuiBaseMapSelection::CreateEntryRow(const std::wstring& displayName,
                                                                               std::uint32_t index, bool withBackground,
                                                                               std::int32_t kind)
{
    if (!loaded || !m_mapList)
    {
        return nullptr;
    }
    auto* row = new GuiMapSelectionEntry(nullptr);
    m_mapList->AddToGrid(row, true, false);

    // Rows without the stripe get an empty picture here, which still carries the tooltip.
    row->background =
        withBackground && m_backgroundTemplate ? gui::ClonePicture(*m_backgroundTemplate) : new gui::Picture();
    row->AddChild(row->background, true, false);
    row->background->SetRelRect(0.0f, 0.0f, 1.0f, 1.0f, true);
    row->background->SetVisible(true);
    row->background->SetToolTip(displayName);

    row->nameText = m_nameTemplate ? m_nameTemplate->Clone() : new gui::Text();
    row->AddChild(row->nameText, true, true);
    // Turns a position on the screen into one inside the list: with the list at 0.20 and 0.50
    // wide, a template at 0.30 lands at (0.30 - 0.20) / 0.50 = 0.20. The size is then copied in
    // pixels, so it needs no conversion. The tests on width and height guard the two divisions.
    if (m_nameTemplate && m_mapList->relWidth > 0.0f && m_mapList->relHeight > 0.0f)
    {
        row->nameText->SetRelPos((m_nameTemplate->relX - m_mapList->relX) / m_mapList->relWidth,
                                 (m_nameTemplate->relY - m_mapList->relY) / m_mapList->relHeight, false);
        row->nameText->SetPixelSize(m_nameTemplate->pixelWidth, m_nameTemplate->pixelHeight, true);
    }
    row->nameText->SetText(displayName, true);
    row->nameText->SetVisible(true);
    row->nameText->SetToolTip(displayName);

    // The link from a row back to its map; OnEntryPressed relies on it.
    row->entryIndex = index;
    BindRowEvent<GuiBaseMapSelection>(this, row, gui::GuiEventMousePressL, &GuiBaseMapSelection::OnEntryPressed);
    BindRowEvent<GuiBaseMapSelection>(this, row, gui::GuiEventMouseDoubleClickL, &GuiBaseMapSelection::OnStartClicked);

    row->highlight = AddRowPicture(row, m_highlightTemplate, m_mapList);

    LanguageImpl* language = LANGUAGE();
    // The hints live in another folder than the map names, so the selection is switched here and
    // put back at the end.
    language->SelectFolder(L"mapselection");
    row->ownSetIcon = AddRowPicture(row, m_ownSetTemplate, m_mapList);
    row->ownSetIcon->SetToolTip(language->GetText(L"ostrendolevel").hint);
    row->localIcon = AddRowPicture(row, m_localTemplate, m_mapList);
    row->localIcon->SetToolTip(language->GetText(L"locallevel").hint);
    row->workshopIcon = AddRowPicture(row, m_workshopTemplate, m_mapList);
    row->workshopIcon->SetToolTip(language->GetText(L"ugclevel").hint);
    gui::Picture* kinds[] = {row->ownSetIcon, row->localIcon, row->workshopIcon};
    // The kind is used as an index, so the array's order must match the LevelKind values. Any
    // other value leaves the three origin icons hidden.
    if (kind >= 0 && kind < 3)
    {
        kinds[kind]->SetVisible(true);
    }
    row->solvedIcon = AddRowPicture(row, m_solvedTemplate, m_mapList);
    row->solvedIcon->SetToolTip(language->GetText(L"solved").hint);
    row->lockedIcon = AddRowPicture(row, m_lockedTemplate, m_mapList);
    row->lockedIcon->SetToolTip(language->GetText(L"locked").hint);
    row->unlockedIcon = AddRowPicture(row, m_unlockedTemplate, m_mapList);
    row->unlockedIcon->SetToolTip(language->GetText(L"unlocked").hint);
    // The name stays readable over the highlight and the icons.
    row->BringChildToFront(row->nameText);
    // The folder the list's names came from stays selected for the next row.
    language->SelectFolder(L"mapname");

    row->loaded = true;
    row->Update();
    return row;
}

// Null when the selection lies outside the list, as with no maps, so callers must test it. The
// pointer leads into m_entries and should not be kept across a scan.
GuiBaseMapSelection::MapEntry* GuiBaseMapSelection::SelectedEntry()
{
    return m_selected < m_entries.size() ? &m_entries[m_selected] : nullptr;
}

void GuiBaseMapSelection::SelectRow(std::uint32_t index)
{
    // Must come before m_selected changes, because it finds the old row through it.
    HideSelectedHighlight();
    m_selected = index;
    // An index past the last row highlights nothing, but the details are still refreshed.
    if (index < m_rows.size())
    {
        m_rows[index]->highlight->SetVisible(true);
    }
    ShowSelectedMap();
}

void GuiBaseMapSelection::OnEntryPressed(gui::Component* component)
{
    auto* row = dynamic_cast<GuiMapSelectionEntry*>(component);
    // A sender that is not a row comes out of the cast as null. The index is checked too, before
    // it is used on the entries.
    if (!loaded || !row || row->entryIndex >= m_entries.size())
    {
        return;
    }
    // Pressing a row, even the selected one, undoes the player's start values (not the options).
    MapEntry& entry = m_entries[row->entryIndex];
    // The flag marks a value the player has changed. Both go back together: with a default of 3
    // and a chosen 5, the level returns to 3 and the flag is cleared, so the entry counts as
    // untouched again.
    if (entry.optionFlags & kParkLevelChanged)
    {
        entry.startParkLevel = entry.defaultStartParkLevel;
        entry.optionFlags &= ~kParkLevelChanged;
    }
    if (entry.optionFlags & kCreditsChanged)
    {
        entry.startCredits = entry.defaultStartCredits;
        entry.optionFlags &= ~kCreditsChanged;
    }
    SelectRow(row->entryIndex);
}

// Ignores which row was clicked and starts the selected map, so it counts on the press handler
// having selected that row already.
void GuiBaseMapSelection::OnStartClicked(gui::Component* /*row*/)
{
    if (!loaded)
    {
        return;
    }
    const Application* application = GetApplication();
    // An open editor dialog lets the start go ahead even while the continue button is disabled.
    const bool editorDialog = application && const_cast<Application*>(application)->IsEditorDialogOpen();
    if ((m_continueButton && !m_continueButton->IsDisabled()) || editorDialog)
    {
        StartSelectedMap();
    }
}

// Finds out by pointer in which vector the button sits; its place there is the number of the bit.
// A sender found in neither changes nothing and only refreshes the details.
void GuiBaseMapSelection::OnOptionToggled(gui::Component* button)
{
    MapEntry* entry = SelectedEntry();
    if (!loaded || !button || !entry)
    {
        return;
    }
    const auto enable = std::find(m_enableButtons.begin(), m_enableButtons.end(), button);
    const auto disable = std::find(m_disableButtons.begin(), m_disableButtons.end(), button);
    if (enable != m_enableButtons.end())
    {
        // A button from the enable vector clears its bit. The second one has the mask 1 << 1 = 2,
        // so flags of 3 become 1, and the disable button at the same place turns them back into 3.
        // The marks for changed credits and park level share this field, so the option numbers
        // must not reach their bits.
        entry->optionFlags &= ~(1u << (enable - m_enableButtons.begin()));
    }
    else if (disable != m_disableButtons.end())
    {
        entry->optionFlags |= 1u << (disable - m_disableButtons.begin());
    }
    ShowSelectedMap();
}

// Of the three button slots only the middle one is used.
void GuiBaseMapSelection::ShowOkMessage(const wchar_t* caption, const wchar_t* text)
{
    gui::GUIMANAGER()->ShowMessageBox(caption, text, gui::kMessageBoxNoButton, gui::kMessageBoxOk,
                                      gui::kMessageBoxNoButton);
}

// Only the two options are taken from the entry; the other fields are the same for every map.
LevelSettingsRecord GuiBaseMapSelection::StartRecord(const MapEntry& entry)
{
    LevelSettingsRecord record;
    record.unlimitedCreditLine = (entry.optionFlags & kOptionUnlimitedCreditLine) != 0;
    record.unlockedFacilities = (entry.optionFlags & kOptionUnlockedFacilities) != 0;
    record.lockedParkLevel = false;
    record.globalMarketAnimalsEnabled = false;
    record.globalMarketStaffEnabled = false;
    record.disposalEnabled = true;
    // Credits and park level are marked as not given, with -1 in their values. Start values chosen
    // in the entry are not carried over by this method.
    record.hasCredits = false;
    record.hasParkLevel = false;
    record.credits = -1;
    record.parkLevel = -1;
    return record;
}

// Any result other than these two leaves the screen open without a message.
void GuiBaseMapSelection::FinishStart(int result)
{
    if (result == LevelStartResult::kStarted)
    {
        Hide();
    }
    else if (result == LevelStartResult::kFailed)
    {
        ShowOkMessage(L"captionnomission", L"textnomission");
    }
}

// Keeps the position, not the map: if the scan puts a new map ahead, the same index now shows its
// neighbour. If the list has become shorter than the index, no row is highlighted and
// SelectedEntry gives null. The index is saved first so that the rebuild cannot affect it.
void GuiBaseMapSelection::RefreshKeepingSelection()
{
    const std::uint32_t selected = m_selected;
    ScanMaps();
    FillList();
    SelectRow(selected);
}

// Splits a file name into the entry's name and extension and leaves its other fields at their
// defaults.
GuiBaseMapSelection::MapEntry GuiBaseMapSelection::EntryForFile(const std::wstring& fileName)
{
    MapEntry entry;
    GetFileTitle(entry.name, fileName, true);
    GetFileExtension(entry.extension, fileName);
    // A name without an extension is taken as a ".loc" file, so the extension is not empty
    // afterwards.
    if (entry.extension.empty())
    {
        entry.extension = L".loc";
    }
    return entry;
}
