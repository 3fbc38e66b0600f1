// The amount objectives on a hand-made park: what each filter counts, negation at the boundary,
// the marker that overrides type, kind and name, the presets' special types and sexes, the texts
// in singular and plural, and the editor's option lists inside and outside the "editor" state.
#include "MinimalApplication.h"
#include "ParkObjectiveFixture.h"

#include "base/Application/LocationState.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "game/quests/AmountReached.h"
#include "game/quests/Animals.h"
#include "game/quests/QuestObjectiveHooks.h"
#include "game/quests/Visitors.h"

#include <gtest/gtest.h>

namespace
{
// The amount objectives are tested on a park of four visitors and one animal, in which each object
// differs in the one property a filter looks at: kind, marker, being active or decaying. A test
// fills an objective's fields by hand after InitParameters, or loads it from an element string.
// IsFullfilled then does the counting and GetValueText gives the count, so it has to be called
// first. Other tests look at texts, icons and the editor's lists. The expected counts rest on
// exactly these objects, so adding one here changes them.
class AmountObjectives : public ParkObjectiveFixture
{
protected:
    void SetUp() override
    {
        // The base fixture is set up before the first object is made in it.
        ParkObjectiveFixture::SetUp();
        // The only child that is both active and living, which is why the case that filters by
        // KIND expects 1.
        Make("visitor", L"v1", [](GameObject& o) { o.AddString("kind", "child"); });
        Make("visitor", L"v2",
             [](GameObject& o)
             {
                 o.AddString("kind", "adult");
                 o.AddWString("objectmarker", L"gold");
             });
        // Inactive: left out of the kind "all" unless the objective also asks for nonactive
        // objects.
        Make("visitor", L"v3",
             [](GameObject& o)
             {
                 o.AddString("kind", "child");
                 *o.BoolAt(ACTIVE) = false;
             });
        // Decaying: counted only when the kind is empty and the flag list is taken whole.
        Make("visitor", L"v4",
             [](GameObject& o)
             {
                 o.AddString("kind", "child");
                 MakeDecaying(o);
             });
        // Shares the marker gold with v2, so counting by that marker gives 2 across two special
        // types. It has neither a kind nor a sex.
        Make("animal", L"lion", [](GameObject& o) { o.AddWString("objectmarker", L"gold"); });
    }
};

TEST_F(AmountObjectives, CountsWhatTheFiltersLetThrough)
{
    struct Case
    {
        const char* trace;
        std::string specialType;
        std::string kind;
        std::string name;
        std::string marker;
        bool negation;
        bool nonActive;
        std::uint32_t value;
        std::uint32_t count;
        bool fullfilled;
    };
    // Without negation an objective is fulfilled when the count is at least the value, with
    // negation when it is below. With two active, living visitors, value 2 gives true plain and
    // false negated, and value 3 the reverse. The kind "all" counts v1 and v2, nonactive adds v3
    // for 3, and an empty kind takes v4 too for 4.
    const Case cases[] = {
        {"an empty kind counts the whole flag list", "visitor", "", "", "", false, false, 4, 4, true},
        {"all: active and living only", "visitor", "all", "", "", false, false, 2, 2, true},
        {"active is all", "visitor", "active", "", "", false, false, 3, 2, false},
        {"negation at the boundary", "visitor", "all", "", "", true, false, 2, 2, false},
        {"negation below", "visitor", "all", "", "", true, false, 3, 2, true},
        {"nonactive adds the inactive, never the decaying", "visitor", "all", "", "", false, true, 3, 3, true},
        {"by KIND", "visitor", "child", "", "", false, false, 1, 1, true},
        {"by name, the kind not looked at", "visitor", "nokind", "v2", "", false, false, 1, 1, true},
        {"no plants: 0 fulfils a negated objective", "plant", "all", "", "", true, false, 1, 0, true},
        {"no plants, not negated", "plant", "all", "", "", false, false, 0, 0, true},
        {"the marker overrides type, kind and name", "plant", "palm", "x", "gold", false, false, 2, 2, true},
        {"an unknown special type", "nosuchtype", "all", "", "", false, false, 1, 0, false},
        {"an empty special type", "", "all", "", "", false, false, 1, 0, false},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.trace);
        AmountReached objective;
        // Comes before the fields are written, so the values of the case are the ones that stand.
        objective.InitParameters();
        objective.m_specialType = entry.specialType;
        objective.m_objectKind = entry.kind;
        objective.m_objectName = entry.name;
        objective.m_objectMarker = entry.marker;
        objective.m_negation = entry.negation;
        objective.m_nonActive = entry.nonActive;
        objective.m_value = entry.value;
        // Raised beforehand so that the last check can show it has been taken down, in fulfilled
        // and unfulfilled cases alike.
        objective.SetDayFlag(true);
        EXPECT_EQ(objective.IsFullfilled(), entry.fullfilled);
        // The text holds what was counted and not what is wanted: the case "negation below" wants
        // 3 and shows 2.
        EXPECT_EQ(objective.GetValueText(), std::to_wstring(entry.count));
        EXPECT_FALSE(objective.GetDayFlag());
    }
}

TEST_F(AmountObjectives, PresetsCountTheirTypeAndSex)
{
    Make("animal", L"male lion",
         [](GameObject& o)
         {
             // SEX 1 is what the word "male" asks for, and 0 is what "female" asks for.
             o.AddShort("sex", 1);
             o.AddString("kind", "lion");
         });
    Make("animal", L"female lion",
         [](GameObject& o)
         {
             o.AddShort("sex", 0);
             o.AddString("kind", "lion");
         });
    // Has a sex that is neither male nor female, and no kind.
    Make("animal", L"neutral", [](GameObject& o) { o.AddShort("sex", 2); });
    struct Case
    {
        const char* trace;
        std::string element;
        std::wstring count;
    };
    // With the lion from SetUp there are four animals. No sex word counts all 4. "male" and
    // "female" find one each, and the lion without a SEX is in neither count.
    const Case cases[] = {
        {"visitors", "<type.st>visitors</type.st><value.ul>1</value.ul><specialtype.st>visitor</specialtype.st>", L"2"},
        {"visitors given another special type counts it",
         "<type.st>visitors</type.st><value.ul>1</value.ul><specialtype.st>animal</specialtype.st>", L"4"},
        {"animals of either sex",
         "<type.st>animals</type.st><value.ul>1</value.ul><specialtype.st>animal</specialtype.st>", L"4"},
        {"male",
         "<type.st>animals</type.st><value.ul>1</value.ul><specialtype.st>animal</specialtype.st><sex.st>male</sex.st>",
         L"1"},
        {"female lions",
         "<type.st>animals</type.st><value.ul>1</value.ul><specialtype.st>animal</specialtype.st>"
         "<objectkind.st>lion</objectkind.st><sex.st>female</sex.st>",
         L"1"},
        {"another sex word wants SEX 2",
         "<type.st>animals</type.st><value.ul>1</value.ul><specialtype.st>animal</specialtype.st><sex.st>all</sex.st>",
         L"1"},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.trace);
        const std::unique_ptr<Objective> objective = Load(entry.element);
        // A failed load ends the whole test here, not just this case, since the handle is used
        // right below.
        ASSERT_TRUE(objective);
        // Called for the count it stores; whether the objective is fulfilled does not matter here.
        objective->IsFullfilled();
        EXPECT_EQ(objective->GetValueText(), entry.count);
    }
    // An empty kind counts the flag list whole, the sex unasked.
    Animals males;
    males.InitParameters();
    // Cleared after InitParameters so that the kind is really empty. The sex "male" is then
    // ignored and all four animals are counted, where the filter alone would give 1.
    males.m_objectKind.clear();
    males.m_sex = "male";
    males.IsFullfilled();
    EXPECT_EQ(males.GetValueText(), L"4");
}

// Value and special type are both required, while the kind, name, marker and sex may be left out,
// as the last line shows. Even the preset "visitors" does not supply its special type by itself.
TEST_F(AmountObjectives, AMissingValueOrSpecialTypeFailsTheLoad)
{
    EXPECT_FALSE(Load("<type.st>amountreached</type.st><specialtype.st>visitor</specialtype.st>"));
    EXPECT_FALSE(Load("<type.st>visitors</type.st><value.ul>1</value.ul>"));
    EXPECT_TRUE(Load("<type.st>amountreached</type.st><value.ul>1</value.ul><specialtype.st>visitor</specialtype.st>"));
}

TEST_F(AmountObjectives, TextsInSingularAndPlural)
{
    struct Case
    {
        std::string type;
        std::string kind;
        std::string sex;
        std::uint32_t value;
        std::wstring text;
    };
    // The wanted value picks the form and supplies the number, not the park's count: 3 gives "3
    // Children!" although only one child would be counted. With the kind "all" the special type is
    // named, otherwise the kind.
    const Case cases[] = {
        {"visitor", "all", "", 1, L"1 visitor"}, {"visitor", "all", "", 2, L"2 visitors!"},
        {"visitor", "child", "", 1, L"1 Child"}, {"visitor", "child", "", 3, L"3 Children!"},
        {"plant", "palm", "", 2, L"2 Palms!"},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.type + " " + entry.kind + " " + std::to_string(entry.value));
        AmountReached objective;
        objective.InitParameters();
        objective.SetText(L"count");
        objective.m_specialType = entry.type;
        objective.m_objectKind = entry.kind;
        objective.m_value = entry.value;
        EXPECT_EQ(objective.GetText(), entry.text);
    }
    Animals animals;
    animals.InitParameters();
    animals.SetText(L"count");
    animals.m_objectKind = "lion";
    animals.m_sex = "male";
    animals.m_value = 2;
    EXPECT_EQ(animals.GetText(), L"2 male Lions") << "an animal text takes the textual form";
    // A marked object's name stands for the objects.
    AmountReached marked;
    marked.InitParameters();
    marked.SetText(L"count");
    marked.m_objectMarker = "gold";
    // The marker silver is on this object alone, so its name Ada is the one the text can take.
    Make("visitor", L"named",
         [](GameObject& o)
         {
             o.AddWString("objectmarker", L"silver");
             o.AddWString("objectname", L"Ada");
         });
    marked.m_objectMarker = "silver";
    // Runs after the object has been made and the marker set to silver, so both are in place when
    // the objective starts.
    marked.Start();
    EXPECT_EQ(marked.GetText(), L"1 Ada");
}

TEST_F(AmountObjectives, EditorOptionsComeFromTheCatalogueOnlyInTheEditorState)
{
    QuestObjectiveHooks hooks;
    // Fills the list for every type but answers true only for "animal". For "plant" the answer is
    // false, and the list must then be ignored although it is filled.
    hooks.editorKinds = [](const std::string& type, std::vector<std::string>& kinds)
    {
        kinds = {"zebra", "lion"};
        return type == "animal";
    };
    hooks.editorObjectNames = [](const std::string& type, std::vector<std::wstring>& names)
    {
        // Given in reverse order, like the kinds, so the checks below show that the options are
        // sorted.
        names = {L"zoe", L"leo"};
        return type == "animal";
    };
    QuestObjectiveHooks::Install(hooks);
    // The application gets pointers to the states, so they are declared before it and destroyed
    // after it.
    LocationState park("park");
    LocationState editor("editor");
    MinimalApplication application;
    application.AddState(&park);
    application.AddState(&editor);
    application.RequestState("park", true);
    // The requested state is taken up by an update, so one follows each request before the lists
    // are asked. The qualified name calls exactly this base's Update, without virtual dispatch.
    application.StringStateMachine::Update();

    AmountReached objective;
    objective.InitParameters();
    // Outside the editor each list is reduced to its catch-all entry, even for a type the hooks
    // know.
    const std::vector<ParameterOption> allOnly{{L"all", L"All"}};
    const std::vector<ParameterOption> anyOnly{{L"", L"Any"}};
    EXPECT_EQ(objective.FillKindChoices("animal"), allOnly);
    EXPECT_EQ(objective.FillNameChoices("animal"), anyOnly);

    application.RequestState("editor", true);
    application.StringStateMachine::Update();
    const std::vector<ParameterOption> kinds = objective.FillKindChoices("animal");
    // The catch-all entry comes first and the two sorted catalogue entries follow, 1 + 2 = 3.
    ASSERT_EQ(kinds.size(), 3u);
    EXPECT_EQ(kinds[0].value, L"all");
    EXPECT_EQ(kinds[1].value, L"lion");
    EXPECT_EQ(kinds[1].label, L"Lion") << "labelled from the folder animal\\lion";
    EXPECT_EQ(kinds[2].value, L"zebra");
    const std::vector<ParameterOption> names = objective.FillNameChoices("animal");
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[1].value, L"leo");
    EXPECT_EQ(names[2].value, L"zoe");
    EXPECT_EQ(objective.FillKindChoices("plant"), allOnly) << "no catalogue entry for plants";

    // Changing the special type refills both lists and marks them changed.
    ObjectiveParameterEntries entries;
    objective.GetEditableParameters(entries);
    // Looked up with count because the index operator used below would add a missing entry instead
    // of failing.
    ASSERT_TRUE(entries.count("objectkind"));
    // The entries must have been filled beforehand, as the change is written into them. The kinds
    // then hold "all", lion and zebra, hence 3 options.
    objective.OnParameterChanged("specialtype", L"animal", entries);
    EXPECT_TRUE(entries["objectkind"].changed);
    EXPECT_EQ(entries["objectkind"].options.size(), 3u);
    application.RequestState("park", true);
    application.StringStateMachine::Update();
}

TEST_F(AmountObjectives, EditorListsAndParameterTexts)
{
    Visitors visitors;
    visitors.InitParameters();
    ObjectiveParameterEntries entries;
    visitors.GetEditableParameters(entries);
    // A preset offers fewer parameters than the general objective: the special type cannot be
    // edited here, and for visitors only the value can.
    EXPECT_EQ(entries.size(), 1u);
    EXPECT_TRUE(entries.count("value"));

    Animals animals;
    animals.InitParameters();
    entries.clear();
    animals.GetEditableParameters(entries);
    std::vector<std::string> names;
    for (const auto& [name, entry] : entries)
    {
        names.push_back(name);
    }
    // The names are compared as an ordered list, since the entries are walked in the order of
    // their names.
    EXPECT_EQ(names, (std::vector<std::string>{"objectkind", "sex", "value"}));

    // Stands for what an editor currently shows: raw values, which GetParameterText turns into
    // labels.
    ObjectiveParameterEntries shown;
    shown["objectkind"].valueText = L"all";
    shown["objectname"].valueText = L"";
    shown["negation"].valueText = L"0";
    shown["nonactive"].valueText = L"1";
    shown["sex"].valueText = L"female";
    shown["specialtype"].valueText = L"visitor";
    const std::pair<const char*, std::wstring> texts[] = {
        {"objectkind", L"All"}, {"objectname", L"Any"},       {"negation", L"Off"}, {"nonactive", L"On"},
        {"sex", L"Female"},     {"specialtype", L"Visitors"}, {"missing", L""},
    };
    for (const auto& [name, text] : texts)
    {
        // Starts with a letter so that a text left untouched is noticed. For "missing", which has
        // no entry, the string must have been emptied.
        std::wstring out = L"x";
        animals.GetParameterText(out, name, shown);
        EXPECT_EQ(out, text) << name;
    }
}

TEST_F(AmountObjectives, Icons)
{
    AmountReached plants;
    plants.InitParameters();
    plants.m_specialType = "plant";
    plants.m_objectKind = "palm";
    std::wstring name;
    std::wstring folder;
    // The folder is special type, backslash and kind; the icon's name is the kind alone.
    EXPECT_TRUE(plants.GetIcon(name, folder));
    EXPECT_EQ(folder, L"plant\\palm");
    EXPECT_EQ(name, L"palm");

    Animals lions;
    lions.InitParameters();
    lions.m_objectKind = "lion";
    // A sex is appended to the icon's name, lion + male = lionmale, but does not change the
    // folder.
    lions.m_sex = "male";
    name.clear();
    folder.clear();
    EXPECT_TRUE(lions.GetIcon(name, folder));
    EXPECT_EQ(folder, L"animal\\lion");
    EXPECT_EQ(name, L"lionmale");

    Animals all;
    all.InitParameters();
    name.clear();
    // With the kind left as InitParameters sets it there is no single kind to show, so no icon is
    // given.
    EXPECT_FALSE(all.GetIcon(name, folder));
}
} // namespace
