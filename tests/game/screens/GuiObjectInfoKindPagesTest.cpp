// The object information panel's pages of animals, visitors, plants and terrain cells: the age
// line, the entries of each page in their order with their texts and values, the lactation
// filter, the visitor's cash line and watched species, the ground's yields, and the fallbacks of
// damaged data and pages a kind does not have.
#include "ObjectInfoFixture.h"

#include "base/Application/LanguageImpl.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Radiobutton.h"
#include "base/gui/controls/Text.h"
#include "base/gui/widgets/LifeBar.h"
#include "base/gui/widgets/ScrollBar.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "base/time/CDateImpl.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "game/screens/GuiObjectInfo.h"
#include "game/screens/ObjectInfoKindEntries.h"
#include "game/screens/ObjectInfoPageParts.h"
#include "game/screens/ScreensHooks.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The fixture writes this into the calendar, and MakeAnimal multiplies days by it, so both must
// use the same number. With 500 ticks a day, an animal made 10 days old stores a life count of
// 5000.
constexpr std::int64_t kKindPagesTicksPerDay = 500;

// The first row names the columns and tabs part the fields. A few labels differ from the entry
// that reads them: the ground entry takes its tool tip from "hardness". Only the two animals fill
// the plural column, and the dodo is left out on purpose, because one test needs a species without
// texts.
const wchar_t* const kKindPagesLanguage = L"folder\tlabel\ttextual\ttextualplural\thint\taudio\n"
                                          L"global\tyear\tyear\n"
                                          L"global\tyears\tyears\n"
                                          L"global\tmonth\tmonth\n"
                                          L"global\tmonths\tmonths\n"
                                          L"global\tday\tday\n"
                                          L"global\tdays\tdays\n"
                                          L"global\tto\tto\n"
                                          L"global\tmin\tmin\n"
                                          L"global\tmax\tmax\n"
                                          L"global\tcelsius\t\u00b0C\n"
                                          L"global\tkg\tkg\n"
                                          L"global\tbirth\tBirth in\n"
                                          L"global\thatch\tHatches in\n"
                                          L"need\tcleanness\tClean\n"
                                          L"need\thardness\tHard\n"
                                          L"need\ttemperature\tWarmth\n"
                                          L"need\tplant\tGreen\n"
                                          L"need\therdsize\tHerd\n"
                                          L"need\tsympathy\tLikes people\n"
                                          L"need\tcopulate\tMating\n"
                                          L"need\twater\tWater\n"
                                          L"need\tfruit\tFruit\n"
                                          L"need\tflesh\tMeat\n"
                                          L"need\tanimalworld\tAnimals\n"
                                          L"need\tdecoration\tPretty\n"
                                          L"need\tadrenalin\tThrill\n"
                                          L"need\trest\tRest\n"
                                          L"objectinfo\twatchedspecieslist_empty\tNo animals yet\n"
                                          L"animal\\lion\tlion\tLion\tLions\n"
                                          L"animal\\seal\tseal\tSeal\tSeals\n";

// What the animal controller answers, by object id.
struct KindPagesAnimalAnswers
{
    // An animal without an entry has a herd of 0.
    std::map<std::uint32_t, std::int32_t> herd;
    // Having an entry here is what makes an animal pregnant, whatever its number of days. That
    // lets a test set a negative term and still have a pregnant animal.
    std::map<std::uint32_t, std::int32_t> birthDays;
    // Works as the birth days do: an entry, even one of 0 days, makes the object an egg.
    std::map<std::uint32_t, std::int32_t> hatchDays;
    // Kinds without an entry count as having no lactation, and the suckling answer below then
    // changes nothing on the fodder page.
    std::map<std::uint32_t, bool> lactation;
    std::map<std::uint32_t, bool> suckling;
};
// The hook lambdas capture nothing, so they reach the running test's answers through this pointer.
// It is set in SetUp before the hooks are installed and is valid only until TearDown.
KindPagesAnimalAnswers* g_kindPagesAnswers = nullptr;

// Looks the object up by its id and gives the caller's empty value for an id without an entry, so
// a test states only the answers it cares about. The object must not be null.
template <class T> T KindPagesAnswer(const std::map<std::uint32_t, T>& answers, const GameObjectPtr& object, T empty)
{
    const auto found = answers.find(object->GetId());
    return found != answers.end() ? found->second : empty;
}

// Keeps the order of the entries, since the tests compare the order on the page as well as the
// names.
std::vector<std::wstring> KindPagesNames(const std::vector<IndicationEntry>& entries)
{
    std::vector<std::wstring> names;
    for (const IndicationEntry& entry : entries)
    {
        names.push_back(entry.messageName);
    }
    return names;
}

// Cells without an icon or with a hidden one are skipped, so a name left over in a hidden cell
// does not count as shown. An empty result therefore means an empty grid.
std::vector<std::wstring> KindPagesCellNames(const GuiObjectInfo& info)
{
    std::vector<std::wstring> names;
    for (const IndicationCell& cell : info.indicationCells)
    {
        if (cell.icon && cell.icon->IsVisible())
        {
            names.push_back(cell.messageName);
        }
    }
    return names;
}

// The text as set: the header's narrow age box wraps it at its blank.
std::wstring KindPagesUnwrapped(std::wstring text)
{
    std::replace(text.begin(), text.end(), L'\n', L' ');
    return text;
}

// Takes the first text control among the container's children. Without one it returns a marker
// instead of failing, so the comparison in the test fails with a readable value.
std::wstring KindPagesFreeText(const GuiObjectInfo& info)
{
    for (gui::Component* child : info.textContainer->children)
    {
        if (const auto* text = dynamic_cast<const gui::Text*>(child))
        {
            return text->GetText();
        }
    }
    return L"(none)";
}

// Adds to the shared fixture a small language table, a calendar with a known day length, an animal
// controller answered from maps, and the page fillers. Tests then either collect a page's entries
// directly or show the panel and read its controls.
class GuiObjectInfoKindPagesTest : public ObjectInfoTest
{
protected:
    void SetUp() override
    {
        ObjectInfoTest::SetUp();
        temp.WriteUtf16("text/en.txt", kKindPagesLanguage);
        // The file name written above has to match the language code asked for here. An assertion
        // is used because without these texts the later comparisons of labels would mean nothing.
        ASSERT_TRUE(LANGUAGE()->SetLanguage(L"en", {temp.ProgramPath() + L"\\text"}, false));
        GLOBALDATE()->m_TicksPerDay = kKindPagesTicksPerDay;
        g_kindPagesAnswers = &answers;
        // Starts from the hooks already in place and replaces only those of the animal controller,
        // so whatever the base fixture installed stays as it was.
        ScreensHooks hooks = ScreensHooks::Get();
        hooks.getHerdSize = [](const GameObjectPtr& animal)
        { return KindPagesAnswer(g_kindPagesAnswers->herd, animal, 0); };
        // Asks whether an entry exists and not whether its days are above zero. A term of -4 days
        // must still count as pregnant for the test of damaged terms.
        hooks.isAnimalPregnant = [](const GameObjectPtr& animal)
        { return g_kindPagesAnswers->birthDays.count(animal->GetId()) > 0; };
        hooks.getDaysUntilBirth = [](const GameObjectPtr& animal)
        { return KindPagesAnswer(g_kindPagesAnswers->birthDays, animal, 0); };
        hooks.isAnimalUnhatched = [](const GameObjectPtr& animal)
        { return g_kindPagesAnswers->hatchDays.count(animal->GetId()) > 0; };
        hooks.getDaysUntilHatch = [](const GameObjectPtr& animal)
        { return KindPagesAnswer(g_kindPagesAnswers->hatchDays, animal, 0); };
        hooks.hasAnimalLactation = [](const GameObjectPtr& animal)
        { return KindPagesAnswer(g_kindPagesAnswers->lactation, animal, false); };
        hooks.isAnimalSuckling = [](const GameObjectPtr& animal)
        { return KindPagesAnswer(g_kindPagesAnswers->suckling, animal, false); };
        // Takes effect only here, so each hook has to be set on the local copy before this line.
        ScreensHooks::Install(hooks);
        // The start-up plugs the fillers in; the panel alone knows none.
        GuiObjectInfo::pageFillers[static_cast<std::size_t>(GuiObjectInfo::PageKind::Animal)] =
            &GuiObjectInfo::FillAnimalPages;
        GuiObjectInfo::pageFillers[static_cast<std::size_t>(GuiObjectInfo::PageKind::Visitor)] =
            &GuiObjectInfo::FillVisitorPages;
        GuiObjectInfo::pageFillers[static_cast<std::size_t>(GuiObjectInfo::PageKind::Plant)] =
            &GuiObjectInfo::FillPlantPages;
    }
    void TearDown() override
    {
        // The table of fillers is static and outlives the test. Left filled, it would give later
        // tests a panel that already knows these pages.
        GuiObjectInfo::pageFillers = {};
        // Tests change the ticks per day, so the calendar must not pass to the next test. One test
        // has already deleted it by the time this runs.
        DeleteSingleton<CDateImpl>();
        // The answers die with the fixture object. From here on the animal hooks must not be
        // called, because they read through this pointer without checking it.
        g_kindPagesAnswers = nullptr;
        ObjectInfoTest::TearDown();
    }
    // Takes the age in days and stores it in ticks: 40 days become 20000. The life count is added
    // even for 0 days, so tests can overwrite it in place later.
    GameObjectPtr MakeAnimal(std::uint32_t id, std::int64_t days)
    {
        GameObjectPtr animal = Make(id, {"animal"});
        animal->AddInt64("lifecount", days * kKindPagesTicksPerDay);
        return animal;
    }
    // For pages that animals have: a page the collector refuses fails the test here. Each call
    // starts with a fresh list, so entries of two pages cannot mix.
    std::vector<IndicationEntry> AnimalEntries(const GameObjectPtr& animal, std::int32_t page)
    {
        std::vector<IndicationEntry> entries;
        EXPECT_TRUE(CollectAnimalPageEntries(animal, page, entries));
        return entries;
    }

    // The test framework builds a new fixture object for each test, so the maps start empty.
    // Within a test they keep their entries between cases unless the test resets them.
    KindPagesAnimalAnswers answers;
};
} // namespace

// Only full units count, and the largest one that fits is shown alone. A year is 360 days, so 725
// days read as 2 years and the 5 days left over are dropped.
TEST_F(GuiObjectInfoKindPagesTest, TheAgeCountsThirtyDayMonthsAndYearsInTheHeader)
{
    const GameObjectPtr animal = MakeAnimal(1, 0);
    ShowInfoOn(1);
    GuiObjectInfo* info = GUIOBJECTINFO();
    ASSERT_TRUE(info->IsShown());
    const struct
    {
        // Given in ticks and not in days, so a case can sit one tick before a boundary. 360 days
        // less one tick are 359 full days, which read as 11 months.
        std::int64_t ticks;
        const wchar_t* text;
    } cases[] = {
        {0, L"0 days"},
        {kKindPagesTicksPerDay - 1, L"0 days"},
        {1 * kKindPagesTicksPerDay, L"1 day"},
        {29 * kKindPagesTicksPerDay, L"29 days"},
        {30 * kKindPagesTicksPerDay, L"1 month"},
        {60 * kKindPagesTicksPerDay, L"2 months"},
        {360 * kKindPagesTicksPerDay - 1, L"11 months"},
        {359 * kKindPagesTicksPerDay, L"11 months"},
        {360 * kKindPagesTicksPerDay, L"1 year"},
        {725 * kKindPagesTicksPerDay, L"2 years"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.ticks);
        *animal->Int64At(LIFECOUNT) = c.ticks;
        // The life count is changed behind the panel's back, so the panel has to be updated before
        // its age line can be read.
        ASSERT_TRUE(info->UpdateInfo(false));
        EXPECT_EQ(KindPagesUnwrapped(info->ageText->GetText()), c.text);
        EXPECT_TRUE(info->ageText->IsVisible());
    }
}

// Each case spoils one thing the age depends on: the day length, the life count, or the kind of
// animal. The line has to disappear instead of showing a wrong number or dividing by zero.
TEST_F(GuiObjectInfoKindPagesTest, AnAgeThatCannotBeToldHidesTheLine)
{
    const GameObjectPtr animal = MakeAnimal(1, 400);
    // Made without MakeAnimal, so the life count attribute is missing altogether and not merely 0.
    // An age of 0 would show as "0 days".
    const GameObjectPtr ageless = Make(2, {"animal"});
    const GameObjectPtr wild = MakeAnimal(3, 400);
    wild->AddBool("environmentanimal", true);
    ShowInfoOn(1);
    GuiObjectInfo* info = GUIOBJECTINFO();
    // Makes sure the line shows for a sound animal first; otherwise the checks for a hidden line
    // could pass on a panel that had not shown it at all.
    ASSERT_TRUE(info->ageText->IsVisible());

    const struct
    {
        const char* what;
        std::uint32_t id;
        std::int64_t ticksPerDay;
        // Written to the first animal whichever object the case looks at. Objects 2 and 3 keep
        // what they were made with, so the value matters only in the cases with id 1.
        std::int64_t lifeCount;
    } cases[] = {
        {"a calendar without ticks per day", 1, 0, 400 * kKindPagesTicksPerDay},
        {"damaged ticks per day", 1, -500, 400 * kKindPagesTicksPerDay},
        {"a damaged life count", 1, kKindPagesTicksPerDay, -kKindPagesTicksPerDay},
        {"no life count", 2, kKindPagesTicksPerDay, 0},
        {"an environment animal", 3, kKindPagesTicksPerDay, 400 * kKindPagesTicksPerDay},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Set anew in each case, so the damaged day length of one case does not hide the age in
        // the next for the wrong reason.
        GLOBALDATE()->m_TicksPerDay = c.ticksPerDay;
        *animal->Int64At(LIFECOUNT) = c.lifeCount;
        Focus(c.id);
        info->Refresh();
        EXPECT_FALSE(info->ageText->IsVisible());
    }
    // Without a calendar at all the age is not told either (and none is made).
    DeleteSingleton<CDateImpl>();
    *animal->Int64At(LIFECOUNT) = 400 * kKindPagesTicksPerDay;
    Focus(1);
    info->Refresh();
    EXPECT_FALSE(info->ageText->IsVisible());
    // Reading the age must look whether a calendar exists before using it. Asking for it in the
    // ordinary way could create one as a side effect, which this line would notice.
    EXPECT_FALSE(SingletonExists<CDateImpl>());
}

// A level reads as the whole percent of its stored value, the same on every page.
TEST(ObjectInfoPercentTextTest, LevelsReadAsWholePercents)
{
    // The percent is cut toward zero, so 0.999 gives 99%. 0.57f is stored slightly below 0.57:
    // multiplied by 100 as a float it rounds to 57, while in double precision it would be cut to
    // 56. Not-a-number reads as 0%, and values too large for an integer stop at 2147483647 on
    // either side of zero.
    const std::pair<float, const wchar_t*> cases[] = {
        {0.9f, L"90%"},    {0.7f, L"70%"},         {0.57f, L"57%"},         {0.999f, L"99%"}, {0.0f, L"0%"},
        {-0.25f, L"-25%"}, {std::nanf(""), L"0%"}, {1e30f, L"2147483647%"}, {1.0f, L"100%"},  {-1e30f, L"-2147483647%"},
    };
    for (const auto& [value, text] : cases)
    {
        EXPECT_EQ(ObjectInfoPercentText(value), text) << value;
    }
}

// Entries appear only for attributes the animal has. The test adds them step by step: first
// without a plant wish or temperature bounds, then with the plant wish, then with either or both
// bounds.
TEST_F(GuiObjectInfoKindPagesTest, TheEnvironmentShowsTheTemperatureRange)
{
    const GameObjectPtr animal = MakeAnimal(1, 10);
    animal->AddFloat("satcleanness", 0.5f);
    animal->AddFloat("satground", 0.257f);
    animal->AddFloat("sattemperature", 0.4f);
    // Stored but not listed yet: the plants entry also needs the wanted minimum, which is added
    // further down.
    animal->AddFloat("satplants", 0.8f);
    std::vector<IndicationEntry> entries = AnimalEntries(animal, PageEnvironment);
    EXPECT_EQ(KindPagesNames(entries), (std::vector<std::wstring>{L"cleanness", L"ground", L"temperature"}))
        << "plants count only for an animal that wants some";
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].toolTip, L"Clean");
    EXPECT_EQ(entries[0].valueText, L"50%");
    EXPECT_EQ(entries[1].toolTip, L"Hard");
    EXPECT_EQ(entries[1].valueText, L"25%") << "truncated, not rounded";
    EXPECT_FLOAT_EQ(entries[1].value, 0.257f);
    EXPECT_EQ(entries[2].valueText, L"40%") << "no range: the percent text";

    // This attribute alone brings the fourth entry; the plant level of 0.8 has been there since
    // the start.
    animal->AddFloat("minplants", 0.5f);
    entries = AnimalEntries(animal, PageEnvironment);
    ASSERT_EQ(entries.size(), 4u);
    // The plants entry keeps the "sat" prefix in its message name, unlike cleanness, ground and
    // temperature.
    EXPECT_EQ(entries[3].messageName, L"satplants");
    EXPECT_EQ(entries[3].toolTip, L"Green");
    EXPECT_EQ(entries[3].valueText, L"80%");

    const struct
    {
        const char* what;
        bool hasMin;
        bool hasMax;
        const wchar_t* text;
    } cases[] = {
        {"both ends", true, true, L"10 to 25.5\u00b0C"},
        {"only the least", true, false, L"min 10\u00b0C"},
        {"only the most", false, true, L"max 25.5\u00b0C"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new animal for each case, because the bounds are told by the presence of their
        // attributes and one left from the case before would change the text.
        const GameObjectPtr range = MakeAnimal(2, 10);
        range->AddFloat("sattemperature", 0.4f);
        if (c.hasMin)
        {
            range->AddFloat("mintemperature", 10.0f);
        }
        if (c.hasMax)
        {
            range->AddFloat("maxtemperature", 25.5f);
        }
        entries = AnimalEntries(range, PageEnvironment);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].messageName, L"temperature");
        EXPECT_EQ(entries[0].toolTip, L"Warmth");
        // With a bound the text gives degrees instead of the percent. A whole number is written
        // without decimals, so 10.0 reads "10" while 25.5 keeps its fraction.
        EXPECT_EQ(entries[0].valueText, c.text);
        // The bar still shows how content the animal is, even where the text shows the range it
        // wants.
        EXPECT_FLOAT_EQ(entries[0].value, 0.4f);
        // Frees id 2, so the next case can make its own animal under the same id.
        GAMEOBJECTMANAGER()->RemoveObject(2);
    }
}

// The entry counts as fully met when a least above 1 is set, the herd reaches it, and no most is
// exceeded; otherwise it falls back to the stored level of 0.3. A herd of 5 against 3 to 8 gives
// 1.0, but against a most of 4 it gives 0.3. The text names the least only when that is above 1:
// "5/3", or just "5".
TEST_F(GuiObjectInfoKindPagesTest, TheHerdIsMeasuredAgainstTheLeastAndTheMostItWants)
{
    const struct
    {
        const char* what;
        std::int32_t count;
        std::int32_t minimum; // 0: none
        std::int32_t maximum; // 0: none
        const wchar_t* text;
        float value;
    } cases[] = {
        {"within 3 to 8", 5, 3, 8, L"5/3", 1.0f},
        {"above a most of 4", 5, 3, 4, L"5/3", 0.3f},
        {"a most of 1 fits no herd", 5, 3, 1, L"5/3", 0.3f},
        {"a least of 1 is no bound", 5, 1, 8, L"5", 0.3f},
        {"no least", 5, 0, 8, L"5", 0.3f},
        {"at least 3 without a most", 5, 3, 0, L"5/3", 1.0f},
        {"below the least", 2, 3, 0, L"2/3", 0.3f},
        {"exactly the most", 8, 3, 8, L"8/3", 1.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const GameObjectPtr animal = MakeAnimal(1, 10);
        animal->AddFloat("satherdsize", 0.3f);
        // A bound of 0 is left out and not stored, so these cases test a missing attribute.
        if (c.minimum)
        {
            animal->AddLong("minherdsize", c.minimum);
        }
        if (c.maximum)
        {
            animal->AddLong("maxherdsize", c.maximum);
        }
        // The size of the herd comes from the animal controller through the hook and is no
        // attribute of the animal.
        answers.herd[1] = c.count;
        const std::vector<IndicationEntry> entries = AnimalEntries(animal, PageSocialBehaviour);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].messageName, L"herdsize");
        EXPECT_EQ(entries[0].toolTip, L"Herd");
        EXPECT_EQ(entries[0].valueText, c.text);
        EXPECT_FLOAT_EQ(entries[0].value, c.value);
        GAMEOBJECTMANAGER()->RemoveObject(1);
    }
}

// The third entry of the page has three forms, and the first that applies wins: the birth, then
// the hatching, then the wish to mate. An object that is both pregnant and an egg therefore shows
// the birth, 1 day and not 3.
TEST_F(GuiObjectInfoKindPagesTest, APregnantAnimalWaitsForTheBirthAndAnEggForItsHatching)
{
    const struct
    {
        const char* what;
        // The marker is -100 because 0 and small negative numbers are answers a case may want to
        // give; -4 is used as a damaged term, which reads as 0 days.
        std::int32_t birthDays; // -100: not pregnant
        std::int32_t hatchDays; // -100: no egg
        const wchar_t* name;
        const wchar_t* toolTip;
        const wchar_t* text;
        // While waiting for a birth or hatching the bar is full. For mating it shows the raw need
        // of 0.25, whereas the text shows the rest up to one, 75%.
        float value;
    } cases[] = {
        {"pregnant", 12, -100, L"delivery", L"Birth in", L"12 days", 1.0f},
        {"pregnant and an egg", 1, 3, L"delivery", L"Birth in", L"1 day", 1.0f},
        {"a damaged term", -4, -100, L"delivery", L"Birth in", L"0 days", 1.0f},
        {"an egg", -100, 1, L"hatch", L"Hatches in", L"1 day", 1.0f},
        {"neither", -100, -100, L"mate", L"Mating", L"75%", 0.25f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // An entry alone makes an animal pregnant or an egg, so the answers of the case before
        // have to go. Assigning keeps the object's address, and the global pointer stays valid.
        answers = KindPagesAnimalAnswers();
        const GameObjectPtr animal = MakeAnimal(1, 10);
        animal->AddFloat("satherdsize", 0.5f);
        animal->AddFloat("needsympathy", 0.6f);
        animal->AddFloat("needcopulate", 0.25f);
        if (c.birthDays != -100)
        {
            answers.birthDays[1] = c.birthDays;
        }
        if (c.hatchDays != -100)
        {
            answers.hatchDays[1] = c.hatchDays;
        }
        const std::vector<IndicationEntry> entries = AnimalEntries(animal, PageSocialBehaviour);
        ASSERT_EQ(entries.size(), 3u);
        EXPECT_EQ(entries[0].messageName, L"herdsize");
        EXPECT_EQ(entries[1].messageName, L"sympathy");
        EXPECT_EQ(entries[1].toolTip, L"Likes people");
        // Sympathy reads its need directly, 0.6 as 60%, in contrast to the mating entry below it.
        EXPECT_EQ(entries[1].valueText, L"60%");
        EXPECT_EQ(entries[2].messageName, c.name);
        EXPECT_EQ(entries[2].toolTip, c.toolTip);
        EXPECT_EQ(entries[2].valueText, c.text);
        EXPECT_FLOAT_EQ(entries[2].value, c.value);
        GAMEOBJECTMANAGER()->RemoveObject(1);
    }
}

// Motion is read from the animal's own needs and leaves out those that belong elsewhere. Fodder
// depends on the goods the object layer lists, with flesh or milk dropped according to age for
// kinds that have lactation.
TEST_F(GuiObjectInfoKindPagesTest, MotionAndFodderListTheirNeedsWithTheLactationFilter)
{
    const GameObjectPtr animal = MakeAnimal(1, 10);
    // Includes needs the motion page must pass over: performing, resting and the three goods. If
    // the page took each need it found, the comparison below would fail.
    for (const char* need : {"needrun", "needjump", "needperform", "needrest", "needpreen", "needdry", "needwater",
                             "needflesh", "needmilk"})
    {
        animal->AddFloat(need, 0.25f);
    }
    EXPECT_EQ(KindPagesNames(AnimalEntries(animal, PageMotion)),
              (std::vector<std::wstring>{L"run", L"jump", L"preen", L"dry"}))
        << "9 and 10 are no motion, nor are the goods";

    // The goods come as the object layer lists them, ascending.
    world.goods[1] = {{16, 0.25f}, {21, 0.25f}, {54, 0.25f}};
    // Only with lactation does suckling matter: the young loses the flesh and keeps the milk, the
    // weaned animal the other way round. Water stays in each case. The goods 16, 21 and 54 come
    // out as water, flesh and milk.
    const struct
    {
        const char* what;
        bool lactation;
        bool suckling;
        std::vector<std::wstring> names;
    } cases[] = {
        {"a kind without lactation", false, false, {L"water", L"flesh", L"milk"}},
        {"suckling without lactation", false, true, {L"water", L"flesh", L"milk"}},
        {"a suckling young", true, true, {L"water", L"milk"}},
        {"a weaned animal", true, false, {L"water", L"flesh"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        answers.lactation[1] = c.lactation;
        answers.suckling[1] = c.suckling;
        const std::vector<IndicationEntry> entries = AnimalEntries(animal, PageFodder);
        EXPECT_EQ(KindPagesNames(entries), c.names);
        // Guards the access to the first entry below; an empty list ends the test instead of
        // reading past its end.
        ASSERT_FALSE(entries.empty());
        EXPECT_EQ(entries[0].toolTip, L"Water");
        EXPECT_EQ(entries[0].valueText, L"25%");
    }
}

// The filler is called directly here, which lets the page being filled differ from the selected
// one. That separates three outcomes: the body skipped, an empty body, and a return to the status
// messages.
TEST_F(GuiObjectInfoKindPagesTest, TheAnimalsPagesFillTheGridRefreshOnlyTheAgeWhenSkippingAndFallBack)
{
    const GameObjectPtr animal = MakeAnimal(1, 10);
    animal->AddFloat("satcleanness", 0.5f);
    animal->AddFloat("satground", 0.5f);
    ShowInfoOn(1);
    GuiObjectInfo* info = GUIOBJECTINFO();
    EXPECT_EQ(info->selectedPage, PageMostUrgentNeed);
    info->SwitchPage(PageEnvironment, true);
    EXPECT_EQ(KindPagesCellNames(*info), (std::vector<std::wstring>{L"cleanness", L"ground"}));

    // Skipping the body: the age is new, the grid is what it was.
    *animal->Int64At(LIFECOUNT) = 40 * kKindPagesTicksPerDay;
    // Gives the motion page something to show. If the body were drawn in spite of the skip, "run"
    // would appear in the grid.
    animal->AddFloat("needrun", 0.5f);
    GuiObjectInfo::FillAnimalPages(animal, *info, PageMotion, true);
    // 40 days hold one full month of 30, so the line changes from the 10 days shown before.
    EXPECT_EQ(KindPagesUnwrapped(info->ageText->GetText()), L"1 month");
    EXPECT_EQ(KindPagesCellNames(*info), (std::vector<std::wstring>{L"cleanness", L"ground"}));

    // The status page shows the header only.
    info->HideInfoWidgets();
    GuiObjectInfo::FillAnimalPages(animal, *info, PageStatus, false);
    EXPECT_TRUE(KindPagesCellNames(*info).empty());
    // Filling a page animals do have leaves the selection alone, even when it fills nothing into
    // the grid.
    EXPECT_EQ(info->selectedPage, PageEnvironment);

    // A page animals do not have goes back to the status messages.
    GuiObjectInfo::FillAnimalPages(animal, *info, PageStatistic, false);
    EXPECT_EQ(info->selectedPage, PageMostUrgentNeed);
    std::vector<IndicationEntry> entries;
    // The false result marks a page the kind does not have, as opposed to a page that exists but
    // has no entries.
    EXPECT_FALSE(CollectAnimalPageEntries(animal, PageStatistic, entries));

    // An environment animal shows nothing, whatever the page.
    const GameObjectPtr wild = MakeAnimal(2, 10);
    wild->AddBool("environmentanimal", true);
    // Without the environment flag this level would fill a cell, so the empty grid below comes
    // from the flag.
    wild->AddFloat("satcleanness", 0.5f);
    // Moves away from the status messages first. Otherwise a wrong return to them would go
    // unnoticed in the loop.
    info->SwitchPage(PageEnvironment, false);
    info->HideInfoWidgets();
    // The second page is one that sent the ordinary animal back to the status messages. For an
    // environment animal the filler must leave the selection as it is.
    for (std::int32_t page : {PageEnvironment, PageStatistic})
    {
        GuiObjectInfo::FillAnimalPages(wild, *info, page, false);
        EXPECT_TRUE(KindPagesCellNames(*info).empty());
        EXPECT_FALSE(info->ageText->IsVisible());
        EXPECT_EQ(info->selectedPage, PageEnvironment);
    }
}

TEST_F(GuiObjectInfoKindPagesTest, TheVisitorsCashLineAndNeedPages)
{
    // Has no money attribute, which hides both the amount and its picture.
    const GameObjectPtr poor = Make(1, {"visitor"});
    ShowInfoOn(1);
    GuiObjectInfo* info = GUIOBJECTINFO();
    EXPECT_FALSE(info->cashValueText->IsVisible());
    EXPECT_FALSE(info->cashPicture->IsVisible());

    const GameObjectPtr visitor = Make(2, {"visitor"});
    visitor->AddLong("money", 250);
    // Added in another order than the pages list them, so the results show that the page sets the
    // order: toilet, drink, sweetie. Running is no part of the service or fun page and must not
    // turn up there.
    for (const char* need :
         {"needsweetie", "needtoilet", "needdrink", "needclimb", "needentertainment", "needride", "needrun"})
    {
        visitor->AddFloat(need, 0.5f);
    }
    visitor->AddFloat("needadrenalin", 0.75f);
    visitor->AddFloat("satcleanness", 0.1f);
    visitor->AddFloat("animalworld", 0.2f);
    // Visitors get the plants entry from this level alone; animals also need a wanted minimum.
    visitor->AddFloat("satplants", 0.4f);
    Focus(2);
    info->Refresh();
    ASSERT_EQ(info->selectedPage, PageMostUrgentNeed);
    EXPECT_EQ(info->cashValueText->GetText(), L"250") << "the cash line comes also while skipping the body";
    EXPECT_TRUE(info->cashValueText->IsVisible());
    EXPECT_TRUE(info->cashPicture->IsVisible());

    std::vector<IndicationEntry> entries;
    ASSERT_TRUE(CollectVisitorPageEntries(visitor, PageService, entries));
    EXPECT_EQ(KindPagesNames(entries), (std::vector<std::wstring>{L"toilet", L"drink", L"sweetie"}));
    // Cleared before each call, so the names compared belong to one page only.
    entries.clear();
    ASSERT_TRUE(CollectVisitorPageEntries(visitor, PageFun, entries));
    EXPECT_EQ(KindPagesNames(entries), (std::vector<std::wstring>{L"climb", L"ride", L"entertainment"}));
    entries.clear();
    ASSERT_TRUE(CollectVisitorPageEntries(visitor, PagePark, entries));
    // The message name of the second entry differs from the attribute it is read from,
    // "animalworld", and its tool tip is found under that shorter name.
    EXPECT_EQ(KindPagesNames(entries), (std::vector<std::wstring>{L"cleanness", L"lowanimalworld", L"satplants"}));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1].toolTip, L"Animals");
    EXPECT_EQ(entries[1].valueText, L"20%");
    EXPECT_EQ(entries[2].toolTip, L"Green");

    info->SwitchPage(PageFun, true);
    EXPECT_EQ(KindPagesCellNames(*info), (std::vector<std::wstring>{L"climb", L"ride", L"entertainment"}));
    // Visitors are offered no page of their own for it, yet the filler knows it.
    info->SetTableMode(GuiBaseObjectInfo::kModeTextRows);
    GuiObjectInfo::FillVisitorPages(visitor, *info, PageGlobal, false);
    EXPECT_EQ(info->textRows[0].label->GetText(), L"Thrill");
    EXPECT_TRUE(info->textRows[0].bar->IsVisible());
    // The rows are checked through the bar's fill, which takes the need of 0.75 unchanged.
    EXPECT_FLOAT_EQ(info->textRows[0].bar->fillFraction, 0.75f);

    GuiObjectInfo::FillVisitorPages(visitor, *info, PageEnvironment, false);
    EXPECT_EQ(info->selectedPage, PageMostUrgentNeed) << "a page visitors do not have";
}

// Each species gives one line with its plural name, and the last line ends with a break too. An
// empty list shows a sentence of its own instead of an empty box.
TEST_F(GuiObjectInfoKindPagesTest, TheWatchedSpeciesAreListedByTheirPluralNames)
{
    const GameObjectPtr visitor = Make(1, {"visitor"});
    // The list has to exist even when empty, because the cases below overwrite it in place.
    visitor->AddStringList("watchedspecieslist", {});
    ShowInfoOn(1);
    GuiObjectInfo* info = GUIOBJECTINFO();
    info->SwitchPage(PageAnimals, true);
    EXPECT_TRUE(info->textContainer->IsVisible());
    EXPECT_EQ(KindPagesFreeText(*info), L"No animals yet\n");

    const struct
    {
        std::vector<std::string> species;
        const wchar_t* text;
    } cases[] = {
        {{"lion", "seal"}, L"Lions\nSeals\n"},
        // A species without texts shows the language's fallback, its name.
        {{"dodo", "lion"}, L"dodo\nLions\n"},
    };
    for (const auto& c : cases)
    {
        *visitor->StringListAt(WATCHEDSPECIESLIST) = c.species;
        ASSERT_TRUE(info->UpdateInfo(false));
        EXPECT_EQ(KindPagesFreeText(*info), c.text);
    }

    // A long list keeps its scroll position over the once-a-second refresh.
    std::vector<std::string> many(80, "lion");
    *visitor->StringListAt(WATCHEDSPECIESLIST) = many;
    ASSERT_TRUE(info->UpdateInfo(false));
    // 80 lines are meant to be more than the box can hold. Without a bar the rest of the test
    // would read through a null pointer.
    ASSERT_NE(info->textContainer->verticalBar, nullptr);
    info->textContainer->verticalBar->SetPosition(0.5f);
    // The position is read back and not taken to be 0.5, since the comparison is about what the
    // bar really holds.
    const float before = info->textContainer->verticalBar->GetPosition();
    // A position of 0 would look the same before and after a refresh that jumps to the top, and
    // the test would prove nothing.
    ASSERT_GT(before, 0.0f);
    ASSERT_TRUE(info->UpdateInfo(false));
    EXPECT_FLOAT_EQ(info->textContainer->verticalBar->GetPosition(), before);
}

// Covers the plant filler with its two kinds of object: a pseudo object that stands for a cell of
// the ground, and a real plant. The first fills the grid with its yields, the second a row with
// its rest.
TEST_F(GuiObjectInfoKindPagesTest, ACellShowsWhatItsGroundYieldsAndAPlantItsRest)
{
    const GameObjectPtr cell = Make(0x7000);
    cell->AddInt("cell", 17);
    // The cell is found by its number 17 and its goods by the object's id, so both tables need an
    // entry.
    world.cells[17] = cell;
    world.goods[0x7000] = {{18, 12.5f}, {21, 3.0f}};
    std::vector<IndicationEntry> entries;
    CollectCellYieldEntries(cell, entries);
    EXPECT_EQ(KindPagesNames(entries), (std::vector<std::wstring>{L"fruit", L"flesh"}));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].toolTip, L"Fruit");
    EXPECT_EQ(entries[0].valueText, L"12.5 kg");
    EXPECT_EQ(entries[1].valueText, L"3 kg");
    // The text carries the amount and the bar is full: 3 kg gives 1.0.
    EXPECT_FLOAT_EQ(entries[1].value, 1.0f);

    // Shown without an id: the panel's own pages stay away, the yields fill the grid.
    GuiObjectInfo* info = GUIOBJECTINFO();
    // The panel is loaded here by hand, because the helper other tests use shows it on an object's
    // id and this case has none.
    ASSERT_TRUE(info->Init(false));
    FOCUSSYSTEM()->ClearFocus();
    // Must be set before showing, as the cell is all the panel has to go by once the focus is
    // cleared.
    info->terrainCell = 17;
    info->Show();
    ASSERT_TRUE(info->IsShown());
    EXPECT_EQ(info->focusedObjectId, 0u);
    EXPECT_EQ(KindPagesCellNames(*info), (std::vector<std::wstring>{L"fruit", L"flesh"}));

    // A pseudo object without a cell of the ground yields nothing.
    *cell->IntAt(CELL) = -1;
    info->HideInfoWidgets();
    // The goods for this object are still listed, so the empty grid comes from the cell number of
    // -1.
    GuiObjectInfo::FillPlantPages(cell, *info, PageNone, false);
    EXPECT_TRUE(KindPagesCellNames(*info).empty());
    // Closed before the plant is shown, so the panel opens afresh on an object with an id.
    info->Hide();

    const GameObjectPtr plant = Make(5, {"plant"});
    plant->AddFloat("needrest", 0.3f);
    ShowInfoOn(5);
    ASSERT_NE(info->focusedObjectId, 0u);
    info->SetTableMode(GuiBaseObjectInfo::kModeTextRows);
    GuiObjectInfo::FillPlantPages(plant, *info, PageStatus, false);
    EXPECT_EQ(info->textRows[0].label->GetText(), L"Rest");
    EXPECT_TRUE(info->textRows[0].bar->IsVisible());
    EXPECT_FLOAT_EQ(info->textRows[0].bar->fillFraction, 0.3f);
    ASSERT_NE(info->textRows[0].bar->fullPicture, nullptr);
    EXPECT_TRUE(info->textRows[0].bar->fullPicture->IsVisible()) << "below the warning threshold";
}

// The other tests use their own small language table and cannot notice a label missing from the
// real one. This one loads the bundled English texts and asks for each label by folder and name.
TEST_F(GuiObjectInfoKindPagesTest, TheBundledTextsHoldEveryLabelThePagesRead)
{
    LoadBundledEnglish();
    LanguageImpl* language = LANGUAGE();
    std::vector<std::pair<std::wstring, std::wstring>> labels = {
        {L"global", L"year"},
        {L"global", L"years"},
        {L"global", L"month"},
        {L"global", L"months"},
        {L"global", L"day"},
        {L"global", L"days"},
        {L"global", L"to"},
        {L"global", L"min"},
        {L"global", L"max"},
        {L"global", L"celsius"},
        {L"global", L"kg"},
        {L"global", L"birth"},
        {L"global", L"hatch"},
        {L"need", L"cleanness"},
        {L"need", L"hardness"},
        {L"need", L"temperature"},
        {L"need", L"plant"},
        {L"need", L"herdsize"},
        {L"need", L"copulate"},
        {L"need", L"animalworld"},
        {L"need", L"decoration"},
        {L"need", L"adrenalin"},
        {L"objectinfo", L"watchedspecieslist_empty"},
        {L"animal\\lion", L"lion"},
    };
    // The needs the pages show by their words: motion, rest, goods, sympathy, the visitors' own.
    std::vector<std::int32_t> needs = {1,  2,  3,  4,  5,  6,  7,  8,  10, 11, 12,  13, 14,
                                       15, 35, 36, 37, 38, 39, 40, 41, 42, 52, 400, 405};
    // Both ends belong to the range, which adds 17 codes.
    for (std::int32_t code = 16; code <= 32; ++code)
    {
        needs.push_back(code);
    }
    // Both ends count again, for 15 more codes.
    for (std::int32_t code = 54; code <= 68; ++code)
    {
        needs.push_back(code);
    }
    for (std::int32_t code : needs)
    {
        // The label is the code's own name, so renaming a need without changing the texts fails
        // here.
        labels.emplace_back(L"need", ToWide(NeedCodes::GetName(static_cast<NeedCode>(code))));
    }
    for (const auto& [folder, label] : labels)
    {
        SCOPED_TRACE(ToNarrow(folder + L"/" + label));
        // Labels are looked up in the selected folder, so a folder that cannot be selected ends
        // the test instead of searching the wrong one.
        ASSERT_TRUE(language->SelectFolder(folder));
        EXPECT_TRUE(language->HasText(label));
    }
    language->SelectFolder(L"animal\\lion");
    // The list of watched species reads the plural column, which the check for a label's presence
    // does not cover.
    EXPECT_EQ(language->GetText(L"lion").textualplural, L"Lions");
}

// The order of the children decides what covers what. Were a background moved in front of the
// tabs, it would be drawn over them and be offered input first.
TEST_F(GuiObjectInfoKindPagesTest, ThePanelsBackgroundsLieBehindItsTabs)
{
    GuiObjectInfo* info = GUIOBJECTINFO();
    ASSERT_TRUE(info->Init(false));
    // Front first: the last child is drawn first and offered input last.
    const auto place = [info](const gui::Component* part)
    { return std::find(info->children.begin(), info->children.end(), part) - info->children.begin(); };
    // Also the position given for a part that is no child of the panel, so a missing part fails
    // each of the checks below.
    const auto count = static_cast<std::ptrdiff_t>(info->children.size());
    EXPECT_EQ(place(info->backgrounds[0]), count - 1);
    EXPECT_EQ(place(info->tableBackgrounds[0]), count - 2);
    // The tab only has to come before both backgrounds; its exact place among the other parts is
    // left open.
    EXPECT_LT(place(info->environmentTab), count - 2);
}
