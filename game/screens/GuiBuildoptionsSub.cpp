/*
 * Fills and drives the panel that shows one grid item's details. Loading goes from OnInit through
 * LoadParts, which looks up the fixed children, records the grid sizes in the tables and hides the
 * template cells that later openings draw on. ShowForItem then stores the item, builds its
 * variants and calls UpdateDetails, which makes a template object and shows only the children that
 * have something to say. The shown item, the hovered variant and the pinned flag are shared by the
 * mouse handlers and the detail update, and OnHide resets all three. The pooled buttons must be
 * detached by ReleaseGridParts before the layer's children are freed, in Unload as well as in the
 * destructor.
 */
#include "game/screens/GuiBuildoptionsSub.h"

#include "base/Application/EventSystem.h"
#include "base/Application/LanguageImpl.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/data/DataImpl.h"
#include "base/gui/components/Container.h"
#include "base/gui/controls/Animation.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Text.h"
#include "base/gui/widgets/LifeBar.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "game/screens/GuiBuildoptions.h"
#include "game/screens/GuiItem.h"
#include "game/screens/GuiLifeBars.h"
#include "game/screens/ScreensHooks.h"

namespace
{
// The column comes before the row, as in the layout's child names: prefix "item_", column 2 and
// row 0 give "item_2_0".
std::wstring CellName(const wchar_t* prefix, std::int32_t column, std::int32_t row)
{
    return prefix + std::to_wstring(column) + L"_" + std::to_wstring(row);
}

// Accepts null, so the loops over layout cells can pass a lookup result straight in without
// checking it.
void ShowPart(gui::Component* part, bool visible)
{
    if (part)
    {
        part->SetVisible(visible);
    }
}

// With no grid in existence there is no selection to drop, so nothing happens.
void ClearGridSelection()
{
    if (SingletonExists<GuiBuildoptions>())
    {
        GUIBUILDOPTIONS()->ClearSelection();
    }
}
} // namespace

GuiBuildoptionsSub* GUIBUILDOPTIONSSUB()
{
    return GuiBuildoptionsSub::Access();
}

GuiBuildoptionsSub::GuiBuildoptionsSub() : GuiScreen(L"buildoptionssub") {}

GuiBuildoptionsSub::~GuiBuildoptionsSub()
{
    ReleaseGridParts();
}

void GuiBuildoptionsSub::ReleaseGridParts()
{
    // The pooled buttons go with their pool; their children are the pools' or the variant
    // container's, which must not be freed through the buttons.
    m_buttonPool.ForEach(
        [](GuiBuildItem& button)
        {
            // The link is cut in both directions: the children forget the button and the button
            // forgets the children, without either side deleting the other.
            for (gui::Component* child : button.children)
            {
                child->parent = nullptr;
            }
            button.children.clear();
            // Both pointers lead to bar copies that m_barCopies owns. Unload empties that map
            // right after this method, so a button that kept them would point at freed objects.
            button.attractivenessBar = nullptr;
            button.attractivenessBackground = nullptr;
        });
    if (m_indicationContainer)
    {
        m_indicationContainer->DeleteChildren();
    }
    // The strips go; the pooled buttons are only let go, before the layer's children go: the
    // pools free them.
    if (m_variantContainer)
    {
        m_variantContainer->DeleteChildren();
    }
}

gui::Picture* GuiBuildoptionsSub::FindPicture(const std::wstring& name)
{
    return dynamic_cast<gui::Picture*>(FindChild(name, gui::GuiTypePicture, true, true));
}

gui::Text* GuiBuildoptionsSub::FindText(const std::wstring& name)
{
    return dynamic_cast<gui::Text*>(FindChild(name, gui::GuiTypeText, true, true));
}

// The tables hold borrowed pointers, so clearing them frees no child. LoadParts calls this at its
// start and again when a later step fails, so that no half-filled table is left from a failed
// attempt.
void GuiBuildoptionsSub::ClearTables()
{
    m_variantColumns = m_variantRows = -1;
    m_barBackgrounds.clear();
    m_bars.clear();
    m_indicationColumns = m_indicationLines = 0;
    m_indicationCells.clear();
    m_indicationValues.clear();
    m_lineBackgrounds.clear();
}

bool GuiBuildoptionsSub::OnInit()
{
    // Three outcomes: an already loaded panel succeeds at once, a layout that failed before is
    // refused without another try, and otherwise LoadParts decides and a failure is remembered.
    if (loaded)
    {
        return true;
    }
    if (m_layoutFailed)
    {
        return false;
    }
    if (!LoadParts())
    {
        m_layoutFailed = true;
        LogConsoleFormat(LOGSOURCE(), L"buildoptionssub: unusable layout, the build options show no details");
        return false;
    }
    return true;
}

void GuiBuildoptionsSub::Show()
{
    if (!m_layoutFailed)
    {
        GuiAppContainer::Show();
    }
}

void GuiBuildoptionsSub::Unload()
{
    // The two containers go with the layer's children; the pooled parts must leave them first,
    // and the next load makes both containers and every table again.
    ReleaseGridParts();
    GuiAppContainer::Unload();
    m_variantContainer = nullptr;
    m_indicationContainer = nullptr;
    // The copies are owned through unique_ptr and end here. This has to stay after
    // ReleaseGridParts, which takes the bars away from the buttons.
    m_barCopies.clear();
    m_stripCopies.clear();
    m_lineCopies.clear();
    m_cellCopies.clear();
    m_iconCopies.clear();
    ClearTables();
    m_shownItem = nullptr;
    m_hoveredVariant = nullptr;
    m_variantCount = 0;
    pinned = false;
    // Forgetting the failure lets the next OnInit try the layout again.
    m_layoutFailed = false;
}

bool GuiBuildoptionsSub::LoadParts()
{
    ClearTables();
    m_fullBackground = FindPicture(L"buildoptionssub");
    // Each lookup runs only when the one before it succeeded, so testing the last pointer of a
    // chain covers them all: without the caption background, m_nameText is null too and the load
    // fails.
    m_captionBackground = m_fullBackground ? FindPicture(L"buildoptionssubcaption") : nullptr;
    m_nameText = m_captionBackground ? FindText(L"objectname") : nullptr;
    if (!m_nameText)
    {
        return false;
    }
    const wchar_t* unused[] = {L"text1", L"value1", L"text2", L"value2"};
    for (int i = 0; i < 4; ++i)
    {
        m_unusedTexts[i] = FindText(unused[i]);
        if (!m_unusedTexts[i])
        {
            return false;
        }
    }
    m_costsText = FindText(L"costs");
    m_maintenanceText = m_costsText ? FindText(L"maintainance") : nullptr;
    m_costsPicture = m_maintenanceText ? FindPicture(L"costs") : nullptr;
    m_maintenancePicture = m_costsPicture ? FindPicture(L"maintainance") : nullptr;
    m_malePicture = m_maintenancePicture ? FindPicture(L"male") : nullptr;
    m_femalePicture = m_malePicture ? FindPicture(L"female") : nullptr;
    gui::Picture* firstCell = m_femalePicture ? FindPicture(L"item_0_0") : nullptr;
    gui::Picture* firstSelection = firstCell ? FindPicture(L"selecteditem_0_0") : nullptr;
    if (!firstSelection)
    {
        return false;
    }
    // Both textures are taken from cell 0_0 and kept as borrowed pointers; the template cells
    // themselves are hidden in InitVariantCells.
    m_fallbackTexture = firstCell->texture;
    m_selectionTexture = firstSelection->texture;
    // Asked of cell 0_0, this yields the number of columns and rows, which size the bar tables and
    // bound the loops below.
    if (!firstCell->GetVectorIndex(m_variantColumns, m_variantRows))
    {
        ClearTables();
        return false;
    }
    // The indication cells are tried only after the variant cells succeeded; either failure
    // empties the tables again.
    if (!InitVariantCells() || !InitIndicationCells())
    {
        ClearTables();
        return false;
    }
    return true;
}

bool GuiBuildoptionsSub::InitVariantCells()
{
    // An existing container is kept, so that a second one is never added beside it. Unload sets
    // the pointer to null, after which a new one is made.
    if (!m_variantContainer)
    {
        m_variantContainer = new gui::Container(nullptr, gui::GuiTypeContainer);
        AddChild(m_variantContainer, true, true);
    }
    // Starts every cell as null, so a missing background or bar can be told by its pointer. Three
    // columns and two rows give three inner vectors of two entries.
    m_barBackgrounds.assign(static_cast<std::size_t>(m_variantColumns),
                            std::vector<gui::Picture*>(static_cast<std::size_t>(m_variantRows), nullptr));
    m_bars.assign(static_cast<std::size_t>(m_variantColumns),
                  std::vector<gui::LifeBar*>(static_cast<std::size_t>(m_variantRows), nullptr));
    for (std::int32_t x = 0; x < m_variantColumns; ++x)
    {
        for (std::int32_t y = 0; y < m_variantRows; ++y)
        {
            ShowPart(FindPicture(CellName(L"selecteditem_", x, y)), false);
            ShowPart(FindPicture(CellName(L"item_", x, y)), false);
            if (gui::Picture* back = FindPicture(CellName(L"attractivenesslevelback_", x, y)))
            {
                back->SetVisible(false);
                back->acceptsClicks = false;
                m_barBackgrounds[x][y] = back;
            }
            // Looked up with both flags off, unlike FindPicture: a cell may lack a bar template,
            // and then it simply gets no bar.
            auto* full = dynamic_cast<gui::Picture*>(
                FindChild(CellName(L"attractivenesslevel_full_", x, y), gui::GuiTypePicture, false, false));
            if (full)
            {
                gui::LifeBar* bar =
                    GuiCreateLifeBar(this, full, CellName(L"attractivenesslevel_empty_", x, y), false, 0);
                if (bar)
                {
                    bar->SetVisible(false);
                    bar->acceptsClicks = false;
                    m_bars[x][y] = bar;
                }
            }
        }
    }

    gui::Component* strip = FindChild(L"buildoptionssubback_0_0", gui::GuiTypePicture, false, false);
    std::int32_t stripColumns = 0;
    std::int32_t stripRows = 0;
    // Row 0 of the strips is required, because its vector size bounds the loop that hides them.
    if (!strip || !strip->GetVectorIndex(stripColumns, stripRows))
    {
        return false;
    }
    // An unexpected column count is only logged. Loading goes on, and the strips of every column
    // are hidden below.
    if (stripColumns != 1)
    {
        LogConsoleFormat(LOGSOURCE(), L"buildoptionssubback vector size x should be 1");
    }
    // The spacing is the distance between the first two strips: tops at 40 and 95 give 55. With a
    // single row, m_rowSpacing keeps the value it had.
    if (stripRows >= 2)
    {
        if (gui::Component* second = FindChild(L"buildoptionssubback_0_1", gui::GuiTypePicture, false, false))
        {
            m_rowSpacing = second->relY - strip->relY;
        }
    }
    for (std::int32_t x = 0; x < stripColumns; ++x)
    {
        for (std::int32_t y = 0; y < stripRows; ++y)
        {
            ShowPart(FindChild(CellName(L"buildoptionssubback_", x, y), gui::GuiTypePicture, false, false), false);
        }
    }
    return true;
}

// Three child vectors must agree before the grid is usable. With indication cells of 4 columns by
// 3 lines, the backgrounds must be 1 by 3 and the values 4 by 3; any other size fails the load.
bool GuiBuildoptionsSub::InitIndicationCells()
{
    if (!m_indicationContainer)
    {
        m_indicationContainer = new gui::Container(nullptr, gui::GuiTypeContainer);
        AddChild(m_indicationContainer, true, true);
    }
    gui::Component* first = FindChild(L"indication_0_0", gui::GuiTypePicture, false, false);
    if (!first || !first->GetVectorIndex(m_indicationColumns, m_indicationLines) || m_indicationColumns < 1 ||
        m_indicationLines < 1)
    {
        return false;
    }
    gui::Component* firstBack = FindChild(L"indicationback_0_0", gui::GuiTypePicture, false, false);
    std::int32_t backColumns = 0;
    std::int32_t backLines = 0;
    if (!firstBack || !firstBack->GetVectorIndex(backColumns, backLines) || backColumns != 1 ||
        backLines != m_indicationLines)
    {
        return false;
    }
    for (std::int32_t y = 0; y < m_indicationLines; ++y)
    {
        gui::Picture* back = FindPicture(CellName(L"indicationback_", 0, y));
        ShowPart(back, false);
        m_lineBackgrounds.push_back(back);
    }
    gui::Component* firstValue = FindChild(L"indicationvalue_0_0", gui::GuiTypeText, false, false);
    std::int32_t valueColumns = 0;
    std::int32_t valueLines = 0;
    if (!firstValue || !firstValue->GetVectorIndex(valueColumns, valueLines) || valueColumns != m_indicationColumns ||
        valueLines != m_indicationLines)
    {
        return false;
    }
    for (std::int32_t y = 0; y < m_indicationLines; ++y)
    {
        for (std::int32_t x = 0; x < m_indicationColumns; ++x)
        {
            gui::Picture* cell = FindPicture(CellName(L"indication_", x, y));
            ShowPart(cell, false);
            m_indicationCells.push_back(cell);
            gui::Text* value = FindText(CellName(L"indicationvalue_", x, y));
            ShowPart(value, false);
            m_indicationValues.push_back(value);
        }
    }
    return true;
}

void GuiBuildoptionsSub::ShowForItem(GuiItem* item, std::int32_t x, std::int32_t y)
{
    // A panel without its layout has no tables to fill: it stays as it is (hidden).
    if (!loaded && (m_layoutFailed || !deferred || !EnsureLoaded()))
    {
        return;
    }
    // The contents are built with the panel at the origin; it moves to the requested position only
    // once they are complete.
    SetPixelPos(0, 0, true);
    pinned = false;
    // The item must be set and the old hovered variant dropped before the rebuild, since
    // UpdateDetails prefers a hovered variant to the shown item.
    m_shownItem = item;
    m_hoveredVariant = nullptr;
    m_provider.SetCategory(item ? item->folder : std::wstring(), false, false);
    // The variants come first because UpdateDetails reads m_variantCount to choose the background.
    BuildVariantList();
    UpdateDetails();
    SetPixelPos(x, y, true);
}

void GuiBuildoptionsSub::HideDetailChildren()
{
    gui::Component* parts[] = {m_fullBackground,  m_captionBackground, m_nameText,           m_unusedTexts[0],
                               m_unusedTexts[1],  m_unusedTexts[2],    m_unusedTexts[3],     m_costsText,
                               m_maintenanceText, m_costsPicture,      m_maintenancePicture, m_malePicture,
                               m_femalePicture};
    for (gui::Component* part : parts)
    {
        ShowPart(part, false);
    }
}

// Starts from everything hidden and shows parts again as the object provides them. With no item,
// no data entry or no template object it returns early, and name, costs and backgrounds stay
// hidden.
void GuiBuildoptionsSub::UpdateDetails()
{
    if (!loaded)
    {
        return;
    }
    GuiItem* item = m_hoveredVariant ? static_cast<GuiItem*>(m_hoveredVariant) : m_shownItem;
    HideDetailChildren();
    if (!item)
    {
        return;
    }
    DataImpl* store = DATA();
    // The data store is asked in lower case, while the template object below is created from the
    // names as the item spells them.
    if (!store->SelectObject(LowerCase(item->folder), LowerCase(item->objectName)))
    {
        return;
    }
    // Released when the update ends, whichever way: a template never outlives the update.
    const GameObjectPtr object =
        ScreensHooks::Ask(&ScreensHooks::createTemplateObject, GameObjectPtr(), item->objectName, item->folder);
    if (!object)
    {
        return;
    }
    LanguageImpl* language = LANGUAGE();
    // The folder is selected before the name is looked up. If the object has no text of its own,
    // the text of its KIND stands in.
    language->SelectFolder(object->GetFolder());
    std::wstring name = language->FindText(object->GetName()).textual;
    if (name.empty())
    {
        if (const std::string* kind = FindValue<VariableMap::String>(*object, KIND))
        {
            name = language->GetText(ToWide(*kind)).textual;
        }
    }
    m_nameText->SetText(name, true);
    m_nameText->SetVisible(true);

    bool content = m_variantCount > 0;
    if (ShowCostRows(object))
    {
        content = true;
    }
    // Called in a statement of its own so that it runs even when content is already true; inside
    // the condition, short-circuiting could skip drawing the cells. Variants, a cost row or
    // indications bring up the full background, otherwise only the caption's.
    const bool indications = ShowIndications(object);
    (indications || content ? m_fullBackground : m_captionBackground)->SetVisible(true);
}

bool GuiBuildoptionsSub::ShowCostRows(const GameObjectPtr& object)
{
    bool shown = false;
    if (const std::int16_t* sex = FindValue<VariableMap::Short>(*object, SEX))
    {
        // 0 shows the female picture and 1 the male one. Another value, such as kUnknownSex (2),
        // shows neither and does not count as content.
        gui::Picture* gender = *sex == 0 ? m_femalePicture : *sex == 1 ? m_malePicture : nullptr;
        if (gender)
        {
            gender->SetVisible(true);
            shown = true;
        }
    }
    if (const std::int32_t* maintenance = FindValue<VariableMap::Long>(*object, MAINTENANCE))
    {
        m_maintenanceText->SetText(std::to_wstring(*maintenance), true);
        m_maintenanceText->SetVisible(true);
        m_maintenancePicture->SetVisible(true);
        shown = true;
    }
    std::wstring cost;
    // Staff show their salary and never a price; a staff member without a salary leaves the cost
    // empty.
    const bool* staff = FindValue<VariableMap::Bool>(*object, STAFF);
    if (staff && *staff)
    {
        if (const std::int32_t* salary = FindValue<VariableMap::Long>(*object, SALARY))
        {
            cost = std::to_wstring(*salary);
        }
    }
    else
    {
        if (const std::int32_t* price = FindValue<VariableMap::Long>(*object, PRICE))
        {
            cost = std::to_wstring(*price);
        }
        // For the two tools paid per cell, the cell cost replaces the price: with a price of 500
        // and a cell cost of 20, the panel shows "20".
        const KeyId buildTool = KEYREGISTRY()->GetKeyId("buildtool");
        if (const std::string* tool = FindValue<VariableMap::String>(*object, buildTool))
        {
            // Ground and ways are paid per cell; other tools (fences, rails) keep the price.
            if (*tool == "groundtool" || *tool == "waytool")
            {
                cost = std::to_wstring(
                    ScreensHooks::Ask(&ScreensHooks::buildToolCellCost, std::int32_t{0}, object->GetName()));
            }
        }
    }
    // Empty means that no amount was found. An amount of zero is the text "0" and is shown.
    if (!cost.empty())
    {
        m_costsText->SetText(cost, true);
        m_costsText->SetVisible(true);
        m_costsPicture->SetVisible(true);
        shown = true;
    }
    return shown;
}

bool GuiBuildoptionsSub::MouseMove(std::int32_t x, std::int32_t y, bool handled)
{
    // The base class is called first and unconditionally, so hover states stay current even when
    // an unpinned panel reports the move as not taken.
    const bool taken = gui::Container::MouseMove(x, y, handled);
    return pinned && (taken || handled);
}

bool GuiBuildoptionsSub::MousePressL(std::int32_t x, std::int32_t y, bool handled)
{
    if (!pinned)
    {
        return false;
    }
    // A press that was already handled stays handled, even if no child takes it.
    return gui::Container::MousePressL(x, y, handled) || handled;
}

void GuiBuildoptionsSub::MouseLeave()
{
    // Without an event system the position falls back to 0, 0.
    const std::int32_t x = SingletonExists<EventSystem>() ? EVENTSYSTEM()->GetMouseX() : 0;
    const std::int32_t y = SingletonExists<EventSystem>() ? EVENTSYSTEM()->GetMouseY() : 0;
    // Either test is enough to keep the panel open, pinned or not.
    if (m_shownItem && (m_shownItem->IsMouseOver() || m_shownItem->HitTest(x, y)))
    {
        return;
    }
    // While a build tool is active, the grid keeps its selection and stays open; only this panel
    // hides.
    const bool placing = ScreensHooks::Ask(&ScreensHooks::hasBuildTool, false);
    if (!placing)
    {
        ClearGridSelection();
    }
    if (!placing && SingletonExists<GuiBuildoptions>())
    {
        GuiBuildoptions* grid = GUIBUILDOPTIONS();
        // The grid is hidden only if it is loaded, closes on selection and the mouse is outside it
        // by both tests.
        if (grid->loaded && grid->ClosesOnSelect() && !grid->IsMouseOver() && !grid->HitTest(x, y))
        {
            grid->Hide();
        }
    }
    // The layer's own hide: it unpins and forgets the item, or the hidden panel would go on
    // taking the mouse and the grid would never rebuild it for the same item.
    Hide();
}

void GuiBuildoptionsSub::OnShow()
{
    SetVisible(true);
    gui::Container::Show();
}

void GuiBuildoptionsSub::OnHide()
{
    // An unloaded panel has nothing to hide or reset, so the base class is not called either.
    if (!loaded)
    {
        return;
    }
    pinned = false;
    SetVisible(false);
    m_shownItem = nullptr;
    m_hoveredVariant = nullptr;
    gui::Container::Hide();
}
