// The objectives on game objects, on a hand-made park: the comparison objective's selection,
// count rule and typed comparisons, its value text and objective texts, the attractiveness
// objective, links, nearness, selection, rings and gates, and every class saved and loaded.
#include "ParkObjectiveFixture.h"

#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/Application/LanguageImpl.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/quest/Quest.h"
#include "base/quest/QuestHandle.h"
#include "base/quest/QuestSystem.h"
#include "game/quests/ObjectGetAttractiveness.h"
#include "game/quests/ObjectLinkObjectives.h"
#include "game/quests/ObjectParameterCompare.h"
#include "game/quests/SelectionObjectives.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace
{
// Each test fills a small world with Make, loads an objective from element text with Load, and
// asks IsFullfilled, which judges the objects as they are at that moment. Changing or clearing
// objects between two calls therefore changes the answer, except where an objective has kept its
// flag.
class ObjectObjectivesTest : public ParkObjectiveFixture
{
protected:
    // The base must run first, because the folder that the text table is written to belongs to it.
    // A failed assertion here keeps the test body from running.
    void SetUp() override
    {
        ParkObjectiveFixture::SetUp();
        // Columns are separated by tabs: folder, label, singular text and plural text. Some rows
        // leave the plural out. Objectives find their sentence under "questobjective", object
        // names under the object's folder, and kinds under "kind".
        folder.WriteUtf16("text/en.txt", L"folder\tlabel\ttextual\ttextualplural\n"
                                         L"questobjective\tcmp\t<value> at <value>\t<value> at <value>\n"
                                         L"questobjective\tcmpn\t<value>: <value> at <value>\n"
                                         L"questobjective\tnear\tnear <value>\n"
                                         L"questobjective\tpick\tselect <value>\n"
                                         L"test\tlion\tLion\tLions\n"
                                         L"kind\tcat\tCat\tCats\n");
        ASSERT_TRUE(LANGUAGE()->SetLanguage(L"en", {folder.ProgramPath() + L"\\text"}, false));
    }
    void TearDown() override
    {
        // The focus list is shared by the whole process, so a selection left by a test is dropped
        // before the base fixture takes its world down.
        FOCUSSYSTEM()->ClearFocus();
        ParkObjectiveFixture::TearDown();
    }

    // An object of the test folder with a float "speed" and a KIND.
    GameObjectPtr Lion(float speed, bool active = true, const std::wstring& name = L"lion")
    {
        // The active variable is already on the object when this callback runs, so it is written
        // through its pointer, while speed and kind have to be added.
        return Make("animal", name,
                    [&](GameObject& o)
                    {
                        o.AddFloat("speed", speed);
                        o.AddString("kind", "cat");
                        *o.GetVariableByName<VariableMap::Bool>("active", nullptr) = active;
                    });
    }

    // Value and operator are left out on purpose: callers add them through the extra text, or omit
    // them to see what loading does without them.
    static std::string Compare(const std::string& extra, const std::string& type = "objectparametercompare",
                               const std::string& text = "cmp")
    {
        return "<type.st>" + type + "</type.st><text.st>" + text +
               "</text.st><objectname.st>lion</objectname.st><objectfolder.st>test</objectfolder.st>"
               "<hashkey.st>speed</hashkey.st><datatype.st>float</datatype.st>" +
               extra;
    }
};

TEST_F(ObjectObjectivesTest, CountRuleOverCandidates)
{
    struct Case
    {
        const char* what;
        std::vector<float> speeds;
        // The number of candidates that must pass; 0 asks for every one of them.
        std::uint32_t number;
        bool inactiveFirst;
        bool activeOnly;
        bool decayingFirst;
        bool fullfilled;
    };
    // With no operator given, speed 5 passes against value 5 and speed 1 does not. So {5, 1, 5}
    // has two passes: enough when 2 are asked, too few when 0 asks for all three. An empty world
    // is not fulfilled even with 0, and {5, 5} cannot meet 3. An inactive object still counts as a
    // candidate, which leaves two passes of three.
    const Case cases[] = {
        {"no candidates", {}, 0, false, true, false, false},
        {"number above the candidates", {5, 5}, 3, false, true, false, false},
        {"all pass", {5, 5, 5}, 0, false, true, false, true},
        {"one inactive counts but cannot pass", {5, 5, 5}, 0, true, true, false, false},
        {"inactive passes without the active rule", {5, 5, 5}, 0, true, false, false, true},
        {"decaying never passes", {5, 5, 5}, 0, false, false, true, false},
        {"two of three asked", {5, 1, 5}, 2, false, true, false, true},
        {"one of three fails", {5, 1, 5}, 0, false, true, false, false},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.what);
        // Lions of the previous row would otherwise be candidates in this one.
        GAMEOBJECTMANAGER()->Clear();
        for (std::size_t i = 0; i < entry.speeds.size(); ++i)
        {
            const GameObjectPtr lion = Lion(entry.speeds[i], !(i == 0 && entry.inactiveFirst));
            if (i == 0 && entry.decayingFirst)
            {
                // The decaying row switches the active rule off, so its failure comes from the
                // decay alone.
                MakeDecaying(*lion);
            }
        }
        auto objective = Load(Compare("<value.st>5</value.st><objectnumber.ul>" + std::to_string(entry.number) +
                                      "</objectnumber.ul><active.b>" + (entry.activeOnly ? "1" : "0") + "</active.b>"));
        ASSERT_TRUE(objective);
        EXPECT_EQ(objective->IsFullfilled(), entry.fullfilled);
    }
}

TEST_F(ObjectObjectivesTest, ComparisonPerDataType)
{
    // One object carries a variable of every type tried, so a row can also ask for a key under the
    // wrong type.
    Make("animal", L"lion",
         [](GameObject& o)
         {
             o.AddFloat("f", 1.5f);
             o.AddULong("ul", 4000000000u);
             o.AddBool("b", true);
             o.AddLong("l", -5);
             o.AddUShort("us", 65535);
             o.AddShort("s", -2);
             o.AddDouble("d", 0.25);
             o.AddChar("c", 65);
             o.AddUChar("uc", 200);
             o.AddInt64("i64", -9000000000LL);
             o.AddString("str", "abc");
             // NaN compares false with everything, so it must pass neither as equal nor as lesser.
             o.AddFloat("nan", std::numeric_limits<float>::quiet_NaN());
         });
    struct Case
    {
        const char* type;
        const char* key;
        const char* op;
        const char* value;
        bool passes;
    };
    // Text is read in the named type: "-1" as ushort wraps to 65535 and matches, while "true" does
    // not match a true bool, which wants "1". A uchar of 200 beats 199, where a signed reading
    // would give -56. The two __int64 values differ by one, too little for a float to tell them
    // apart. Strings compare by character, so "abc" lies after "ab" and before "abd". Unsupported
    // types, missing keys and a long asked for as ulong all fail.
    const Case cases[] = {
        {"float", "f", "greater", "1.4", true},    {"float", "nan", "equal", "0", false},
        {"float", "nan", "lesser", "1", false},    {"ulong", "ul", "greater", "3000000000", true},
        {"bool", "b", "equal", "1", true},         {"bool", "b", "equal", "true", false},
        {"long", "l", "lesserequal", "-5", true},  {"ushort", "us", "equal", "65535", true},
        {"ushort", "us", "equal", "-1", true},     {"short", "s", "greaterequal", "-2", true},
        {"double", "d", "lesser", "0.3", true},    {"char", "c", "equal", "65", true},
        {"uchar", "uc", "greater", "199", true},   {"__int64", "i64", "lesser", "-8999999999", true},
        {"string", "str", "lesser", "abd", true},  {"string", "str", "greater", "ab", true},
        {"long", "l", "equal", "many", false},     {"int", "l", "equal", "-5", false},
        {"vec3float", "f", "equal", "1.5", false}, {"long", "missing", "lesser", "100", false},
        {"ulong", "l", "lesser", "100", false},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(std::string(entry.type) + " " + entry.key + " " + entry.op + " " + entry.value);
        auto objective = Load(std::string("<type.st>objectparametercompare</type.st><objectname.st>lion</objectname.st>"
                                          "<objectfolder.st>test</objectfolder.st><hashkey.st>") +
                              entry.key + "</hashkey.st><datatype.st>" + entry.type + "</datatype.st><value.st>" +
                              entry.value + "</value.st><operator.st>" + entry.op + "</operator.st>");
        // Even rows with an unsupported type or a missing key must load; they fail only when the
        // comparison is made.
        ASSERT_TRUE(objective);
        EXPECT_EQ(objective->IsFullfilled(), entry.passes);
    }
}

TEST_F(ObjectObjectivesTest, LoadFailsForAnUnknownOperatorAlsoInTheExtendedForm)
{
    Lion(5);
    auto defaulted = Load(Compare("<value.st>5</value.st>"));
    ASSERT_TRUE(defaulted);
    // Leaving the operator out is allowed and gives code 3, whereas a wrong operator refuses the
    // whole load.
    EXPECT_EQ(static_cast<ObjectParameterCompare&>(*defaulted).m_compareCode, 3);
    EXPECT_TRUE(defaulted->IsFullfilled());
    EXPECT_FALSE(Load(Compare("<value.st>5</value.st><operator.st>same</operator.st>")));
    // Counted before the extended form is tried with the same operator, so only the first load can
    // have logged it.
    EXPECT_EQ(CountDebug(L"Compare operator same is not valid!"), 1);
    // The extended form used to load with the invalid operator and could then never pass.
    EXPECT_FALSE(Load(Compare("<value.st>5</value.st><operator.st>same</operator.st><keycategory.st>x</keycategory.st>",
                              "objparamcompareextended")));
    // The extended form also needs a key category, and without one the load fails and names the
    // missing parameter.
    EXPECT_FALSE(Load(Compare("<value.st>5</value.st>", "objparamcompareextended")));
    EXPECT_EQ(CountConsole(L"Could not load object m_sParameterKeyCategory"), 1);
    // The value has no default, so an element without it is refused.
    EXPECT_FALSE(Load(Compare("")));
    EXPECT_EQ(CountConsole(L"Could not load object m_sParamterValue"), 1);
}

TEST_F(ObjectObjectivesTest, OnceKeepsTheFlagAndWithoutItTheObjectiveFallsBack)
{
    const GameObjectPtr lion = Lion(5);
    auto objective = Load(Compare("<value.st>5</value.st>"));
    ASSERT_TRUE(objective);
    auto once = Load(Compare("<value.st>5</value.st><once.b>1</once.b>"));
    ASSERT_TRUE(once);
    // The event data is an objective, and an objective accepts only itself: the first is handed
    // the other one and ignores it, the second is handed itself and takes the event.
    EXPECT_FALSE(objective->OnEvent(once.get()));
    EXPECT_TRUE(once->OnEvent(once.get()));
    EXPECT_TRUE(objective->IsFullfilled());
    *lion->GetVariableByName<VariableMap::Float>("speed", nullptr) = 1.0f;
    // The speed has dropped from 5 to 1. The plain objective is judged afresh and falls back,
    // while the one with "once" keeps what it gained when the event reached it at speed 5.
    EXPECT_FALSE(objective->IsFullfilled());
    EXPECT_TRUE(once->IsFullfilled());
}

TEST_F(ObjectObjectivesTest, MountedTopSpeedBecomesTheValueText)
{
    // The highest speed, 12.37, is the one that must show in the text. It is cut after one
    // decimal, as rounding would give 12.4.
    for (const float speed : {12.37f, 9.5f, -3.0f})
    {
        Make("animal", L"horse", [&](GameObject& o) { o.AddFloat("maxmountedvelocity", speed); });
    }
    // The key is written in capitals while the variable was added in small letters, and the two
    // still meet.
    auto objective = Load("<type.st>objectparametercompare</type.st><objectname.st>horse</objectname.st>"
                          "<objectfolder.st>test</objectfolder.st><hashkey.st>MAXMOUNTEDVELOCITY</hashkey.st>"
                          "<datatype.st>float</datatype.st><value.st>100</value.st>");
    ASSERT_TRUE(objective);
    // None of the horses reaches 100, so the value text is filled even though the objective is not
    // fulfilled.
    EXPECT_FALSE(objective->IsFullfilled());
    EXPECT_EQ(objective->GetValueText(), L"12.3");
    GAMEOBJECTMANAGER()->Clear();
    Make("animal", L"horse", [&](GameObject& o) { o.AddFloat("maxmountedvelocity", 0.0f); });
    // Called only to have the objective look at the new horse, so the result is dropped. A top
    // speed of 0 does not replace the text from before.
    objective->IsFullfilled();
    EXPECT_EQ(objective->GetValueText(), L"12.3");
}

TEST_F(ObjectObjectivesTest, TextsSingularPluralAndShort)
{
    // This lion has no marker and the next one is "leo" with a name of its own, so a row can
    // address either the kind of object or that single one.
    Lion(5);
    Make("animal", L"lion",
         [](GameObject& o)
         {
             o.AddWString("objectmarker", L"leo");
             o.AddWString("objectname", L"Leo");
         });
    struct Case
    {
        std::string element;
        std::wstring text;
    };
    // The number picks singular or plural: 1 gives "Lion", 3 gives "Lions" with the number as an
    // extra value. A kind replaces the object's name. A marker shows the name of the object
    // carrying it, or the marker itself if nobody does. The extended form stays with the singular
    // name despite its number and kind, and the attractiveness objective uses the plural when no
    // number is given.
    const Case cases[] = {
        {Compare("<value.st>5</value.st><objectnumber.ul>1</objectnumber.ul>"), L"Lion at 5"},
        {Compare("<value.st>5</value.st><objectnumber.ul>3</objectnumber.ul>", "objectparametercompare", "cmpn"),
         L"Lions: 3 at 5"},
        {Compare("<value.st>5</value.st><objectkind.st>cat</objectkind.st>"), L"Cat at 5"},
        {"<type.st>objectparametercompare</type.st><text.st>cmp</text.st><objectmarker.st>leo</objectmarker.st>"
         "<hashkey.st>speed</hashkey.st><datatype.st>float</datatype.st><value.st>7</value.st>",
         L"Leo at 7"},
        {"<type.st>objectparametercompare</type.st><text.st>cmp</text.st><objectmarker.st>nobody</objectmarker.st>"
         "<hashkey.st>speed</hashkey.st><datatype.st>float</datatype.st><value.st>7</value.st>",
         L"nobody at 7"},
        {Compare("<value.st>5</value.st><objectnumber.ul>3</objectnumber.ul><keycategory.st>k</keycategory.st>"
                 "<objectkind.st>cat</objectkind.st>",
                 "objparamcompareextended"),
         L"Lion at 5"},
        {"<type.st>objectgetattractiveness</type.st><text.st>cmp</text.st><objectname.st>lion</objectname.st>"
         "<objectfolder.st>test</objectfolder.st><value.st>2</value.st>",
         L"Lions at 2"},
        {"<type.st>objectgetattractiveness</type.st><text.st>cmp</text.st><objectname.st>lion</objectname.st>"
         "<objectfolder.st>test</objectfolder.st><value.st>2</value.st><objectnumber.ul>1</objectnumber.ul>",
         L"Lion at 2"},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.element);
        auto objective = Load(entry.element);
        ASSERT_TRUE(objective);
        // The text is asked for without evaluating the objective first, so it must not depend on
        // an earlier IsFullfilled.
        EXPECT_EQ(objective->GetText(), entry.text);
    }
}

TEST_F(ObjectObjectivesTest, AttractivenessAgainstTheValueText)
{
    // The AI gives attractiveness in quarter stars: 0.1 reads as 0.
    for (const float stars : {0.1f, 0.25f, 3.0f})
    {
        Make("service", L"kiosk", [&](GameObject& o) { o.AddFloat("attractiveness", stars); });
    }
    // Number 0 asks for all kiosks, as in the comparison objective. The three kiosks read as 0,
    // 0.25 and 3.
    const auto loaded = [&](const std::string& value, const std::string& op, std::uint32_t number)
    {
        return Load("<type.st>objectgetattractiveness</type.st><objectname.st>kiosk</objectname.st>"
                    "<objectfolder.st>test</objectfolder.st><value.st>" +
                    value + "</value.st><operator.st>" + op + "</operator.st><objectnumber.ul>" +
                    std::to_string(number) + "</objectnumber.ul>");
    };
    auto tenth = loaded("0.1", "equal", 1);
    ASSERT_TRUE(tenth);
    // The kiosk made with 0.1 reads as 0, so nothing equals 0.1.
    EXPECT_FALSE(tenth->IsFullfilled());
    auto quarter = loaded("0.25", "equal", 1);
    ASSERT_TRUE(quarter);
    EXPECT_TRUE(quarter->IsFullfilled());
    auto below = loaded("0.3abc", "lesser", 2);
    ASSERT_TRUE(below);
    // Only the leading number of the text is used, so the letters after 0.3 are ignored.
    EXPECT_DOUBLE_EQ(static_cast<ObjectGetAttractiveness&>(*below).m_valueNumber, 0.3);
    // The readings 0 and 0.25 lie below 0.3, which makes the two asked for.
    EXPECT_TRUE(below->IsFullfilled());
    auto all = loaded("0.3", "lesser", 0);
    // The kiosk with three stars is not below 0.3, so asking for all of them fails.
    EXPECT_FALSE(all->IsFullfilled());
    auto words = loaded("stars", "greaterequal", 0);
    // Text without a number gives 0, and all three readings are at least 0, so the objective below
    // is fulfilled.
    EXPECT_DOUBLE_EQ(static_cast<ObjectGetAttractiveness&>(*words).m_valueNumber, 0.0);
    EXPECT_TRUE(words->IsFullfilled());
    EXPECT_FALSE(loaded("1", "more", 0));
    GAMEOBJECTMANAGER()->Clear();
    // The same objective fails once the kiosks are gone: with no candidates, asking for all is not
    // met.
    EXPECT_FALSE(words->IsFullfilled());
}

TEST_F(ObjectObjectivesTest, LinkedByCountOrFirstLink)
{
    // Gives an object the empty link list in which its links are kept.
    const auto linkable = [](GameObject& o) { o.AddULongList("linkedobjects", {}); };
    const GameObjectPtr cage = Make("service", L"cage",
                                    [](GameObject& o)
                                    {
                                        o.AddULongList("linkedobjects", {});
                                        o.AddWString("objectmarker", L"bigcage");
                                    });
    const GameObjectPtr lion = Make("animal", L"lion",
                                    [](GameObject& o)
                                    {
                                        o.AddULongList("linkedobjects", {});
                                        o.AddWString("objectmarker", L"leo");
                                    });
    const GameObjectPtr keeper = Make("staff", L"keeper", linkable);
    struct Case
    {
        const char* what;
        std::string element;
        bool fullfilled;
    };
    // The link state is left out because it defaults to asking for a link. The "once" flag is
    // turned off so that each row shows the present state of the links.
    const std::string address = "<type.st>objectlinked</type.st><objectname.st>cage</objectname.st>"
                                "<objectfolder.st>test</objectfolder.st><once.b>0</once.b>";
    // Nothing is linked yet. When no link is asked for, a missing interactor or even a missing
    // object counts as not linked and fulfils the objective. When a link is asked for, the same
    // missing interactor makes it fail.
    const std::vector<Case> unlinked = {
        {"no links asked", address + "<linkstate.b>0</linkstate.b>", true},
        {"a link asked", address, false},
        {"missing interactor",
         address + "<interactorname.st>ghost</interactorname.st><interactorfolder.st>test</interactorfolder.st>",
         false},
        {"missing interactor, no link asked",
         address + "<interactorname.st>ghost</interactorname.st><interactorfolder.st>test</interactorfolder.st>"
                   "<linkstate.b>0</linkstate.b>",
         true},
        {"missing object",
         "<type.st>objectlinked</type.st><objectname.st>ghost</objectname.st><linkstate.b>0</linkstate.b>"
         "<once.b>0</once.b>",
         true},
    };
    for (const Case& entry : unlinked)
    {
        SCOPED_TRACE(entry.what);
        auto objective = Load(entry.element);
        ASSERT_TRUE(objective);
        EXPECT_EQ(objective->IsFullfilled(), entry.fullfilled);
    }
    // The order matters: the lion becomes the cage's first link and the keeper its second.
    // Swapping the two calls would swap the results of the "first link" and "second link only"
    // rows.
    LinkObjectPtrs(cage, lion);
    LinkObjectPtrs(cage, keeper);
    // Without an interactor any link will do. With one, only the first link is looked at, so the
    // keeper is not found although it is linked to the cage.
    const std::vector<Case> linked = {
        {"a link asked", address, true},
        {"first link",
         address + "<interactorname.st>lion</interactorname.st><interactorfolder.st>test</interactorfolder.st>", true},
        {"second link only",
         address + "<interactorname.st>keeper</interactorname.st><interactorfolder.st>test</interactorfolder.st>",
         false},
        // A marker without a folder finds the marked object in any folder.
        {"by marker without folder",
         "<type.st>objectlinked</type.st><objectmarker.st>bigcage</objectmarker.st><once.b>0</once.b>", true},
        {"first link by marker without folder",
         "<type.st>objectlinked</type.st><objectmarker.st>bigcage</objectmarker.st><once.b>0</once.b>"
         "<interactormarker.st>leo</interactormarker.st><interactorfolder.st>test</interactorfolder.st>",
         true},
    };
    for (const Case& entry : linked)
    {
        SCOPED_TRACE(entry.what);
        auto objective = Load(entry.element);
        ASSERT_TRUE(objective);
        EXPECT_EQ(objective->IsFullfilled(), entry.fullfilled);
    }
}

// Makes OnTimer callable from the test, so that a check can be run directly without sending a
// timer event.
class NearProbe : public ObjectNearObject
{
public:
    using ObjectNearObject::OnTimer;
};

TEST_F(ObjectObjectivesTest, NearMeansCloserThanTheDistance)
{
    Make("service", L"bench", [](GameObject& o) { o.AddVec3("translation", NiPoint3(0, 0, 0)); });
    const GameObjectPtr visitor = Make("visitor", L"guest",
                                       [](GameObject& o)
                                       {
                                           // On the ground the guest is 5 away from the bench, by
                                           // the sides 3 and 4. The height of 50 must not count,
                                           // since with it the distance would be about 50.2 and no
                                           // row could pass.
                                           o.AddVec3("translation", NiPoint3(3, 4, 50));
                                           o.AddWString("objectname", L"Ann");
                                       });
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float distance;
        bool active;
        bool fullfilled;
    };
    // A distance of exactly 5 is not closer than 5, while 5.01 is enough. An inactive guest fails
    // at the same 5.01, and NaN and negative distances are never met.
    const Case cases[] = {
        {5.0f, true, false}, {5.01f, true, true}, {5.01f, false, false}, {nan, true, false}, {-1.0f, true, false}};
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.distance);
        *visitor->GetVariableByName<VariableMap::Bool>("active", nullptr) = entry.active;
        // A new probe for each row, so that a flag set by one row cannot fulfil the next.
        NearProbe near;
        // Runs before the fields are filled in, so that it cannot overwrite what is set below.
        near.InitParameters();
        near.m_objectName = L"bench";
        near.m_objectFolder = L"test";
        near.m_interactorName = L"guest";
        near.m_interactorFolder = L"test";
        near.m_distance = entry.distance;
        near.SetText(L"near");
        near.OnTimer();
        EXPECT_EQ(near.IsFullfilled(), entry.fullfilled);
        // The text names the guest by its own object name whether or not the distance is met.
        EXPECT_EQ(near.GetText(), L"near Ann");
    }
}

TEST_F(ObjectObjectivesTest, SelectedByMarkerOrFolderAndName)
{
    const GameObjectPtr hut = Make("service", L"hut",
                                   [](GameObject& o)
                                   {
                                       o.AddWString("objectmarker", L"camphut");
                                       o.AddWString("objectname", L"Camp hut");
                                   });
    const GameObjectPtr shed = Make("service", L"shed");
    auto byMarker =
        Load("<type.st>objectselected</type.st><text.st>pick</text.st><objectmarker.st>camphut</objectmarker.st>");
    // No object carries the marker "other", so this one can only be met through folder and name.
    auto byName = Load("<type.st>objectselected</type.st><objectmarker.st>other</objectmarker.st>"
                       "<objectname.st>shed</objectname.st><objectfolder.st>test</objectfolder.st>");
    ASSERT_TRUE(byMarker && byName);
    EXPECT_EQ(static_cast<ObjectSelected&>(*byName).m_objectName, L"shed");
    EXPECT_FALSE(byMarker->IsFullfilled());
    FOCUSSYSTEM()->AddFocusObject(shed->GetId(), CFocusSystemImpl::kMainList, 0);
    // Something is selected, but it is the shed, which does not carry the marker.
    EXPECT_FALSE(byMarker->IsFullfilled());
    EXPECT_TRUE(byName->IsFullfilled());
    FOCUSSYSTEM()->ClearFocus();
    FOCUSSYSTEM()->AddFocusObject(hut->GetId(), CFocusSystemImpl::kMainList, 0);
    EXPECT_TRUE(byMarker->IsFullfilled());
    EXPECT_FALSE(byName->IsFullfilled());
    FOCUSSYSTEM()->ClearFocus();
    // The condition follows the selection and falls back when it is cleared, while the shown state
    // keeps the earlier success.
    EXPECT_FALSE(byMarker->IsFullfilled());
    EXPECT_TRUE(byMarker->IsShownFullfilled());
    // The text finds the hut through its marker and does not need it to be selected.
    EXPECT_EQ(byMarker->GetText(), L"select Camp hut");
}

TEST_F(ObjectObjectivesTest, RingsAndGates)
{
    // Parts named by number; flag "fence" true unless unflagged; links as pairs.
    struct Case
    {
        const char* what;
        int parts;
        std::vector<std::pair<int, int>> links;
        // The index of the part whose fence flag is false, or -1 if all parts have it.
        int unflagged;
        bool ring;
        // Links kept by the first object of each pair only.
        std::vector<std::pair<int, int>> oneWay = {};
    };
    // A ring must lead back to the start through flagged parts, and two linked parts are not
    // enough. In the "hanging off" row the cycle is 1, 2, 3 and the start only touches it, so it
    // does not count. The one-way row has such a cycle with no way back to the start: a walk that
    // stopped only on reaching the start would never end there.
    const Case cases[] = {
        {"triangle", 3, {{0, 1}, {1, 2}, {2, 0}}, -1, true},
        {"pair", 2, {{0, 1}}, -1, false},
        {"chain", 4, {{0, 1}, {1, 2}, {2, 3}}, -1, false},
        {"one part unflagged", 4, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}, 2, false},
        {"start unflagged", 3, {{0, 1}, {1, 2}, {2, 0}}, 0, false},
        {"start hanging off a triangle", 4, {{0, 1}, {1, 2}, {2, 3}, {3, 1}}, -1, false},
        {"long fence", 1000, {}, -1, true},
        {"one-way cycle not through the start", 4, {{0, 1}}, -1, false, {{1, 2}, {2, 3}, {3, 1}}},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.what);
        GAMEOBJECTMANAGER()->Clear();
        std::vector<GameObjectPtr> parts;
        for (int i = 0; i < entry.parts; ++i)
        {
            // Only the first part is called "start", so the objective's address means exactly one
            // object.
            parts.push_back(Make("service", i == 0 ? L"start" : L"part",
                                 [&](GameObject& o)
                                 {
                                     o.AddBool("fence", i != entry.unflagged);
                                     o.AddULongList("linkedobjects", {});
                                 }));
        }
        std::vector<std::pair<int, int>> links = entry.links;
        // A row without links stands for a closed fence, built here: for 1000 parts the modulo
        // links part 999 back to part 0.
        if (links.empty())
        {
            for (int i = 0; i < entry.parts; ++i)
            {
                links.emplace_back(i, (i + 1) % entry.parts);
            }
        }
        for (const auto& [a, b] : links)
        {
            LinkObjectPtrs(parts[a], parts[b]);
        }
        for (const auto& [a, b] : entry.oneWay)
        {
            // The pair is passed in reverse: its first object, which is to keep the link, goes
            // second.
            AddLinkOneWay(parts[b], parts[a], false);
        }
        auto ring =
            Load("<type.st>isring</type.st><objectname.st>start</objectname.st><objectfolder.st>test</objectfolder.st>"
                 "<hashkey.st>fence</hashkey.st>");
        ASSERT_TRUE(ring);
        EXPECT_EQ(ring->IsFullfilled(), entry.ring);
    }

    GAMEOBJECTMANAGER()->Clear();
    const auto linkable = [](GameObject& o) { o.AddULongList("linkedobjects", {}); };
    const auto gateLike = [](GameObject& o)
    {
        o.AddULongList("linkedobjects", {});
        o.AddBool("gate", true);
    };
    const GameObjectPtr start = Make("service", L"start", linkable);
    const GameObjectPtr middle = Make("service", L"part", linkable);
    const GameObjectPtr gate = Make("service", L"gate", gateLike);
    const GameObjectPtr apart = Make("service", L"gate", gateLike);
    const GameObjectPtr other = Make("service", L"part", linkable);
    // This gate has no connection to the start. It is there so that merely finding a gate
    // somewhere in the world would give a wrong answer.
    LinkObjectPtrs(other, apart);
    // None of these objects carries the fence flag named by the hash key, so the answer rests on
    // the links and the gate flag.
    auto contains = Load("<type.st>containsgate</type.st><objectname.st>start</objectname.st>"
                         "<objectfolder.st>test</objectfolder.st><hashkey.st>fence</hashkey.st>");
    ASSERT_TRUE(contains);
    LinkObjectPtrs(start, middle);
    // The start reaches only the middle part so far, and the gate linked elsewhere must not count.
    EXPECT_FALSE(contains->IsFullfilled());
    LinkObjectPtrs(middle, gate);
    // The gate is two links away, so the search has to go on past the direct neighbours of the
    // start.
    EXPECT_TRUE(contains->IsFullfilled());
    // The hash key is required, and a ring objective without it does not load.
    EXPECT_FALSE(Load("<type.st>isring</type.st><objectname.st>start</objectname.st>"));
    EXPECT_EQ(CountConsole(L"Could not load hashkey parameter"), 1);
    (void)apart;
}

TEST_F(ObjectObjectivesTest, EveryClassSavedAndLoadedGivesTheSameObjective)
{
    // The spot checks at the end pick elements 0, 2, 4 and 6 by index, so new elements belong at
    // the end of the list.
    const std::string elements[] = {
        Compare(
            "<value.st>5</value.st><objectnumber.ul>2</objectnumber.ul><once.b>1</once.b><active.b>0</active.b>"
            "<operator.st>greater</operator.st><updateticks.us>7</updateticks.us><objectkind.st>cat</objectkind.st>"),
        Compare("<value.st>5</value.st><keycategory.st>k</keycategory.st><objectkind.st>cat</objectkind.st>",
                "objparamcompareextended"),
        "<type.st>objectgetattractiveness</type.st><objectmarker.st>m</objectmarker.st><value.st>2.5</value.st>"
        "<operator.st>lesser</operator.st><objectkind.st>cat</objectkind.st><updateticks.us>3</updateticks.us>",
        "<type.st>objectlinked</type.st><objectname.st>a</objectname.st><interactormarker.st>k</interactormarker.st>"
        "<interactorfolder.st>f</interactorfolder.st><once.b>0</once.b><linkstate.b>0</linkstate.b>",
        "<type.st>objectnearobject</type.st><objectname.st>a</objectname.st><interactorname.st>g</interactorname.st>"
        "<interactorfolder.st>f</interactorfolder.st><distance.f>2.5</distance.f>",
        "<type.st>objectnearobject</type.st><objectname.st>a</objectname.st><interactormarker.st>g</"
        "interactormarker.st>"
        "<interactorfolder.st>f</interactorfolder.st><distance.f>2.5</distance.f><updateticks.us>4</updateticks.us>",
        "<type.st>objectinstateandlocation</type.st><objectname.st>a</objectname.st><state.st>ingame</state.st>"
        "<location.st>zoo</location.st><updateticks.us>9</updateticks.us>",
        "<type.st>objectselected</type.st><objectmarker.st>m</objectmarker.st><objectname.st>n</objectname.st>",
        "<type.st>isring</type.st><objectname.st>a</objectname.st><hashkey.st>fence</hashkey.st>",
        "<type.st>containsgate</type.st><objectmarker.st>a</objectmarker.st><hashkey.st>fence</hashkey.st>",
    };
    for (const std::string& element : elements)
    {
        SCOPED_TRACE(element);
        for (const bool definition : {true, false})
        {
            auto objective = Load(element);
            ASSERT_TRUE(objective);
            auto copy = RoundTrip(*objective, definition);
            ASSERT_TRUE(copy);
            // Has to be read before the second round trip, which writes to the same file.
            const std::string first = folder.Read("saved.xml");
            auto again = RoundTrip(*copy, definition);
            ASSERT_TRUE(again);
            // Saving the loaded copy again must give the same text. A value lost in the very first
            // save would go unnoticed here, because both texts would lack it; the checks after the
            // loop cover some of those values.
            EXPECT_EQ(folder.Read("saved.xml"), first);
            EXPECT_EQ(copy->GetTypeCode(), objective->GetTypeCode());
        }
    }
    // Spot checks of what the saved copy holds.
    auto near = RoundTrip(*Load(elements[4]), true);
    // The element gives no ticks, so the copy must hold the default of 1.
    EXPECT_EQ(static_cast<ObjectNearObject&>(*near).m_updateTicks, 1);
    EXPECT_EQ(static_cast<ObjectNearObject&>(*near).m_distance, 2.5f);
    auto compare = RoundTrip(*Load(elements[0]), true);
    const auto& values = static_cast<ObjectParameterCompare&>(*compare);
    EXPECT_EQ(values.m_objectKind, "cat");
    // The code of "greater", which differs from the 3 that a missing operator gives.
    EXPECT_EQ(values.m_compareCode, 5);
    EXPECT_EQ(values.m_updateTicks, 7);
    // The element switches the active rule off, so a copy that had fallen back to the default
    // would show here.
    EXPECT_FALSE(values.m_active);
    auto attractiveness = RoundTrip(*Load(elements[2]), true);
    EXPECT_EQ(static_cast<ObjectGetAttractiveness&>(*attractiveness).m_objectKind, "cat");
    auto state = RoundTrip(*Load(elements[6]), true);
    EXPECT_EQ(static_cast<ObjectInStateAndLocation&>(*state).m_location, L"zoo");
}
} // namespace

namespace
{
TEST_F(ObjectObjectivesTest, TimerSendsTheObjectiveToItselfOnceItsConditionHolds)
{
    const GameObjectPtr lion = Lion(1.0f);
    // Two periodic objectives of one quest, one with "updateticks" 0 (taken as one tick).
    WriteQuest("speed", QuestXml(ListXml("objectivelist", 2,
                                         "<obj0>" +
                                             Compare("<value.st>5</value.st><once.b>1</once.b>"
                                                     "<updateticks.us>5</updateticks.us>") +
                                             "</obj0><obj1>" +
                                             Compare("<value.st>1</value.st><operator.st>greaterequal</operator.st>"
                                                     "<once.b>1</once.b><updateticks.us>0</updateticks.us>") +
                                             "</obj1>")));
    StartQuestSystem();
    // Other listeners may already be registered, so the test compares with this number and not
    // with zero.
    const std::size_t listeners = EVENTSYSTEM()->GetListenerCount(evtTimer);
    const std::int32_t id = QUESTSYSTEM()->LoadQuestFile(L"speed", L"player", true, L"");
    // An id of 0 means that the quest was not loaded.
    ASSERT_NE(id, 0);
    // Each of the two objectives adds a timer listener of its own.
    EXPECT_EQ(EVENTSYSTEM()->GetListenerCount(evtTimer), listeners + 2);
    // Plain pointers to objectives the quest holds, so they are read only before the quest is
    // removed below.
    const std::vector<Objective*> objectives = Active(id)->GetObjectives();
    ASSERT_EQ(objectives.size(), 2u);
    EVENTSYSTEM()->Update(0.5f);
    // The speed is 1: too little for the value 5, but enough for "greaterequal" 1, so only the
    // second objective is fulfilled.
    EXPECT_FALSE(objectives[0]->IsFullfilled());
    EXPECT_TRUE(objectives[1]->IsFullfilled());
    *lion->GetVariableByName<VariableMap::Float>("speed", nullptr) = 5.0f;
    EVENTSYSTEM()->Update(1.0f);
    // Speed 5 now meets the value 5. Only two updates have run although this objective has 5
    // update ticks, so the answer does not wait for the fifth.
    EXPECT_TRUE(objectives[0]->IsFullfilled());
    QUESTSYSTEM()->RemoveQuest(id);
    EVENTSYSTEM()->Update(1.5f);
    // Checked after one more update with the quest gone: both timer listeners must have left with
    // it, and the count is back where it started.
    EXPECT_EQ(EVENTSYSTEM()->GetListenerCount(evtTimer), listeners);
}
} // namespace
