// The facilities' pages of the object information panel: a waste container's fill over its
// messages, a service's and a ride's rows (peaks, decay, track length), the finances and visitor
// tables, an entrance's visitors now and in total, and a building that earns opening its finances.
#include "ObjectInfoFixture.h"

#include "base/Application/EventData.h"
#include "base/Application/LanguageImpl.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/graphic/data/GraphicData.h"
#include "base/graphic/focus/IndicationSystem.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Text.h"
#include "base/gui/widgets/LifeBar.h"
#include "base/utils/StringConvert.h"
#include "game/screens/GuiIcons.h"
#include "game/screens/GuiObjectInfo.h"
#include "game/screens/ScreensHooks.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace
{
// Runs the ride, service and building page fillers of the object information panel and compares
// what they drew, read back as strings, with the expected rows. Tests take one of two routes:
// ShowInfoOn goes through the whole panel, which picks the page itself, while Draw sets the table
// mode and calls one filler on a panel that is loaded but not shown. TextRows and ColumnRows then
// read the visible widgets. Months and track lengths come from a FacilityWorld that the installed
// hooks reach through a global pointer, so that pointer has to be set for as long as anything may
// draw.
const wchar_t* const kFacilityLanguage = L"folder\tlabel\ttextual\ttextualplural\thint\taudio\n"
                                         L"objectinfo\tadmissionchargetext\tAdmission\n"
                                         L"objectinfo\tfeetext\tFee\n"
                                         L"blogmessage\tdump\tEmpty me\n"
                                         L"need\tgarbage\tRubbish\n"
                                         L"global\tMonth\tMonth\n"
                                         L"global\tBefore\tBefore\n"
                                         L"global\tCurrent\tNow\n"
                                         L"global\tTotal\tAll\n"
                                         L"global\tincome\tIncome\n"
                                         L"global\tmaintenance\tUpkeep\n"
                                         L"global\tprofit\tProfit\n"
                                         L"global\tvisitor\tGuests\n"
                                         L"global\tdecay\tWear\n"
                                         L"global\tmountedvelocity\tSpeed\n"
                                         L"global\tmaxmountedvelocity\tTop speed\n"
                                         L"global\tmaxmountedacceleration\tTop pull\n"
                                         L"global\tvelocityunit\t km/h\n"
                                         L"global\taccelerationunit\t g\n"
                                         L"global\tlengthunit\t m\n"
                                         L"global\trailtracklength\tTrack\n"
                                         L"global\tunknown\tunknown\n";

// The game state behind the two hooks: a test fills it before drawing, and the track hook writes
// back which ids it was asked for.
struct FacilityWorld
{
    std::vector<StatisticMonthData> months;
    // Held in hundredths of the unit shown: 1234 is drawn as 12.3 m and 99 as 0.9 m.
    float trackLength = 0.0f;
    // One entry per call, in order, so a test sees a missing call as well as a repeated one.
    std::vector<std::uint32_t> trackAsked;
};
// The hooks are lambdas without captures, so they can reach the running test's data only through a
// global. It is set between SetUp and TearDown; a hook called outside that span would dereference
// null.
FacilityWorld* g_facilityWorld = nullptr;

StatisticMonthData MonthWithNewVisitors(std::uint32_t count)
{
    StatisticMonthData month;
    // New visitors sit in the last slot of the counts. The entrance page adds this slot up over
    // the months, so months made with 4, 0 and 7 give 11.
    month.counts[StatisticMonthData::kCountCount - 1] = count;
    return month;
}

class GuiObjectInfoFacilityPagesTest : public ObjectInfoTest
{
protected:
    void SetUp() override
    {
        ObjectInfoTest::SetUp();
        UseLanguage(kFacilityLanguage);
        g_facilityWorld = &facilities;
        // Starts from the hooks already installed and replaces two of them, so the others that the
        // base fixture relies on stay in force.
        ScreensHooks hooks = ScreensHooks::Get();
        // Assigns rather than appends, so whatever the caller had in the vector is replaced by the
        // test's months.
        hooks.getStatisticMonths = [](std::vector<StatisticMonthData>& out) { out = g_facilityWorld->months; };
        hooks.railTrackLength = [](std::uint32_t id)
        {
            g_facilityWorld->trackAsked.push_back(id);
            return g_facilityWorld->trackLength;
        };
        ScreensHooks::Install(hooks);
        // The indications of a waste container have their icons, so their cells get bars.
        WriteIconSizes();
        ASSERT_TRUE(GuiLoadGameIcons());
        GRAPHICSYSTEM()->indications = std::make_unique<IndicationSystem>();
        // The names cover both messages the container can put in its first cell and the one it
        // finds there. The message "closed" gets no entry, as the test compares only the name of
        // that cell.
        for (const wchar_t* name : {L"garbage", L"dump", L"tired"})
        {
            GRAPHICSYSTEM()->indications->AddIndicationEntry({name, false, true, L"indication", name, L""});
            // The picture is registered under the same folder and name as the indication entry
            // above, which is how the two are matched.
            const std::wstring file = AddPicture("cast/indication/" + ToNarrow(name) + ".tga", 16, 64);
            ASSERT_TRUE(GRAPHICDATA()->AddEntry(file, L"indication", name, L"TGA", 0));
        }
        // The filler table is static and outlives a test, so it is emptied before the three kinds
        // under test are entered. The numeric value of the page kind is the index.
        GuiObjectInfo::pageFillers = {};
        GuiObjectInfo::pageFillers[static_cast<std::size_t>(GuiObjectInfo::PageKind::Ride)] =
            &GuiObjectInfo::FillRidePages;
        GuiObjectInfo::pageFillers[static_cast<std::size_t>(GuiObjectInfo::PageKind::Service)] =
            &GuiObjectInfo::FillServicePages;
        GuiObjectInfo::pageFillers[static_cast<std::size_t>(GuiObjectInfo::PageKind::Building)] =
            &GuiObjectInfo::FillBuildingPages;
    }
    void TearDown() override
    {
        // Undoes SetUp while the base fixture is still up: the static table is emptied, the panel
        // is deleted before the icons are released, and the world pointer is cleared only once no
        // panel is left to call a hook.
        GuiObjectInfo::pageFillers = {};
        DeleteSingleton<GuiObjectInfo>();
        GuiReleaseGameIcons();
        g_facilityWorld = nullptr;
        ObjectInfoTest::TearDown();
    }

    // Writes the table as the English text file in the temporary program folder and loads it from
    // there. A second call in the same test overwrites the file and replaces the language. A
    // failed ASSERT leaves only this function, not the test that called it.
    void UseLanguage(const wchar_t* table)
    {
        temp.WriteUtf16("text/en.txt", table);
        ASSERT_TRUE(LANGUAGE()->SetLanguage(L"en", {temp.ProgramPath() + L"\\text"}, false));
    }

    // A loaded panel on the object, drawn on the page by the filler alone (the table mode set as
    // the panel sets it).
    GuiObjectInfo* Loaded()
    {
        GuiObjectInfo* info = GUIOBJECTINFO();
        // EXPECT is needed here: ASSERT returns without a value, which does not compile in a
        // function that returns a pointer.
        EXPECT_TRUE(info->Init(false));
        return info;
    }
    static void Draw(GuiObjectInfo::PageFiller filler, GuiObjectInfo& info, const GameObjectPtr& object,
                     std::int32_t page, bool skip = false)
    {
        // The statistic and visitor pages are three-column tables and the others use label/value
        // rows. Setting the mode also hides the rows of the previous draw, so a test can draw
        // several pages on one panel without seeing old rows.
        info.SetTableMode(page == PageStatistic || page == PageVisitors ? GuiBaseObjectInfo::kModeColumnRows
                                                                        : GuiBaseObjectInfo::kModeTextRows);
        filler(object, info, page, skip);
    }

    // The shown label/value rows: label, then the value or "bar <fill>" for a bar.
    static std::vector<std::wstring> TextRows(const GuiObjectInfo& info)
    {
        std::vector<std::wstring> rows;
        for (const InfoTextRow& row : info.textRows)
        {
            // A hidden row is kept as a dash so that a gap between two shown rows stays visible in
            // the comparison.
            if (!row.label->IsVisible())
            {
                rows.push_back(L"-");
                continue;
            }
            // A row counts as a bar row only if it has a bar and the bar is visible. The fill is
            // written as a whole percentage, with a half added before the cast: a float fill just
            // under 0.9 still reads "bar 90" and not 89.
            std::wstring value =
                row.bar && row.bar->IsVisible()
                    ? L"bar " + std::to_wstring(static_cast<int>(row.bar->fillFraction * 100.0f + 0.5f))
                    : row.value->GetText();
            rows.push_back(row.label->GetText() + L": " + value);
        }
        // Unused rows at the end are dropped, so expected lists need not know how many rows the
        // panel has. Dashes between shown rows stay.
        while (!rows.empty() && rows.back() == L"-")
        {
            rows.pop_back();
        }
        return rows;
    }
    static std::vector<std::wstring> ColumnRows(const GuiObjectInfo& info)
    {
        std::vector<std::wstring> rows;
        for (const InfoColumnRow& row : info.columnRows)
        {
            // The first cell stands for the whole row. Hidden rows are left out without a mark,
            // unlike in TextRows. The heading row has a visible but empty first cell and so reads
            // "|Month|Before".
            if (row.first->IsVisible())
            {
                rows.push_back(row.first->GetText() + L"|" + row.second->GetText() + L"|" + row.third->GetText());
            }
        }
        return rows;
    }
    static std::uint32_t Visitor(std::uint32_t id)
    {
        GameObjectPtr visitor = new GameObject(L"adult", L"visitor");
        // The id and the visitor flag are set before the object is handed to the manager, so it is
        // complete when it is added.
        visitor->SetId(id);
        visitor->AddBool("visitor", true);
        GAMEOBJECTMANAGER()->AddObject(visitor);
        return id;
    }

    // Owned by the fixture, so each test starts with no months, a track length of zero and an
    // empty record.
    FacilityWorld facilities;
};
} // namespace

// The container stores what is left as decay, and the page shows the opposite: decay 0.25 gives
// "75%". The bar does not follow the percentage. It is full while there is room and empty once
// decay reaches 0, when the message changes from "garbage" to "dump".
TEST_F(GuiObjectInfoFacilityPagesTest, AWasteContainerShowsItsFillOverTheFirstMessage)
{
    const struct
    {
        // No value means the object gets no decay property at all, which differs from 0, a full
        // container. The text, tooltip and bar columns are compared only when there is a value.
        std::optional<float> decay;
        const wchar_t* message;
        const wchar_t* text;
        const wchar_t* toolTip;
        float bar;
    } cases[] = {
        {0.25f, L"garbage", L"75%", L"Rubbish", 1.0f},
        // Full: the bin asks to be emptied, over an empty bar.
        {0.0f, L"dump", L"100%", L"Empty me", 0.0f},
        {0.996f, L"garbage", L"0%", L"Rubbish", 1.0f},
        // No fill known: the messages stay as they are.
        {std::nullopt, L"tired", L"", L"", 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.message)));
        GameObjectPtr bin = Make(5, {"service", "wastecontainer"});
        if (c.decay)
        {
            bin->AddFloat("decay", *c.decay);
        }
        // Two messages show what is replaced and what is kept: with a known fill the first cell
        // gives up "tired" for the container's own message, while "closed" stays in the second.
        world.messages[5] = {GuiLocalMessage{L"tired", {}, L"about tired"}, GuiLocalMessage{L"closed", {}, L"shut"}};
        ShowInfoOn(5);
        GuiObjectInfo* info = GUIOBJECTINFO();
        ASSERT_EQ(info->selectedPage, PageMostUrgentNeed);
        const IndicationCell& first = info->indicationCells[0];
        EXPECT_EQ(first.messageName, c.message);
        EXPECT_EQ(info->indicationCells[1].messageName, L"closed") << "the other messages keep their cells";
        if (c.decay)
        {
            EXPECT_EQ(first.value->GetText(), c.text);
            ASSERT_NE(first.bar, nullptr);
            EXPECT_FLOAT_EQ(first.bar->fillFraction, c.bar);
            EXPECT_EQ(first.bar->GetToolTip(), c.toolTip);
        }
        // The once-a-second refresh draws the same.
        EXPECT_FALSE(info->OnUpdateObjectinfoEvent(EventData{}));
        EXPECT_EQ(info->indicationCells[0].messageName, c.message);
        // The panel is hidden and the object removed because the next case makes id 5 again with
        // another decay.
        info->Hide();
        GAMEOBJECTMANAGER()->RemoveObject(5);
    }
}

// Upkeep comes from the monthly figure of 120, not from the plain maintenance of 40, so profit is
// 500 - 120 = 380. No totals are set, and the last column falls back to 0.
TEST_F(GuiObjectInfoFacilityPagesTest, AServiceShowsFinancesWearAndVisitors)
{
    GameObjectPtr shop = Make(8, {"service"});
    shop->AddLong("income", 500);
    shop->AddLong("maintenance", 40);
    shop->AddLong("maintenancemonth", 120);
    shop->AddFloat("decay", 0.75f);
    shop->AddLong("interactorcount", 4);
    shop->AddLong("interactorcounttotal", 90);
    GuiObjectInfo* info = Loaded();

    Draw(&GuiObjectInfo::FillServicePages, *info, shop, PageStatistic);
    EXPECT_EQ(ColumnRows(*info),
              (std::vector<std::wstring>{L"|Month|Before", L"Income|500|0", L"Upkeep|120|0", L"Profit|380|0"}));
    Draw(&GuiObjectInfo::FillServicePages, *info, shop, PageVisitors);
    EXPECT_EQ(ColumnRows(*info), (std::vector<std::wstring>{L"|Now|All", L"Guests|4|90"}));
    Draw(&GuiObjectInfo::FillServicePages, *info, shop, PageRide);
    // Wear is drawn as what is left: a decay of 0.75 leaves 0.25, read back as 25. That is under
    // one half, so the warning picture shows too.
    EXPECT_EQ(TextRows(*info), (std::vector<std::wstring>{L"Wear: bar 25"}));
    EXPECT_TRUE(info->textRows[0].bar->fullPicture->IsVisible()) << "worn past the warning";

    // A vehicle adds its ride data from the first row on.
    shop->AddBool("vehicle", true);
    shop->AddFloat("mountedvelocity", 4.26f);
    Draw(&GuiObjectInfo::FillServicePages, *info, shop, PageRide);
    // The speed now stands in the row where the wear stood, so one row is expected and not two.
    // 4.26 is cut to one decimal, not rounded, and reads 4.2.
    EXPECT_EQ(TextRows(*info), (std::vector<std::wstring>{L"Speed: 4.2 km/h"}));

    // Skipping the body and pages a service does not have draw nothing.
    Draw(&GuiObjectInfo::FillServicePages, *info, shop, PageStatistic, true);
    // Empty because Draw's mode change hid the earlier rows and the filler, told to skip the body,
    // put nothing in their place.
    EXPECT_TRUE(ColumnRows(*info).empty());
    Draw(&GuiObjectInfo::FillServicePages, *info, shop, PageFun);
    EXPECT_TRUE(TextRows(*info).empty());
    EXPECT_TRUE(ColumnRows(*info).empty());
    // Draw passes the page to the filler and does not select it, and this panel was loaded but not
    // shown, so no page is selected.
    EXPECT_EQ(info->selectedPage, PageNone);
}

TEST_F(GuiObjectInfoFacilityPagesTest, ARideShowsItsPeaksWearAndTrackInOrder)
{
    const struct
    {
        const char* name;
        // An absent peak and a peak of 0 are different cases: without the property there is no
        // row, while 0 keeps its row and reads "unknown".
        std::optional<float> velocity;
        std::optional<float> acceleration;
        std::optional<float> decay;
        // Sets both the rail and the building flag; the track length is asked for in the cases
        // that have them.
        bool railBuilding;
        float track;
        std::vector<std::wstring> rows;
    } cases[] = {
        {"everything",
         12.37f,
         0.86f,
         0.1f,
         true,
         1234.0f,
         {L"Top speed: 12.3 km/h", L"Top pull: 0.8 g", L"Wear: bar 90", L"Track: 12.3 m"}},
        {"never measured", 0.0f, 0.0f, std::nullopt, false, 0.0f, {L"Top speed: unknown", L"Top pull: unknown"}},
        {"only the wear", std::nullopt, std::nullopt, 1.0f, false, 0.0f, {L"Wear: bar 0"}},
        // A piece of no track has no length to show.
        {"rail without track", 5.0f, std::nullopt, std::nullopt, true, 0.0f, {L"Top speed: 5 km/h"}},
        {"track only", std::nullopt, std::nullopt, std::nullopt, true, 99.0f, {L"Track: 0.9 m"}},
    };
    GuiObjectInfo* info = Loaded();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObjectPtr ride = Make(12, {"ride"});
        if (c.velocity)
        {
            ride->AddFloat("maxmountedvelocity", *c.velocity);
        }
        if (c.acceleration)
        {
            ride->AddFloat("maxmountedacceleration", *c.acceleration);
        }
        if (c.decay)
        {
            ride->AddFloat("decay", *c.decay);
        }
        if (c.railBuilding)
        {
            ride->AddBool("rail", true);
            ride->AddBool("building", true);
        }
        facilities.trackLength = c.track;
        // Cleared for each case, so that the ids compared below come from this draw alone.
        facilities.trackAsked.clear();
        Draw(&GuiObjectInfo::FillRidePages, *info, ride, PageRide);
        EXPECT_EQ(TextRows(*info), c.rows);
        // A rail building is asked for exactly once by its own id, even when the answer is 0 and
        // no row follows. Other rides must not reach the hook.
        EXPECT_EQ(facilities.trackAsked,
                  c.railBuilding ? std::vector<std::uint32_t>{12} : std::vector<std::uint32_t>{});
        GAMEOBJECTMANAGER()->RemoveObject(12);
    }
}

TEST_F(GuiObjectInfoFacilityPagesTest, ARefusedRideRowStillTakesItsPlace)
{
    // Both peaks read "Peak": the second is refused, and the wear keeps the third row.
    UseLanguage(L"folder\tlabel\ttextual\n"
                L"global\tmaxmountedvelocity\tPeak\n"
                L"global\tmaxmountedacceleration\tPeak\n"
                L"global\tdecay\tWear\n");
    GameObjectPtr ride = Make(12, {"ride"});
    ride->AddFloat("maxmountedvelocity", 3.0f);
    ride->AddFloat("maxmountedacceleration", 2.0f);
    ride->AddFloat("decay", 0.5f);
    GuiObjectInfo* info = Loaded();
    Draw(&GuiObjectInfo::FillRidePages, *info, ride, PageRide);
    // The unit labels are absent from this table, so the label itself is shown in place of its
    // text. It follows the number directly, because the space in " km/h" belongs to the translated
    // text.
    EXPECT_EQ(TextRows(*info), (std::vector<std::wstring>{L"Peak: 3velocityunit", L"-", L"Wear: bar 50"}));
    // The bar lies in front of its row's background (the first children are drawn last).
    const auto place = [info](const gui::Component* part)
    { return std::find(info->children.begin(), info->children.end(), part) - info->children.begin(); };
    EXPECT_LT(place(info->textRows[2].bar), place(info->textRows[2].barBackground));

    // The ride's finances and visitors; nothing while the body is skipped.
    ride->AddLong("interactorcount", 2);
    Draw(&GuiObjectInfo::FillRidePages, *info, ride, PageVisitors);
    // The headings and the row label are also absent from the small table and appear as their own
    // names. The total was not set and reads 0.
    EXPECT_EQ(ColumnRows(*info), (std::vector<std::wstring>{L"|Current|Total", L"visitor|2|0"}));
    Draw(&GuiObjectInfo::FillRidePages, *info, ride, PageRide, true);
    EXPECT_TRUE(TextRows(*info).empty());
}

// The total is the larger of two numbers: the new visitors of all months and the visitors in the
// park now. With three in the park, months of 4, 0 and 7 give 11, while a single month of 1 gives
// 3.
TEST_F(GuiObjectInfoFacilityPagesTest, AnEntranceCountsTheParkAndEveryMonthsNewVisitors)
{
    const struct
    {
        const char* name;
        std::vector<std::uint32_t> newVisitors;
        // Compared as a whole: "entrancefee" begins like "entrance" but draws no rows.
        const char* accountType;
        std::vector<std::wstring> rows;
    } cases[] = {
        {"months above the park", {4, 0, 7}, "entrance", {L"|Now|All", L"Guests|3|11"}},
        // Visitors placed with the park came through no month.
        {"months below the park", {1}, "entrance", {L"|Now|All", L"Guests|3|3"}},
        {"no month yet", {}, "entrance", {L"|Now|All", L"Guests|3|3"}},
        {"another account", {4}, "entrancefee", {}},
    };
    // The index flag is registered before the visitors are added, so they enter the manager with
    // the index already in place.
    GAMEOBJECTMANAGER()->AddIndexFlag(VISITOR);
    for (std::uint32_t id : {20u, 21u, 22u})
    {
        Visitor(id);
    }
    GuiObjectInfo* info = Loaded();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        facilities.months.clear();
        for (std::uint32_t count : c.newVisitors)
        {
            facilities.months.push_back(MonthWithNewVisitors(count));
        }
        GameObjectPtr gate = Make(3);
        gate->AddString("accounttype", c.accountType);
        Draw(&GuiObjectInfo::FillBuildingPages, *info, gate, PageVisitors);
        EXPECT_EQ(ColumnRows(*info), c.rows);
        GAMEOBJECTMANAGER()->RemoveObject(3);
    }
}

TEST_F(GuiObjectInfoFacilityPagesTest, ABuildingThatEarnsOpensItsFinancesInPlaceOfOtherPages)
{
    // A restaurant offers its messages first, then its finances: it opens on the finances.
    GameObjectPtr restaurant = Make(30, {"foodproduction"});
    restaurant->AddLong("income", 70);
    ShowInfoOn(30);
    GuiObjectInfo* info = GUIOBJECTINFO();
    ASSERT_EQ(info->availablePages, (std::vector<std::int32_t>{PageMostUrgentNeed, PageStatistic}));
    EXPECT_EQ(info->selectedPage, PageStatistic);
    // No maintenance was set, so the upkeep row is left out, not shown as 0, and the profit moves
    // up to the next row.
    EXPECT_EQ(ColumnRows(*info), (std::vector<std::wstring>{L"|Month|Before", L"Income|70|0", L"Profit|70|0"}));
    info->Hide();

    // Without income the messages page stays.
    GameObjectPtr shed = Make(31, {"foodproduction"});
    // Costs alone do not count as earning, so the panel stays on the first page it offers even
    // though the object has a figure for the finance table.
    shed->AddLong("maintenance", 5);
    ShowInfoOn(31);
    EXPECT_EQ(info->selectedPage, PageMostUrgentNeed);
    info->Hide();

    // A rail vehicle earns without a finance page: it stays where it is instead of switching
    // back and forth for ever.
    GameObjectPtr wagon = Make(32, {"foodproduction", "railvehicle"});
    // A fee counts as earning just as income does, so this object asks for the finances; but the
    // page list below has no statistic page to switch to.
    wagon->AddLong("fee", 3);
    ShowInfoOn(32);
    ASSERT_EQ(info->availablePages, (std::vector<std::int32_t>{PageMostUrgentNeed}));
    EXPECT_EQ(info->selectedPage, PageMostUrgentNeed);
    EXPECT_TRUE(info->IsShown());
}

TEST_F(GuiObjectInfoFacilityPagesTest, TheBundledLanguageHasEveryLabelThePagesRead)
{
    // Replaces the test's own table with the texts the game ships, so a label that exists only in
    // the test table is noticed here.
    LoadBundledEnglish();
    const struct
    {
        const wchar_t* folder;
        std::vector<const wchar_t*> labels;
    } folders[] = {
        {L"global",
         {L"decay", L"maxmountedvelocity", L"maxmountedacceleration", L"velocityunit", L"accelerationunit",
          L"lengthunit", L"railtracklength", L"unknown", L"Current", L"Total", L"visitor", L"Month", L"Before",
          L"income", L"maintenance", L"profit"}},
        {L"need", {L"garbage"}},
        {L"blogmessage", {L"dump"}},
    };
    for (const auto& folder : folders)
    {
        // HasText looks in the folder selected last, so the folder comes first. ASSERT stops at a
        // missing folder instead of reporting each of its labels.
        ASSERT_TRUE(LANGUAGE()->SelectFolder(folder.folder));
        for (const wchar_t* label : folder.labels)
        {
            EXPECT_TRUE(LANGUAGE()->HasText(label)) << ToNarrow(folder.folder) << "\\" << ToNarrow(label);
        }
    }
}
