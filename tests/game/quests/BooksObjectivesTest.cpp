// The objectives on the park's books and on the facilities' earnings: which
// month and account they read, their boundaries, the order of their texts, and
// each saved and loaded again.
#include "MissionObjectiveFixture.h"
#include "MonthRecordsText.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/quest/QuestFactory.h"
#include "game/quests/AccountObjectives.h"
#include "game/quests/FacilityObjectives.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using BooksObjectives = MissionObjectiveFixture;
using testsupport::LoadMonthRecords;
using testsupport::MonthBooks;

// Two closed months and the running one: the objectives judge the second.
const std::vector<MonthBooks> kMonths = {
    {9000, 9000, {{"service", 9000}}, {{"service", 9000}}},
    {5000, 3200, {{"entrancefee", 1200}, {"service", 3800}}, {{"service", 4000}, {"food", 900}}},
    {77777, 0, {}, {}},
};

// An active object of that folder and name entered into the manager.
GameObjectPtr Place(const std::wstring& folder, const std::wstring& name, const std::function<void(GameObject&)>& fill)
{
    // The counter is static, so it runs on across calls and across the tests of one process: the
    // first object gets 5000, the next 5001, and no two placed objects share an id.
    static std::uint32_t nextId = 5000;
    GameObjectPtr object(new GameObject(name, folder));
    object->SetId(nextId++);
    object->AddBool("active", true);
    fill(*object);
    // The object is entered after its id, its active flag and the caller's keys are set, so the
    // manager receives it complete. The returned pointer lets a test change the object afterwards.
    GAMEOBJECTMANAGER()->AddObject(object);
    return object;
}

// Writes the figures a facility earns and costs: the month's pair as 32-bit keys, the running
// totals as 64-bit ones. The totals are given apart from the month and need not agree with it, so
// a test can tell which pair an objective has read.
void Facility(GameObject& o, std::int32_t income, std::int32_t maintenance, std::int64_t incomeTotal,
              std::int64_t maintenanceTotal)
{
    o.AddLong("income", income);
    o.AddLong("maintenancemonth", maintenance);
    o.AddInt64("incometotal", incomeTotal);
    o.AddInt64("maintenancetotal", maintenanceTotal);
}
} // namespace

TEST_F(BooksObjectives, EveryClassIsRegisteredUnderItsKeyword)
{
    // One code for each of the five account objectives and the two facility objectives. They
    // differ in their effective keyword code but share the type code 425, so the type code alone
    // does not tell them apart.
    for (const std::int32_t code : {428, 429, 430, 435, 436, 448, 449})
    {
        SCOPED_TRACE(code);
        std::unique_ptr<Objective> objective(QuestFactory::CreateObjectiveByCode(code));
        // A fatal check, because the two lines after it dereference the pointer.
        ASSERT_NE(objective, nullptr);
        EXPECT_EQ(objective->GetEffectiveKeywordCode(), code);
        EXPECT_EQ(objective->GetTypeCode(), 425);
    }
}

// The three records carry different figures, so a read of the wrong month shows at once: 9000
// would come from the older month and 77777 from the running one, while the expected amounts all
// derive from the middle record.
TEST_F(BooksObjectives, TheMonthBeforeTheRunningOneIsJudged)
{
    // The bound is inclusive: an income of 5000 meets 5000 and misses 5001. An account absent from
    // the month counts as 0, as the lottery does. Profit is 5000 - 3200 = 1800, and service profit
    // is 3800 - 4000 = -200, which meets -200 but not -199. The account "sum" gives the month's
    // own total of 3200, not the listed expenses added up, which would be 4000 + 900 = 4900.
    const struct
    {
        const char* element;
        bool fulfilled;
        const wchar_t* shown;
    } cases[] = {
        {"<type.st>income</type.st><value.ll>5000</value.ll>", true, L"5000"},
        {"<type.st>income</type.st><value.ll>5001</value.ll>", false, L"5000"},
        {"<type.st>income</type.st><value.ll>3800</"
         "value.ll><accounttype.st>service</accounttype.st>",
         true, L"3800"},
        {"<type.st>income</type.st><value.ll>1</"
         "value.ll><accounttype.st>lottery</accounttype.st>",
         false, L"0"},
        {"<type.st>entranceincome</type.st><value.ll>1200</value.ll>", true, L"1200"},
        {"<type.st>outgoreached</type.st><value.ll>900</"
         "value.ll><accounttype.st>food</accounttype.st>",
         true, L"900"},
        {"<type.st>outgoreached</type.st><value.ll>3201</"
         "value.ll><accounttype.st>sum</accounttype.st>",
         false, L"3200"},
        {"<type.st>profit</type.st><value.ll>1800</value.ll>", true, L"1800"},
        {"<type.st>serviceprofit</type.st><value.ll>-200</value.ll>", true, L"-200"},
        {"<type.st>serviceprofit</type.st><value.ll>-199</value.ll>", false, L"-200"},
    };
    // The books are loaded once for all cases. Each objective is made afterwards and reads them
    // when it is asked.
    ASSERT_TRUE(LoadMonthRecords(kMonths));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.element);
        const std::unique_ptr<Objective> objective = Load(c.element);
        ASSERT_TRUE(objective);
        // The verdict and the shown amount are checked apart, since a failed objective still shows
        // what was reached, for example 5000 against a target of 5001.
        EXPECT_EQ(objective->IsFullfilled(), c.fulfilled);
        EXPECT_EQ(objective->GetValueText(), c.shown);
    }

    // Fewer than two records: no closed month, nothing passes, "0" shown.
    for (const std::size_t count : {0u, 1u})
    {
        // Takes the first records of the list: none at all, then a single one, which counts as the
        // running month and leaves nothing closed before it.
        ASSERT_TRUE(LoadMonthRecords(std::vector<MonthBooks>(kMonths.begin(), kMonths.begin() + count)));
        // The target lies far below zero on purpose. A missing month treated as a profit of 0
        // would pass it, so the expected failure proves that the lack of a closed month is itself
        // a reason to fail.
        const std::unique_ptr<Objective> profit = Load("<type.st>profit</type.st><value.ll>-100000</value.ll>");
        ASSERT_TRUE(profit);
        EXPECT_FALSE(profit->IsFullfilled()) << count;
        EXPECT_EQ(profit->GetValueText(), L"0");
    }
    // A missing required key makes the load give null rather than an objective with a default.
    // Income, by contrast, loads without an account type, as the cases above show.
    EXPECT_FALSE(Load("<type.st>outgoreached</type.st><value.ll>1</value.ll>")) << "its account type is required";
    EXPECT_FALSE(Load("<type.st>income</type.st>")) << "the value is required";
}

TEST_F(BooksObjectives, TextsPutTheAmountAndTheAccountInTheirOrder)
{
    // The three objectives share the label "books", so the differences in their texts come from
    // the order in which each class hands over its amount and its account. No account type is
    // given here, and the text then speaks of all accounts.
    const std::unique_ptr<Objective> income = Load("<type.st>income</type.st><text.st>books</text.st><value.ll>300</"
                                                   "value.ll>");
    const std::unique_ptr<Objective> outgo = Load("<type.st>outgoreached</type.st><text.st>books</text.st>"
                                                  "<value.ll>300</value.ll><accounttype.st>food</accounttype.st>");
    const std::unique_ptr<Objective> service = Load("<type.st>serviceprofit</type.st><text.st>books</"
                                                    "text.st><value.ll>-5</value.ll>");
    ASSERT_TRUE(income && outgo && service);
    // Income and service profit put the amount first, the expenses put the account first. Swapping
    // the two in a class would turn "Food from 300" into "300 from Food".
    EXPECT_EQ(income->GetText(), L"300 from All accounts");
    EXPECT_EQ(outgo->GetText(), L"Food from 300");
    EXPECT_EQ(service->GetText(), L"-5 from Services");

    // The editor offers "sum" first, then the bank's account types sorted; only
    // the expenses' account type is editable.
    const ObjectiveParameter* accounts = outgo->FindParameter("accounttype");
    ASSERT_NE(accounts, nullptr);
    // The size is checked fatally before the options are indexed up to 3. It counts "sum" and
    // three account types.
    ASSERT_EQ(accounts->options.size(), 4u);
    EXPECT_EQ(accounts->options[0], (ParameterOption{L"sum", L"All accounts"}));
    EXPECT_EQ(accounts->options[1].value, L"entrancefee");
    EXPECT_EQ(accounts->options[3].value, L"service");
    EXPECT_NE(accounts->flags & ParamEditable, 0u);
    // The income objective has the parameter too, but without the editable flag, so its presence
    // alone does not mean that the editor may change it.
    EXPECT_EQ(income->FindParameter("accounttype")->flags & ParamEditable, 0u);
    // The lower limit is negative because a profit target may be a loss, as the -5 above is.
    EXPECT_EQ(service->FindParameter("value")->minInteger, -100000);
    // The entries stand for values typed in the editor, keyed by parameter name. The text made
    // from the raw value "food" is its label, "Food".
    ObjectiveParameterEntries entries;
    entries["accounttype"].valueText = L"food";
    std::wstring text;
    outgo->GetParameterText(text, "accounttype", entries);
    EXPECT_EQ(text, L"Food");
}

// Three kiosks stand in the service folder and one in the shop folder, all with the same name, so
// the sums show whether the folder is respected as well as the name. Month income is 300 + 200 =
// 500 and total income 4000 + 1000 = 5000.
TEST_F(BooksObjectives, FacilityIncomeAndProfitSumTheNamedObjects)
{
    Place(L"service", L"kiosk", [](GameObject& o) { Facility(o, 300, 100, 4000, 1000); });
    Place(L"service", L"kiosk", [](GameObject& o) { Facility(o, 200, 50, 1000, 3000); });
    // Maintenance without income lowers nothing.
    Place(L"service", L"kiosk", [](GameObject& o) { o.AddLong("maintenancemonth", 999); });
    // Another folder: not a service.
    GameObjectPtr shop = Place(L"shop", L"kiosk", [](GameObject& o) { Facility(o, 5000, 0, 0, 0); });

    // Facility income must exceed its target, unlike the account objectives: 500 misses 500 and
    // passes 499. For the same reason a name that matches nothing fails even a target of 0, since
    // 0 is not above 0. The total key switches from the month's figures to the running ones.
    const struct
    {
        const char* element;
        bool fulfilled;
        const wchar_t* shown;
    } cases[] = {
        {"<value.ll>500</value.ll><objectname.st>kiosk</"
         "objectname.st><total.b>0</total.b>",
         false, L"500"},
        {"<value.ll>499</value.ll><objectname.st>kiosk</"
         "objectname.st><total.b>0</total.b>",
         true, L"500"},
        {"<value.ll>4999</value.ll><objectname.st>kiosk</"
         "objectname.st><total.b>1</total.b>",
         true, L"5000"},
        {"<value.ll>0</value.ll><objectname.st>nothing</"
         "objectname.st><total.b>0</total.b>",
         false, L"0"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.element);
        const std::unique_ptr<Objective> income = Load(std::string("<type.st>facilityincome</type.st>") + c.element);
        ASSERT_TRUE(income);
        EXPECT_EQ(income->IsFullfilled(), c.fulfilled);
        EXPECT_EQ(income->GetValueText(), c.shown);
    }

    // Facility profit may equal its target: 350 passes 350. The month gives (300 - 100) + (200 -
    // 50) = 350, and the kiosk with 999 of maintenance but no income stays out of it. The totals
    // give (4000 - 1000) + (1000 - 3000) = 1000, so one facility's loss does reduce the sum.
    const struct
    {
        const char* element;
        bool fulfilled;
        const wchar_t* shown;
    } profits[] = {
        {"<value.ll>350</value.ll><objectname.st>kiosk</"
         "objectname.st><objectfolder.st>service</objectfolder.st>"
         "<total.b>0</total.b>",
         true, L"350"},
        {"<value.ll>351</value.ll><objectname.st>kiosk</"
         "objectname.st><objectfolder.st>service</objectfolder.st>"
         "<total.b>0</total.b>",
         false, L"350"},
        {"<value.ll>0</value.ll><objectname.st>kiosk</"
         "objectname.st><objectfolder.st>service</objectfolder.st>"
         "<total.b>1</total.b>",
         true, L"1000"},
        // A marker counts its objects whatever their name.
        {"<value.ll>5000</value.ll><objectname.st>other</"
         "objectname.st><objectfolder.st></objectfolder.st>"
         "<objectmarker.st>gold</objectmarker.st><total.b>0</total.b>",
         true, L"5000"},
    };
    // The marker is put on the shop after it was entered into the manager, and the last case still
    // finds it. It is the one object so marked, so that case yields 5000 - 0 although its name
    // matches no object.
    shop->AddWString("objectmarker", L"gold");
    for (const auto& c : profits)
    {
        SCOPED_TRACE(c.element);
        const std::unique_ptr<Objective> profit = Load(std::string("<type.st>facilityprofit</type.st>") + c.element);
        ASSERT_TRUE(profit);
        EXPECT_EQ(profit->IsFullfilled(), c.fulfilled);
        EXPECT_EQ(profit->GetValueText(), c.shown);
    }
}

TEST_F(BooksObjectives, FacilityTextsIconsAndMissingKeys)
{
    // The two facility classes also order their texts differently: income names the object first,
    // profit the amount first. Profit adds the folder to the object's name, giving "Shop kiosk"
    // where income has just "Kiosk".
    const std::unique_ptr<Objective> income = Load("<type.st>facilityincome</type.st><text.st>books</text.st>"
                                                   "<value.ll>70</value.ll><objectname.st>kiosk</objectname.st>"
                                                   "<total.b>0</total.b>");
    const std::unique_ptr<Objective> profit = Load("<type.st>facilityprofit</type.st><text.st>books</"
                                                   "text.st><value.ll>70</value.ll><objectname.st>kiosk</"
                                                   "objectname.st><objectfolder.st>shop</"
                                                   "objectfolder.st><objectmarker.st>m</objectmarker.st><total.b>0</"
                                                   "total.b>");
    ASSERT_TRUE(income && profit);
    EXPECT_EQ(income->GetText(), L"Kiosk from 70");
    EXPECT_EQ(profit->GetText(), L"70 from Shop kiosk") << "the marker leaves the name to the text";
    std::wstring name;
    std::wstring iconFolder;
    // Income offers no icon, so its result must be tested before the two strings are used. Profit
    // fills them with the object's name and folder.
    EXPECT_FALSE(income->GetIcon(name, iconFolder));
    ASSERT_TRUE(profit->GetIcon(name, iconFolder));
    EXPECT_EQ(name, L"kiosk");
    EXPECT_EQ(iconFolder, L"shop");

    // Each element leaves out one key: the value, the total, and for the profit the object's
    // folder. The message expected for the missing folder is the one about objectname.
    const struct
    {
        const char* element;
        const wchar_t* message;
    } broken[] = {
        {"<type.st>facilityincome</type.st><objectname.st>kiosk</"
         "objectname.st><total.b>0</total.b>",
         L"Could not load value parameter"},
        {"<type.st>facilityincome</type.st><value.ll>1</"
         "value.ll><objectname.st>k</objectname.st>",
         L"Could not load total parameter"},
        {"<type.st>facilityprofit</type.st><value.ll>1</"
         "value.ll><objectname.st>k</objectname.st><total.b>0</total.b>",
         L"Could not load objectname parameter"},
    };
    for (const auto& c : broken)
    {
        SCOPED_TRACE(c.element);
        // The console keeps the lines of earlier loads, so the count is compared with the one
        // taken just before. One more line means that the failure was logged exactly once.
        const int before = CountConsole(c.message);
        EXPECT_FALSE(Load(c.element));
        EXPECT_EQ(CountConsole(c.message), before + 1);
    }
}

TEST_F(BooksObjectives, EveryClassReloadsAsSaved)
{
    // The order matters: the end of the test takes elements 1 and 6 by index and casts them to
    // their classes, so a new element belongs at the end of the list.
    const std::string elements[] = {
        "<type.st>income</type.st><value.ll>700</value.ll><accounttype.st>food</"
        "accounttype.st>",
        "<type.st>entranceincome</type.st><value.ll>70</value.ll>",
        "<type.st>outgoreached</type.st><value.ll>900</"
        "value.ll><accounttype.st>service</accounttype.st>",
        "<type.st>profit</type.st><value.ll>-900</value.ll>",
        "<type.st>serviceprofit</type.st><value.ll>12</"
        "value.ll><accounttype.st>food</accounttype.st>",
        "<type.st>facilityincome</type.st><value.ll>-3</"
        "value.ll><objectname.st>kiosk</objectname.st>"
        "<total.b>1</total.b>",
        "<type.st>facilityprofit</type.st><text.st>books</text.st><value.ll>8</"
        "value.ll><objectname.st>kiosk</"
        "objectname.st><objectfolder.st>shop</"
        "objectfolder.st><objectmarker.st>m</objectmarker.st><total.b>1</"
        "total.b>",
    };
    for (const std::string& element : elements)
    {
        SCOPED_TRACE(element);
        // Both saved forms are tried, the quest's definition and its running state. The same flag
        // goes to the load and to the round trip, so the text is read in the form it was written
        // in.
        for (const bool definition : {true, false})
        {
            const std::unique_ptr<Objective> first = Load(element, definition);
            ASSERT_TRUE(first);
            const std::unique_ptr<Objective> second = RoundTrip(*first, definition);
            ASSERT_TRUE(second) << (definition ? "definition" : "state");
            EXPECT_EQ(second->GetEffectiveKeywordCode(), first->GetEffectiveKeywordCode());
            EXPECT_EQ(second->GetText(), first->GetText());
            // Parameters are compared by their formatted text, which covers them whatever type of
            // value they hold.
            for (const auto& [name, parameter] : first->GetParameters())
            {
                EXPECT_EQ(second->FindParameter(name)->FormatValue(), parameter.FormatValue()) << name;
            }
        }
    }
    // The saved entrance income names its account type; the keys the facilities
    // read come back.
    const std::unique_ptr<Objective> entrance = Load(elements[1]);
    // The element gave no account type, so "entrancefee" was set by the class itself and survives
    // the saving. The temporary objective lives until the end of the full expression, which keeps
    // the raw pointer valid for the comparison.
    EXPECT_EQ(static_cast<AccountObjective*>(RoundTrip(*entrance, true).get())->m_accountType, "entrancefee");
    const std::unique_ptr<Objective> profit = Load(elements[6]);
    const std::unique_ptr<Objective> copy = RoundTrip(*profit, false);
    ASSERT_TRUE(copy);
    // The members are compared directly, in the state form, besides the parameters above. The
    // casts rely on element 6 being a facility profit.
    const auto* a = static_cast<FacilityProfit*>(profit.get());
    const auto* b = static_cast<FacilityProfit*>(copy.get());
    EXPECT_EQ(b->m_value, a->m_value);
    EXPECT_EQ(b->m_total, a->m_total);
    EXPECT_EQ(b->m_objectMarker, a->m_objectMarker);
    EXPECT_EQ(b->m_objectFolder, a->m_objectFolder);
    EXPECT_EQ(b->m_objectName, a->m_objectName);
}
