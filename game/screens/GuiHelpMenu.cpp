/*
 * Binds the help sheet's layout and fills it for the focused object. OnInit finds the controls;
 * after that OnShow and Refresh lead to ShowObject, which clears the tables and calls the animal
 * or the plant page builder. The builders write through AddRow, which moves each table's own row
 * cursor on, so a fill without ClearTables before it would append to the old rows. Until the
 * screen is loaded, showing and refreshing do nothing.
 */
#include "game/screens/GuiHelpMenu.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/StandardButtonControllers.h"
#include "base/gui/controls/Text.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"
#include "game/screens/GuiFrontMenu.h"
#include "game/screens/ScreensHooks.h"

#include <algorithm>

namespace
{
// Each name serves twice: OnInit finds the layout picture by it, and ShowPictures compares it with
// the names a page asks for.
constexpr const wchar_t* kHelpPictureNames[GuiHelpMenu::kPictureCount] = {
    L"general", L"fodder", L"motion", L"socialbehaviour", L"environment", L"plant_general", L"condition", L"offer"};
} // namespace

GuiHelpMenu* GUIHELPMENU()
{
    return GuiHelpMenu::Access();
}

GuiHelpMenu::GuiHelpMenu() : GuiScreen(L"help") {}

const wchar_t* GuiHelpMenu::PagePictureName(std::int32_t index)
{
    return index >= 0 && index < kPictureCount ? kHelpPictureNames[index] : L"";
}

bool GuiHelpMenu::OnInit()
{
    // A second call stops here, so the exit button does not get its handlers twice.
    if (loaded)
    {
        return true;
    }
    m_exit = dynamic_cast<gui::Button*>(FindChild(L"exit", gui::GuiTypeButton, true, true));
    if (!m_exit)
    {
        return false;
    }
    gui::AddStandardButtonControllers(m_exit);
    m_exit->AddEventHandler(gui::GuiEventClicked,
                            NewCallback<MethodCallback<gui::Container, void>>(this, &gui::Container::Hide));
    for (std::int32_t tab = 0; tab < kTabCount; ++tab)
    {
        // Tables count from 0 and layout names from 1: table 0 takes "captiontext_tab1",
        // "value_tab1" and "text_tab1".
        const std::wstring number = std::to_wstring(tab + 1);
        m_tabCaptions[tab] =
            dynamic_cast<gui::Text*>(FindChild(L"captiontext_tab" + number, gui::GuiTypeText, false, false));
        if (m_tabCaptions[tab])
        {
            // A tab whose columns do not bind stays empty; the sheet still works.
            BindTable(m_tables[tab], L"value_tab" + number, L"text_tab" + number);
        }
    }
    for (std::int32_t i = 0; i < kPictureCount; ++i)
    {
        m_pictures[i] = dynamic_cast<gui::Picture*>(FindChild(kHelpPictureNames[i], gui::GuiTypePicture, true, true));
        // A missing page picture fails the whole screen, unlike a missing tab caption, which just
        // leaves its table unbound.
        if (!m_pictures[i])
        {
            return false;
        }
        m_pictures[i]->SetVisible(false);
    }
    GUIFRONTMENU()->RegisterExclusiveScreen(this);
    return true;
}

bool GuiHelpMenu::BindColumn(const std::wstring& base, std::vector<gui::Text*>& column, bool bringToFront)
{
    const gui::Component* first = FindChild(base + L"_0_0", gui::GuiTypeText, false, false);
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    // The first cell tells the size of the whole block, which sets how many cells are looked up
    // below.
    if (!first || !first->GetVectorIndex(columns, rows))
    {
        return false;
    }
    if (columns < 1 && rows < 1)
    {
        LogConsoleFormat(LOGSOURCE(), L"dim in both directions smaller than 1");
        return false;
    }
    if (columns > 1)
    {
        LogConsoleFormat(LOGSOURCE(), L"only vectors with 1 colum are allowed here!");
        return false;
    }
    // The column gets its full length first, so a missing cell stays null at its own index and the
    // later captions and values keep their common row numbers.
    column.assign(static_cast<std::size_t>(std::max(rows, 0)), nullptr);
    for (std::int32_t row = 0; row < rows; ++row)
    {
        auto* text =
            dynamic_cast<gui::Text*>(FindChild(base + L"_0_" + std::to_wstring(row), gui::GuiTypeText, false, false));
        column[static_cast<std::size_t>(row)] = text;
        if (text && bringToFront)
        {
            BringChildToFront(text);
        }
    }
    return true;
}

bool GuiHelpMenu::BindTable(GuiHelpTable& table, const std::wstring& valueBase, const std::wstring& captionBase)
{
    if (valueBase.empty() || captionBase.empty())
    {
        return false;
    }
    // Both columns are gathered in locals, so a failure in either one leaves the table as it was.
    std::vector<gui::Text*> values;
    std::vector<gui::Text*> captions;
    if (!BindColumn(valueBase, values, false) || !BindColumn(captionBase, captions, true))
    {
        return false;
    }
    table.values = std::move(values);
    table.captions = std::move(captions);
    table.nextRow = 0;
    table.bound = true;
    return true;
}

bool GuiHelpMenu::AddRow(std::int32_t tableIndex, const std::wstring& caption, const std::wstring& value)
{
    if (tableIndex < 0 || tableIndex >= kTabCount)
    {
        return false;
    }
    GuiHelpTable& table = m_tables[tableIndex];
    if (!table.bound)
    {
        return false;
    }
    // The cursor moves on even when the row cannot be written. With three captions, the fourth
    // call gets index 3 and fails; a null caption uses up its index, and the next call tries the
    // one after it.
    const std::size_t index = table.nextRow++;
    if (index >= table.captions.size() || !table.captions[index])
    {
        return false;
    }
    gui::Text* captionText = table.captions[index];
    captionText->SetText(caption, true);
    captionText->SetVisible(true);
    // A value column shorter than the captions leaves the later rows with their caption only.
    if (index < table.values.size() && table.values[index])
    {
        gui::Text* valueText = table.values[index];
        valueText->SetText(value, true);
        valueText->SetVisible(true);
    }
    return true;
}

void GuiHelpMenu::ClearTables()
{
    for (GuiHelpTable& table : m_tables)
    {
        if (!table.bound)
        {
            continue;
        }
        for (std::vector<gui::Text*>* column : {&table.captions, &table.values})
        {
            // The texts are hidden but keep their old words; AddRow sets new ones before it shows
            // a text again.
            for (gui::Text* text : *column)
            {
                if (text)
                {
                    text->SetVisible(false);
                }
            }
        }
        table.nextRow = 0;
    }
}

void GuiHelpMenu::OnShow()
{
    if (!loaded)
    {
        return;
    }
    // The show comes before the refresh because Refresh may hide the sheet again, for an object
    // that is neither animal nor plant.
    Container::Show();
    Refresh();
    GUIFRONTMENU()->HideOtherExclusiveScreens(this);
}

void GuiHelpMenu::Refresh()
{
    if (!loaded)
    {
        return;
    }
    ClearTables();
    const std::uint32_t id = ScreensHooks::Ask(&ScreensHooks::getFocusedObjectId, 0u);
    const GameObjectPtr object = id != 0 ? GAMEOBJECTMANAGER()->ObjectOrNull(id) : GameObjectPtr();
    // With nothing focused the sheet stays open with its rows hidden.
    if (!object)
    {
        return;
    }
    if (!object->TestBool(ANIMAL) && !object->TestBool(PLANT))
    {
        Hide();
    }
    ShowObject(object);
}

void GuiHelpMenu::ShowObject(const GameObjectPtr& object)
{
    if (!loaded)
    {
        return;
    }
    ClearTables();
    if (!object)
    {
        return;
    }
    // An object with both flags is treated as an animal.
    const bool animal = object->TestBool(ANIMAL);
    if (!animal && !object->TestBool(PLANT))
    {
        Hide();
        return;
    }
    if (animal)
    {
        BuildAnimalPages(object);
    }
    else
    {
        BuildPlantPages(object);
    }
}

void GuiHelpMenu::ShowPictures(const std::vector<std::wstring>& visible)
{
    for (gui::Picture* picture : m_pictures)
    {
        if (picture)
        {
            // Every picture is set either way, so the list must name all that should show; the
            // ones left from the page before go by themselves.
            picture->SetVisible(std::find(visible.begin(), visible.end(), picture->name) != visible.end());
        }
    }
}
