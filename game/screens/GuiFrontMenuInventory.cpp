/*
 * Builds the bar of item category buttons, switches them on and off with the application state,
 * and turns clicks into requests to the current category screen. OnInit makes one record per
 * category and reads its list of allowed states once, at creation. UpdateButtonStates later
 * compares those stored lists with the current state name, so it has to be called when the state
 * changes. The category number links the parts: it picks the name, which in turn picks the layout
 * button and the data key, and it is what a click passes on.
 */
#include "game/screens/GuiFrontMenuInventory.h"

#include "base/Application/Application.h"
#include "base/GameObject/GameObject.h"
#include "base/data/DataImpl.h"
#include "base/data/DataObjectRef.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Button.h"
#include "base/utils/Callback.h"
#include "base/utils/LogFormat.h"
#include "base/utils/StringConvert.h"
#include "game/screens/GuiAppContainer.h"
#include "game/screens/GuiBindButtons.h"
#include "game/screens/GuiCategoryScreen.h"

#include <algorithm>
#include <iterator>

namespace
{
constexpr const wchar_t* kInventoryStatesObject = L"frontmenu_inventory";
constexpr const wchar_t* kInventoryStatesFolder = L"menucontrollers";
constexpr const char* kActiveStatesPrefix = "activestates_";
constexpr std::int32_t kTreasureCategory = 5;

// Position gives the category number, counted from 1, so reordering these names would change what
// each number in the bar order means.
const wchar_t* const kItemCategoryNames[] = {L"cure", L"fodder", L"tool", L"clothes", L"treasure", L"traintool"};

// The bar's order: tool, clothes, cure, fodder, traintool, treasure.
constexpr std::int32_t kInventoryBarOrder[] = {3, 4, 1, 2, 6, 5};

// The active states of the data object, or none when it lacks the list; nothing without the
// object itself.
std::vector<std::string> ReadActiveStates(const std::wstring& name)
{
    // A missing data singleton or object gives an empty list without a log line; only a missing
    // list inside the object is logged. The key for "tool" is "activestates_tool".
    if (!SingletonExists<DataImpl>() || !DataObjectExists(kInventoryStatesObject, kInventoryStatesFolder))
    {
        return {};
    }
    const DataObjectRef data(kInventoryStatesObject, kInventoryStatesFolder);
    const std::string key = kActiveStatesPrefix + ToNarrow(name);
    if (!data || !data->HasStringListByName(key.c_str()))
    {
        LogConsoleFormat(LOGSOURCE(), L"GuiFrontMenuInventoryButton: No active states for button # found", name);
        return {};
    }
    return *data->StringListAtByName(key.c_str());
}

const std::string& CurrentStateName()
{
    // Static because the function returns a reference, which has to stay valid after the call when
    // there is no application.
    static const std::string none;
    const Application* application = GetApplication();
    return application ? application->GetCurrentStateName() : none;
}
} // namespace

GuiFrontMenuInventory* GUIFRONTMENUINVENTORY()
{
    return GuiFrontMenuInventory::Access();
}

const wchar_t* GuiFrontMenuInventory::ItemCategoryName(std::int32_t category)
{
    const auto count = static_cast<std::int32_t>(std::size(kItemCategoryNames));
    // Category 3 reads index 2, "tool"; 0 and 7 fail the range check and give an empty name
    // instead of reading outside the array.
    return category >= 1 && category <= count ? kItemCategoryNames[category - 1] : L"";
}

GuiFrontMenuInventory::GuiFrontMenuInventory() : GuiScreen(L"frontmenu_inventory")
{
    startPosMovingIn = {1.5f, 0.0f};
}

GuiFrontMenuInventory::~GuiFrontMenuInventory() = default;

bool GuiFrontMenuInventory::OnInit()
{
    if (!loaded)
    {
        CreateButtons();
    }
    return true;
}

void GuiFrontMenuInventory::CreateButtons()
{
    m_buttons.clear();
    // The records are made in bar order, so a position in m_buttons is not a category number: the
    // first record holds category 3.
    for (const std::int32_t category : kInventoryBarOrder)
    {
        auto record = std::make_unique<GuiFrontMenuInventoryButton>();
        record->category = category;
        record->name = ItemCategoryName(category);
        GuiBindButton(this, record->name, record->button,
                      NewCallback<MethodCallback<GuiFrontMenuInventoryButton, void>>(
                          record.get(), &GuiFrontMenuInventoryButton::OnClicked),
                      gui::GuiEventClicked, true);
        // The layout loader puts buttons behind the rows before them, the bar's background too.
        BringChildToFront(record->button);
        // The list is copied into the record here, so later changes to the data object do not
        // reach the buttons already made.
        record->activeStates = ReadActiveStates(record->name);
        // Only the button is hidden. The record stays in the list, so FindButton still finds
        // "treasure" and state updates still enable or disable its button.
        if (category == kTreasureCategory && record->button)
        {
            record->button->SetVisible(false);
        }
        m_buttons.push_back(std::move(record));
    }
}

GuiFrontMenuInventoryButton* GuiFrontMenuInventory::FindButton(const std::wstring& name) const
{
    for (const auto& record : m_buttons)
    {
        if (record->name == name)
        {
            return record.get();
        }
    }
    return nullptr;
}

void GuiFrontMenuInventory::UpdateButtonStates()
{
    const std::string& state = CurrentStateName();
    for (const auto& record : m_buttons)
    {
        if (record->button)
        {
            const auto& states = record->activeStates;
            // A button with an empty list matches no state and is therefore disabled, which is
            // also the outcome when its data could not be read.
            record->button->SetEnabled(std::find(states.begin(), states.end(), state) != states.end());
        }
    }
}

// Clicking the category that is open, or still opening, hides the screen; another category
// switches the screen without closing it first. Without a current category screen the click does
// nothing.
void GuiFrontMenuInventoryButton::OnClicked()
{
    GuiCategoryScreen* inventory = GuiCategoryScreen::Current();
    if (!inventory)
    {
        return;
    }
    GuiAppContainer* screen = inventory->GetScreen();
    if ((screen->IsShown() || screen->IsShowing()) && inventory->GetCategory() == category)
    {
        screen->Hide();
        return;
    }
    inventory->ShowCategory(category);
    // Raised after the category is shown, so that the bar lies in front and its buttons stay
    // within reach.
    gui::GUIMANAGER()->BringChildToFront(GUIFRONTMENUINVENTORY());
}
