// The deposit panel over the bundled layout and texts: the weather picture by its bands with the
// raw and the rounded temperature, the fallbacks of a layout with fewer pictures, the date's year
// digits, deposit edits in the editor, the speed buttons on the AI time, the statistics button
// pair, the news list toggle and the one refresh listener.
#include "game/screens/GuiDeposit.h"
#include "ScreenTest.h"
#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/Application/LanguageImpl.h"
#include "base/ai/AIWeatherSystemImpl.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Radiobutton.h"
#include "base/gui/controls/Text.h"
#include "base/gui/widgets/EditText.h"
#include "base/time/AITime.h"
#include "base/time/CDateImpl.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiStatistics.h"
#include "game/screens/ScreensHooks.h"

#include <sstream>
#include <string>
#include <vector>

namespace
{
// The hook lambdas below capture nothing, so they reach the running fixture's vector through this
// pointer. SetUp points it at depositsSet and TearDown clears it, so it is null between tests.
std::vector<std::int64_t>* g_depositsSet = nullptr;

// Fixture for the deposit panel: real singletons for weather, date and time, a bundled layout
// written per test, and a setDeposit hook that records what the panel books. Tests change the
// singletons' fields directly and then ask the panel to update.
class GuiDepositTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        g_depositsSet = &depositsSet;
        // The expected month names and the temperature unit come from the English texts, so they
        // must be loaded before a panel is updated.
        LoadBundledEnglish();
        ScreensHooks hooks;
        // The bank books the difference and redraws the panel.
        hooks.setDeposit = [](std::int64_t value)
        {
            g_depositsSet->push_back(value);
            // The redraw goes back into the panel from inside its own OnDepositEdited call. That
            // is how a typed "0042" ends up as "42" in the edit field.
            GUIDEPOSIT()->RefreshDeposit(value);
        };
        ScreensHooks::Install(hooks);
        // Each test starts at normal speed, whatever an earlier one left; the speed test sets its
        // own value before showing the panel.
        AITIME()->m_Speed = 1;
    }
    // The panel goes first, while the weather, date and time objects it reads still exist. The
    // hooks are reset before g_depositsSet is cleared, so an installed hook never finds a null
    // pointer.
    void TearDown() override
    {
        DeleteSingleton<GuiDeposit>();
        DeleteSingleton<GuiStatistics>();
        DeleteSingleton<CAIWeatherSystemImpl>();
        DeleteSingleton<CDateImpl>();
        DeleteSingleton<AITime>();
        ScreensHooks::Reset();
        g_depositsSet = nullptr;
        ScreenTest::TearDown();
    }

    // The bundled layout without the rows of the named parts.
    void WriteDepositLayout(const std::vector<std::string>& dropped = {})
    {
        // Works on the bundled table as text, so the tests follow the real layout and differ from
        // it only by the rows dropped here.
        std::istringstream table(BundledMenuTable("deposit"));
        std::string written;
        for (std::string line; std::getline(table, line);)
        {
            bool keep = true;
            for (const std::string& part : dropped)
            {
                // The bars on both sides make the match a whole cell: dropping "clouds" leaves
                // "cloudysun" alone. Any inner cell counts, not just the name, so rows that give
                // the part as their parent or texture go too.
                keep = keep && line.find("|" + part + "|") == std::string::npos;
            }
            if (keep)
            {
                written += line + "\n";
            }
        }
        WriteTable("menu/deposit.txt", written);
        std::istringstream rows(written);
        std::string line;
        // The first line holds the column titles; without this read its fourth title would be
        // taken for a texture name.
        std::getline(rows, line);
        while (std::getline(rows, line))
        {
            std::vector<std::string> cells;
            std::istringstream row(line);
            for (std::string cell; std::getline(row, cell, '|');)
            {
                cells.push_back(cell);
            }
            // The fourth cell is the texture. Short rows and rows with an empty texture, as texts
            // have, need no picture file.
            if (cells.size() > 3 && !cells[3].empty())
            {
                AddPicture("cast/menu/deposit/" + cells[3] + ".tga");
            }
        }
    }

    // Writes the layout before the panel is first asked for, then loads it. The check is an EXPECT
    // because a fatal ASSERT cannot be used in a function that returns a value.
    GuiDeposit* LoadedDeposit(const std::vector<std::string>& dropped = {})
    {
        WriteDepositLayout(dropped);
        GuiDeposit* deposit = GUIDEPOSIT();
        EXPECT_TRUE(deposit->Init(false));
        return deposit;
    }

    // RequestState alone leaves the change pending; the update carries it out. The qualified call
    // runs the state machine's own step and no override of it in the application class.
    static void EnterState(TestApplication& app, const char* state)
    {
        app.RequestState(state, true);
        app.StringStateMachine::Update();
    }

    // The names of the weather pictures shown.
    static std::vector<std::wstring> ShownWeather(const GuiDeposit& deposit)
    {
        std::vector<std::wstring> shown;
        for (std::size_t i = 0; i < GuiDeposit::kWeatherPictureCount; ++i)
        {
            // The slot is null when the layout has neither the picture nor a fallback for it, as
            // with the storm in the fallback test.
            const gui::Picture* picture = deposit.GetWeatherPicture(static_cast<GuiDeposit::WeatherPicture>(i));
            if (picture && picture->visible &&
                (shown.empty() || shown.back() != picture->name)) // a fallback stands in several places
            {
                shown.push_back(picture->name);
            }
        }
        return shown;
    }

    // The language's unit after the temperature.
    static std::wstring Celsius()
    {
        // Texts are looked up in the currently selected folder, so the selection has to come right
        // before the lookup, as other code may have chosen another folder.
        LANGUAGE()->SelectFolder(L"global");
        return LANGUAGE()->GetText(L"celsius").textual;
    }

    // Counts only the timer listeners that carry the panel's name, since other objects may listen
    // to the timer as well.
    static std::size_t Listeners()
    {
        std::size_t count = 0;
        for (const EventListener* listener : EVENTSYSTEM()->GetListeners(evtTimer))
        {
            count += listener->name == GuiDeposit::kListenerName ? 1 : 0;
        }
        return count;
    }

    // The amounts passed to setDeposit, in call order. An empty list after an edit means that the
    // panel booked nothing.
    std::vector<std::int64_t> depositsSet;
};

// A screen by the layer name the panel looks for, to stand for the news list.
class NewsListStandIn : public GuiAppContainer
{
public:
    // The layer name also picks the layout file, so a test must write menu/newslist.txt before it
    // calls Init.
    NewsListStandIn() : GuiAppContainer(nullptr, L"newslist", gui::GuiTypeContainer) {}
};
} // namespace

// The cases stand on both sides of the band limits: 0.2499 is still sun, 0.25 is cloudysun. Rain
// turns to snow below zero by the raw temperature, so -0.4 gives snow while its text is a plain
// "0", without a minus. From 0.9 on the storm is shown at either sign.
TEST_F(GuiDepositTest, TheWeatherPictureFollowsTheBandsWithTheRawTemperatureAndTheRoundedText)
{
    GuiDeposit* deposit = LoadedDeposit();
    CAIWeatherSystemImpl* weather = AIWEATHERSYSTEM();
    const struct
    {
        float weather;
        float temperature;
        const wchar_t* picture;
        std::wstring text;
    } cases[] = {
        {0.0f, 21.4f, L"sun", L"21"},       {0.2499f, 21.5f, L"sun", L"22"},   {0.25f, 10.0f, L"cloudysun", L"10"},
        {0.5f, 10.0f, L"clouds", L"10"},    {0.75f, 5.0f, L"lightrain", L"5"}, {0.85f, 5.0f, L"rain", L"5"},
        {0.9f, 5.0f, L"storm", L"5"},       {0.8f, 0.0f, L"lightrain", L"0"},  {0.87f, 0.0f, L"rain", L"0"},
        {0.8f, -0.4f, L"lightsnow", L"0"},  {0.87f, -0.4f, L"snow", L"0"},     {0.95f, -0.4f, L"storm", L"0"},
        {0.8f, -0.6f, L"lightsnow", L"-1"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.weather << " at " << c.temperature);
        weather->m_Weather = c.weather;
        weather->m_Temperature = c.temperature;
        // The false result is part of the contract checked here; UpdateData must give it on every
        // call, not only when nothing changed.
        EXPECT_FALSE(deposit->UpdateData(EventData{}));
        EXPECT_EQ(ShownWeather(*deposit), std::vector<std::wstring>{c.picture});
        EXPECT_EQ(deposit->GetTemperatureText()->text, c.text + Celsius());
    }
}

// Without the optional pictures, the cloud bands use the sun, light rain uses rain and light snow
// uses snow. The storm picks rain or snow by the rounded temperature: at 0.95, -0.4 rounds to 0
// and gives rain, -0.6 rounds to -1 and gives snow.
TEST_F(GuiDepositTest, ALayoutWithoutTheOptionalPicturesFallsBackAndAStormGoesByTheRoundedTemperature)
{
    GuiDeposit* deposit = LoadedDeposit({"cloudysun", "clouds", "lightrain", "lightsnow", "storm"});
    EXPECT_EQ(deposit->GetWeatherPicture(GuiDeposit::kStorm), nullptr);
    EXPECT_EQ(DebugLinesWith(L"cloudysun"), 0u) << "the optional pictures are looked for without a warning";
    CAIWeatherSystemImpl* weather = AIWEATHERSYSTEM();
    const struct
    {
        float weather;
        float temperature;
        const wchar_t* picture;
    } cases[] = {
        {0.3f, 10.0f, L"sun"},  {0.6f, 10.0f, L"sun"},   {0.8f, 5.0f, L"rain"},
        {0.8f, -5.0f, L"snow"}, {0.95f, -0.4f, L"rain"}, {0.95f, -0.6f, L"snow"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.weather << " at " << c.temperature);
        weather->m_Weather = c.weather;
        weather->m_Temperature = c.temperature;
        deposit->UpdateData(EventData{});
        EXPECT_EQ(ShownWeather(*deposit), std::vector<std::wstring>{c.picture});
    }
}

TEST_F(GuiDepositTest, LoadingFailsWithoutARequiredPart)
{
    // One part is dropped per round, so each of them alone must be enough to make Init fail.
    for (const char* part : {"deposit", "statistic_selected", "date", "temperature", "snow"})
    {
        SCOPED_TRACE(part);
        WriteDepositLayout({part});
        GuiDeposit* deposit = GUIDEPOSIT();
        EXPECT_FALSE(deposit->Init(false));
        EXPECT_FALSE(deposit->loaded);
        // The next round needs a new panel that has never tried to load; GUIDEPOSIT would
        // otherwise hand out the failed one again.
        DeleteSingleton<GuiDeposit>();
    }
}

// The first two digits are cut only from a year that is long enough: 2012 becomes "12" and 123
// becomes "3", while 7 stays "7" and does not turn into an empty text.
TEST_F(GuiDepositTest, TheDateShowsTheMonthAndTheYearWithoutItsFirstTwoDigits)
{
    GuiDeposit* deposit = LoadedDeposit();
    CDateImpl* date = GLOBALDATE();
    const struct
    {
        std::int32_t month;
        std::int32_t year;
        const wchar_t* text;
    } cases[] = {{3, 7, L"March Year 7"}, {3, 123, L"March Year 3"}, {12, 2012, L"December Year 12"}};
    for (const auto& c : cases)
    {
        date->m_Month = c.month;
        date->m_Year = c.year;
        deposit->UpdateData(EventData{});
        EXPECT_EQ(deposit->GetDateText()->text, c.text);
    }
}

TEST_F(GuiDepositTest, TheBankRedrawsTheAmountAndTheEditorEditsIt)
{
    GuiDeposit* deposit = LoadedDeposit();
    deposit->RefreshDeposit(1000);
    deposit->Show();
    EXPECT_TRUE(deposit->GetDepositText()->visible);
    EXPECT_FALSE(deposit->GetDepositEdit()->visible);
    EXPECT_EQ(deposit->GetDepositText()->text, L"1000 $");
    deposit->RefreshDeposit(-25);
    EXPECT_EQ(deposit->GetDepositText()->text, L"-25 $");

    // The panel is hidden and shown again around the state change because Show is where the plain
    // text or the edit field is chosen for the current state.
    deposit->Hide();
    EnterState(*application, "editor");
    deposit->Show();
    gui::EditText* edit = deposit->GetDepositEdit();
    EXPECT_FALSE(deposit->GetDepositText()->visible);
    EXPECT_TRUE(edit->visible);
    EXPECT_EQ(edit->maxLength, GuiDeposit::kDepositMaxLength);
    EXPECT_TRUE(edit->Accepts(L'-'));
    EXPECT_TRUE(edit->Accepts(L'7'));
    EXPECT_FALSE(edit->Accepts(L'a'));
    EXPECT_FALSE(edit->Accepts(L'+'));

    // Each case gives the typed text, the amounts that must reach the bank and the text left in
    // the field. "-0" is a valid number and books 0; an empty field books nothing and stays empty,
    // without being restored.
    const struct
    {
        const wchar_t* typed;
        std::vector<std::int64_t> set;
        const wchar_t* after;
    } cases[] = {
        {L"-500", {-500}, L"-500"},
        {L"-", {}, L"1000"},
        {L"5-", {}, L"1000"},
        {L"--5", {}, L"1000"},
        {L"1000", {}, L"1000"},
        {L"", {}, L""},
        {L"0042", {42}, L"42"},
        {L"-0", {0}, L"0"},
        // Not numbers, which typing cannot give: restored as well.
        {L"12a", {}, L"1000"},
        {L"1 2", {}, L"1000"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "typed \"" << std::string(c.typed, c.typed + std::wcslen(c.typed)) << "\"");
        // Puts the panel back to 1000 before each case. No getDeposit hook is installed in this
        // test, so this last drawn amount is what an edit is compared with, and typing "1000"
        // books nothing.
        deposit->RefreshDeposit(1000);
        depositsSet.clear();
        edit->SetText(c.typed);
        deposit->OnDepositEdited();
        EXPECT_EQ(depositsSet, c.set);
        EXPECT_EQ(edit->GetText(), c.after);
    }
    // The five are "-", "5-", "--5", "12a" and "1 2". The unchanged "1000" and the empty text book
    // nothing either, but they are not errors and must not be logged.
    EXPECT_EQ(DebugLinesWith(L"is not a deposit"), 5u) << "every restored text is logged";
}

TEST_F(GuiDepositTest, TheEditorShowsAndComparesTheBanksDepositNotTheLastAmountDrawn)
{
    // Static, so that the lambdas can use it without a capture. The initializer runs only once per
    // program, which is why the value is assigned again below.
    static std::int64_t bank = 0;
    bank = 1000;
    // Starts from the hooks SetUp installed and replaces just two, so any others stay as they
    // were.
    ScreensHooks hooks = ScreensHooks::Get();
    hooks.setDeposit = [](std::int64_t value)
    {
        g_depositsSet->push_back(value);
        // Stored before the redraw, so that a read through getDeposit during it already gives the
        // new amount.
        bank = value;
        GUIDEPOSIT()->RefreshDeposit(value);
    };
    hooks.getDeposit = [](std::int64_t& out)
    {
        out = bank;
        return true;
    };
    ScreensHooks::Install(hooks);
    GuiDeposit* deposit = LoadedDeposit();
    EnterState(*application, "editor");
    deposit->RefreshDeposit(1000);
    deposit->Show();
    gui::EditText* edit = deposit->GetDepositEdit();
    ASSERT_EQ(edit->GetText(), L"1000");

    // A new location empties the bank without a redraw reaching the panel.
    bank = 0;
    deposit->UpdateDeposit();
    EXPECT_EQ(edit->GetText(), L"0");
    EXPECT_EQ(deposit->GetDepositText()->text, L"0 $");
    const struct
    {
        std::int64_t bankBefore;
        const wchar_t* typed;
        std::vector<std::int64_t> set;
        const wchar_t* after;
    } cases[] = {
        {0, L"1000", {1000}, L"1000"}, // the old amount is a change
        {1000, L"1000", {}, L"1000"},  // the bank's own amount is none
        {7, L"5-", {}, L"7"},          // a rejected text gives the bank's amount back
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "bank " << c.bankBefore);
        // Changes the bank behind the panel's back, with no update call. In the last case the
        // panel last drew 1000 while the bank holds 7, so a restored "7" can only come from the
        // bank.
        bank = c.bankBefore;
        depositsSet.clear();
        edit->SetText(c.typed);
        deposit->OnDepositEdited();
        EXPECT_EQ(depositsSet, c.set);
        EXPECT_EQ(edit->GetText(), c.after);
    }
}

TEST_F(GuiDepositTest, TheSpeedButtonsSetTheTickStepAndFollowItOnShow)
{
    GuiDeposit* deposit = LoadedDeposit();
    AITime* time = AITIME();
    time->m_Speed = 0;
    deposit->Show();
    EXPECT_TRUE(deposit->GetPauseButton()->IsChecked());
    EXPECT_FALSE(deposit->GetPlayButton()->IsChecked());

    // The order makes each press change the speed: from 0 to 2, back to 0, then to 1. A button
    // without effect would leave the previous value and fail.
    const struct
    {
        gui::Radiobutton* button;
        std::int32_t speed;
    } presses[] = {{deposit->GetFastButton(), 2}, {deposit->GetPauseButton(), 0}, {deposit->GetPlayButton(), 1}};
    for (const auto& press : presses)
    {
        // Posting only queues the event; the manager's DispatchEvents delivers it to the panel,
        // which then sets the speed.
        press.button->PostEvent(gui::GuiEventRadiobuttonToggled);
        Gui()->DispatchEvents();
        EXPECT_EQ(time->m_Speed, press.speed) << std::string(press.button->name.begin(), press.button->name.end());
    }

    // Fast shows as play: the buttons mirror only whether the game runs.
    time->m_Speed = 2;
    deposit->Hide();
    deposit->Show();
    EXPECT_TRUE(deposit->GetPlayButton()->IsChecked());
    EXPECT_FALSE(deposit->GetFastButton()->IsChecked());

    // The editor keeps the park paused: only pause stays enabled, and a paused editor shows it checked.
    deposit->Hide();
    EnterState(*application, "editor");
    time->m_Speed = 0;
    deposit->Show();
    EXPECT_TRUE(deposit->GetPauseButton()->IsChecked());
    EXPECT_TRUE(deposit->GetPauseButton()->enabled);
    EXPECT_FALSE(deposit->GetPlayButton()->enabled);
    EXPECT_FALSE(deposit->GetFastButton()->enabled);
}

TEST_F(GuiDepositTest, ShowingAndHidingAgainKeepsOneListenerOfOneSecondWhileShown)
{
    GuiDeposit* deposit = LoadedDeposit();
    for (int round = 0; round < 3; ++round)
    {
        deposit->Show();
        // The second Show must not add another listener, and the second Hide below must cope with
        // one that is already gone.
        deposit->Show();
        EXPECT_EQ(Listeners(), 1u);
        EXPECT_TRUE(deposit->IsListening());
        deposit->Hide();
        deposit->Hide();
        EXPECT_EQ(Listeners(), 0u);
    }
    deposit->Show();
    for (const EventListener* listener : EVENTSYSTEM()->GetListeners(evtTimer))
    {
        if (listener->name == GuiDeposit::kListenerName)
        {
            // The interval is counted in timer ticks; 50 of them make up the one second in the
            // test's name.
            EXPECT_EQ(listener->interval, 50u);
        }
    }
    // The panel is still shown and listening here, so its destruction itself has to remove the
    // listener.
    DeleteSingleton<GuiDeposit>();
    EXPECT_EQ(Listeners(), 0u) << "the panel takes its listener along";
}

TEST_F(GuiDepositTest, TheStatisticsButtonPairOpensAndClosesTheStatistics)
{
    // The statistics screen is built from several layouts, and they must be in place before its
    // Init and first opening.
    WriteBundledLayout("statistic");
    WriteBundledLayout("statistic_tabmode");
    WriteBundledLayout("statistic_chartmode");
    WriteBundledLayout("statistic_guestbook");
    WriteBundledLayout("statistic_guestbookentry");
    GuiDeposit* deposit = LoadedDeposit();
    GuiStatistics* statistics = GUISTATISTICS();
    ASSERT_TRUE(statistics->Init(true));
    deposit->Show();

    deposit->OnStatisticClicked();
    // Ends the opening at once; IsShown is checked next and would not yet hold while the screen is
    // still moving in.
    statistics->FinishShow();
    EXPECT_TRUE(statistics->IsShown());
    EXPECT_EQ(statistics->GetPage(), GuiStatistics::kFinancesPage);
    EXPECT_TRUE(deposit->GetStatisticSelectedButton()->visible);
    EXPECT_FALSE(deposit->GetStatisticButton()->visible);

    deposit->OnStatisticClicked();
    EXPECT_FALSE(statistics->IsShown());
    EXPECT_TRUE(deposit->GetStatisticButton()->visible);
    EXPECT_FALSE(deposit->GetStatisticSelectedButton()->visible);

    // Closed from its own side, the statistics give the plain button back too.
    deposit->OnStatisticClicked();
    // Hides the screen without going through the panel, so the button pair can only change if the
    // panel learns of the closing from the statistics.
    statistics->Hide();
    EXPECT_TRUE(deposit->GetStatisticButton()->visible);
    EXPECT_FALSE(deposit->GetStatisticSelectedButton()->visible);
}

TEST_F(GuiDepositTest, TheNewsListToggleReachesTheListByItsLayerWhenOneExists)
{
    GuiDeposit* deposit = LoadedDeposit();
    deposit->ToggleNewsList(); // no list yet: nothing to do

    WriteTable("menu/newslist.txt", "Type|Name|Parent|Texture|UVPosX|UVPosY|UVSizeX|UVSizeY\n"
                                    "Text|caption|||0.1|0.1|0.3|0.05\n");
    NewsListStandIn news;
    ASSERT_TRUE(news.Init(false));
    deposit->ToggleNewsList();
    // Opening and closing may take several updates, which this test does not run, so the state
    // under way counts as well as the finished one.
    EXPECT_TRUE(news.IsShowing() || news.IsShown());
    deposit->ToggleNewsList();
    EXPECT_TRUE(news.IsHiding() || news.IsHidden());
}
