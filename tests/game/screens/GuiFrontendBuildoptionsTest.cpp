// The category bar: a press opens the grid on the category's folder on the build list, the open
// category closes it, the achievement menu goes first, and the buttons follow the grid exactly.
#include "ScreenTest.h"

#include "base/Application/ObjectFolders.h"
#include "base/gui/components/Manager.h"
#include "base/utils/Callback.h"
#include "game/screens/GuiAchievementMenu.h"
#include "game/screens/GuiBuildoptions.h"
#include "game/screens/GuiFrontendBuildoptions.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> g_observed;

void ObserveButton(const std::string& name, const std::string& layer)
{
    g_observed.push_back("pressed " + name + " in " + layer);
}

void ObserveShown(const std::string& name)
{
    g_observed.push_back("shown " + name);
}

bool IsUp(const gui::Container* container)
{
    return container->IsShown() || container->IsShowing();
}

class GuiFrontendBuildoptionsTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        InitFolders({}); // the built-in folder table, "deco" giving "decoration"
        std::string table = "Type|Name|Parent|Texture|UVPosX|UVPosY|UVSizeX|UVSizeY\n";
        float x = 0.0f;
        for (const auto& category : GuiFrontendBuildoptions::Categories())
        {
            std::string name;
            for (const wchar_t* c = category.buttonName; *c; ++c)
            {
                name += static_cast<char>(*c);
            }
            const std::string place = std::to_string(x) + "|0.9|0.05|0.05\n";
            table += "Button|" + name + "||on|" + place;
            table += "Button|" + name + "_selected||off|" + place;
            x += 0.06f;
        }
        WriteTable("menu/frontend_buildoptions.txt", table);
        AddPicture("cast/menu/frontend_buildoptions/on.tga");
        AddPicture("cast/menu/frontend_buildoptions/off.tga");
        InitBuildScreens();
        bar = GUIFRONTENDBUILDOPTIONS();
        grid = GUIBUILDOPTIONS();
        achievements = GUIACHIEVEMENTMENU();
    }

    GuiFrontendBuildoptionButton& Button(const std::wstring& name)
    {
        const auto& buttons = bar->GetButtons();
        const auto found = std::find_if(buttons.begin(), buttons.end(), [&](const auto& b) { return b->name == name; });
        EXPECT_NE(found, buttons.end());
        return **found;
    }
    // A click: the radio button toggles as the toolkit's release does, then its event fires.
    void Press(const std::wstring& name)
    {
        gui::Radiobutton* radio = Button(name).radio;
        radio->SetChecked(!radio->IsChecked());
        radio->FireEvent(gui::GuiEventRadiobuttonToggled);
    }
    std::vector<std::wstring> Checked() const
    {
        std::vector<std::wstring> names;
        for (const auto& button : bar->GetButtons())
        {
            if (button->radio && button->radio->IsChecked())
            {
                names.push_back(button->name);
            }
        }
        return names;
    }

    GuiFrontendBuildoptions* bar = nullptr;
    GuiBuildoptions* grid = nullptr;
    GuiAchievementMenu* achievements = nullptr;
};

using CheckedNames = std::vector<std::wstring>;

struct ToggleCount
{
    void Count() { ++count; }
    std::size_t count = 0;
};
} // namespace

TEST_F(GuiFrontendBuildoptionsTest, TenCategoriesOfOneGroupWithTheirFolders)
{
    EXPECT_EQ(bar->startPosMovingIn[0], 1.5f);
    ASSERT_EQ(bar->GetButtons().size(), 10u);
    for (const auto& button : bar->GetButtons())
    {
        SCOPED_TRACE(testing::PrintToString(button->name));
        ASSERT_NE(button->radio, nullptr);
        EXPECT_EQ(button->radio->group, bar->GetButtons().front()->radio->group);
        EXPECT_EQ(button->folder, button->name == L"decoration" ? L"decoration" : button->name);
    }
}

TEST_F(GuiFrontendBuildoptionsTest, PressesOpenAndCloseTheGridAndCheckOnlyItsCategory)
{
    const struct
    {
        const wchar_t* press;
        bool achievementsUp; // shown before the press
        bool gridUp;
        const wchar_t* folder;
        CheckedNames checked;
    } steps[] = {
        {L"animal", false, true, L"animal", {L"animal"}},
        {L"animal", false, false, L"animal", {}}, // the open category closes the grid
        {L"animal", false, true, L"animal", {L"animal"}},
        {L"plant", false, true, L"plant", {L"plant"}},
        {L"decoration", true, true, L"decoration", {L"decoration"}},
        {L"terrain", false, true, L"terrain", {L"terrain"}},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(step.press)));
        if (step.achievementsUp)
        {
            achievements->Show();
            ASSERT_TRUE(IsUp(achievements));
        }
        grid->SetMode(GuiBuildoptions::kModeInventory, false);
        Press(step.press);
        EXPECT_FALSE(IsUp(achievements));
        EXPECT_EQ(IsUp(grid), step.gridUp);
        EXPECT_EQ(grid->GetFolder(), step.folder);
        EXPECT_EQ(Checked(), step.checked);
        if (step.gridUp)
        {
            EXPECT_EQ(grid->GetMode(), GuiBuildoptions::kModeBuild);
            EXPECT_TRUE(grid->GetFolderFlagA());
            EXPECT_EQ(grid->GetFolderFlagB(), GuiBuildoptions::FolderShowsVariants(step.folder));
            EXPECT_EQ(gui::GUIMANAGER()->children.front(), bar) << "the bar stays above the grid";
        }
    }
}

TEST_F(GuiFrontendBuildoptionsTest, TheButtonsFollowTheGridExactlyAndWithoutEvents)
{
    Press(L"animal");
    ASSERT_EQ(Checked(), CheckedNames({L"animal"}));
    ToggleCount toggles;
    Button(L"animal").radio->AddEventHandler(
        gui::GuiEventRadiobuttonToggled, NewCallback<MethodCallback<ToggleCount, void>>(&toggles, &ToggleCount::Count));

    // A category that differs only in case checks nothing.
    grid->GetProvider().SetCategory(L"Animal", true, false);
    bar->RefreshButtons();
    EXPECT_EQ(Checked(), CheckedNames());
    grid->GetProvider().SetCategory(L"animal", true, false);
    bar->RefreshButtons();
    EXPECT_EQ(Checked(), CheckedNames({L"animal"}));
    EXPECT_EQ(toggles.count, 0u);

    // Whatever hides the grid leaves no button checked.
    grid->Hide();
    EXPECT_EQ(Checked(), CheckedNames());
}

TEST_F(GuiFrontendBuildoptionsTest, QuestsFindAndHearTheCategoryButtonsUnderTheirLayoutNames)
{
    gui::Manager* manager = Gui();
    // The visible radio button, not its hidden template, is the button of that name and layer.
    EXPECT_EQ(manager->FindButton("animal", "frontend_buildoptions"), Button(L"animal").radio);
    EXPECT_NE(manager->FindButton("exitbuildoptions", "buildoptions"), nullptr);

    g_observed.clear();
    manager->onButtonClicked.reset(
        NewCallback<FunctionCallback2Param<void, const std::string&, const std::string&>>(&ObserveButton));
    manager->onContainerShown.reset(NewCallback<FunctionCallback1Param<void, const std::string&>>(&ObserveShown));
    Press(L"animal");
    for (int i = 0; i < 100 && !grid->IsShown(); ++i)
    {
        manager->Update();
    }
    // The grid opens in the press's own handling: the order of the two reports is not fixed.
    std::sort(g_observed.begin(), g_observed.end());
    const std::vector<std::string> expected{"pressed animal in frontend_buildoptions", "shown buildoptions"};
    EXPECT_EQ(g_observed, expected);
}
