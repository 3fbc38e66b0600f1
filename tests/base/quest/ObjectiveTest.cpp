/*
 * Checks how the declared parameters of a quest objective travel to XML and back, how an editor
 * lists and sets them as text, and how keyword, icon and listener names come out. A test objective
 * is saved into one element of a document, which is then inspected directly or loaded into a
 * second objective. One flag picks the mode, true for a definition and false for a state, and
 * decides which parameters take part, so saving and loading must agree on it. The document is
 * shared by the steps of a test and is closed before each reopening.
 */
#include "QuestFixture.h"
#include "TestQuestClasses.h"

#include "base/quest/QuestSystem.h"
#include "base/utils/XMLDocument.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Pairs the name of a saved leaf with the XML type it must carry.
struct LeafType
{
    const char* name;
    XMLType type;
};

// The order follows the members p0 to p10. Int and Long are separate XML types even though p1 and
// p2 are both filled with 32-bit limits, so a mix-up would show in the type and not in the value.
const LeafType kLeafTypes[] = {
    {"p0", XMLType::Short},  {"p1", XMLType::Int},     {"p2", XMLType::Long},    {"p3", XMLType::Int64},
    {"p4", XMLType::UShort}, {"p5", XMLType::ULong},   {"p6", XMLType::Float},   {"p7", XMLType::Double},
    {"p8", XMLType::Bool},   {"p9", XMLType::WString}, {"p10", XMLType::String},
};

// The factory's result is cast down without a check, which holds only as long as it really creates
// a TestObjective. The caller owns the object.
std::unique_ptr<TestObjective> MakeObjective()
{
    return std::unique_ptr<TestObjective>(static_cast<TestObjective*>(CreateTestObjective()));
}

// Uses limits and awkward values, so that a narrower type or a rounded number on the way through
// XML changes the result.
void FillAll(TestObjective& objective)
{
    objective.p0 = -32768;
    // Written as a subtraction because 2147483648 does not fit an int, so its negation would not
    // be an int either.
    objective.p1 = -2147483647 - 1;
    objective.p2 = 2147483647;
    objective.p3 = -9000000000000000000LL;
    objective.p4 = 65535;
    objective.p5 = 4294967295u;
    objective.p6 = 0.1f;
    // Far below the range of a float: passing through one would turn it into 0.
    objective.p7 = 1e-300;
    objective.p8 = true;
    objective.p9 = L"wide \u00e9\u20ac";
    objective.p10 = "narrow";
    // These four values differ from each other, so a leaf stored under the wrong name is noticed.
    objective.defOnly = 11;
    objective.stateOnly = 12;
    objective.opt = 13;
    objective.dbg = 14;
    objective.SetFullfilled(true);
    objective.SetText(L"label");
}

class ObjectiveTest : public QuestFixture
{
protected:
    void TearDown() override
    {
        // The document is a member and would otherwise stay open until the fixture is destroyed,
        // which is after the base TearDown.
        document.Close();
        QuestFixture::TearDown();
    }

    // Saves into a fresh element "obj" of a document in memory; the element map for inspection.
    XMLNodeMap* SaveInto(TestObjective& objective, bool definition)
    {
        // A test may call this several times, so the document of the previous call is closed
        // first.
        document.Close();
        EXPECT_TRUE(document.Open(folder.ProgramPath() + L"\\objective.xml", XMLDocument::kCreate));
        // The element is not left again, so a later Load or GetString on the document reads from
        // inside "obj".
        document.Enter("obj");
        EXPECT_TRUE(objective.Save(&document, definition));
        // The map comes from the open document, so callers use it before the next SaveInto closes
        // and reopens that document.
        return document.CurrentElement();
    }

    XMLDocument document;
};
} // namespace

// Runs the same round trip in both modes: save, inspect the leaves, then load into a new
// objective.
TEST_F(ObjectiveTest, EveryParameterIsOneLeafOfItsOwnTypePerMode)
{
    for (const bool definition : {true, false})
    {
        SCOPED_TRACE(definition ? "definition" : "state");
        auto saved = MakeObjective();
        FillAll(*saved);
        XMLNodeMap* element = SaveInto(*saved, definition);
        ASSERT_NE(element, nullptr);
        for (const LeafType& leaf : kLeafTypes)
        {
            const auto found = element->find(leaf.name);
            ASSERT_NE(found, element->end()) << leaf.name;
            EXPECT_EQ(found->value.type, leaf.type) << leaf.name;
            EXPECT_FALSE(found->value.isVector) << leaf.name;
        }
        // A parameter of one mode must be absent in the other, not just written with a default
        // value.
        EXPECT_EQ(element->count("defonly"), definition ? 1u : 0u);
        EXPECT_EQ(element->count("stateonly"), definition ? 0u : 1u);
        EXPECT_EQ(element->count("fullfilled"), definition ? 0u : 1u);
        EXPECT_EQ(element->count("nomember"), 0u);
        EXPECT_EQ(element->count("type"), 1u);
        EXPECT_EQ(element->count("text"), 1u);

        // Loaded back in the same mode, every member of that mode is equal.
        auto loaded = MakeObjective();
        ASSERT_TRUE(loaded->Load(&document, definition));
        EXPECT_EQ(loaded->p0, saved->p0);
        EXPECT_EQ(loaded->p1, saved->p1);
        EXPECT_EQ(loaded->p2, saved->p2);
        EXPECT_EQ(loaded->p3, saved->p3);
        EXPECT_EQ(loaded->p4, saved->p4);
        EXPECT_EQ(loaded->p5, saved->p5);
        // Exact equality is intended for p6 and p7: 0.1f and 1e-300 must come back bit for bit,
        // not merely close.
        EXPECT_EQ(loaded->p6, saved->p6);
        EXPECT_EQ(loaded->p7, saved->p7);
        EXPECT_EQ(loaded->p8, saved->p8);
        EXPECT_EQ(loaded->p9, saved->p9);
        EXPECT_EQ(loaded->p10, saved->p10);
        EXPECT_EQ(loaded->GetText(), L"label");
        // What the mode leaves out keeps the value of a new objective: a definition brings back 11
        // for defOnly but 0 for stateOnly.
        EXPECT_EQ(loaded->defOnly, definition ? 11 : 0);
        EXPECT_EQ(loaded->stateOnly, definition ? 0 : 12);
        EXPECT_EQ(loaded->IsFullfilled(), !definition);
    }
}

// Writes the leaves one by one instead of using Save, so that a single one can be left out or
// given the wrong type.
TEST_F(ObjectiveTest, MissingOrMistypedLeavesFailUnlessOptional)
{
    struct Case
    {
        const char* skipped;  // required leaf left out, or none
        const char* mistyped; // required leaf written as a long, or none
        bool loads;
    };
    const Case cases[] = {{"", "", true}, {"p9", "", false}, {"", "p0", false}, {"", "p2", true} /* p2 is a long */};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.skipped) + "/" + c.mistyped);
        document.Close();
        ASSERT_TRUE(document.Open(folder.ProgramPath() + L"\\objective.xml", XMLDocument::kCreate));
        document.Enter("obj");
        auto source = MakeObjective();
        for (const auto& [name, parameter] : source->GetParameters())
        {
            if ((parameter.flags & ParamOptional) != 0 || name == c.skipped)
            {
                continue; // the optional leaves ("opt", "fullfilled", ...) are all left out
            }
            if (name == c.mistyped)
            {
                // A long is the wrong type for p0, which is a short, but the right one for p2, so
                // only the first of these makes the load fail.
                document.SetLong(name, 1);
                continue;
            }
            ASSERT_TRUE(parameter.Write(document)) << name;
        }
        auto loaded = MakeObjective();
        // A value other than the default shows that a load without the leaf leaves the member
        // alone instead of resetting it.
        loaded->opt = 5;
        // Drops earlier messages, so the count below covers this one load.
        debug.clear();
        EXPECT_EQ(loaded->Load(&document, false), c.loads);
        EXPECT_EQ(loaded->opt, 5);
        EXPECT_FALSE(loaded->IsFullfilled());
        // At most one of the two names is set in a case, and that is the one the error message
        // must give.
        const std::string failed = *c.skipped ? c.skipped : c.mistyped;
        if (!c.loads)
        {
            EXPECT_EQ(CountDebug(L"Failed to load objective parameter '" + std::wstring(failed.begin(), failed.end()) +
                                 L"'."),
                      1);
        }
    }
}

TEST_F(ObjectiveTest, DeclaringANameTwiceKeepsTheFirstRecord)
{
    auto objective = MakeObjective();
    std::int32_t other = 0;
    // The second declaration has another type and another member. It is answered with null, and
    // the checks below show that neither got into the record.
    EXPECT_EQ(objective->AddParameter("p2", ParamString, &other), nullptr);
    const ObjectiveParameter* p2 = objective->FindParameter("p2");
    ASSERT_NE(p2, nullptr);
    EXPECT_EQ(p2->type, ParamLong);
    EXPECT_EQ(p2->member, &objective->p2);
    EXPECT_EQ(p2->flags, kParamDefaultFlags);
    const ObjectiveParameter* fullfilled = objective->FindParameter("fullfilled");
    ASSERT_NE(fullfilled, nullptr);
    EXPECT_EQ(fullfilled->flags, 0x0Au);
}

TEST_F(ObjectiveTest, EditorListsEditableParametersAndSetsThemFromText)
{
    auto objective = MakeObjective();
    objective->p6 = 0.1f;
    objective->p8 = true;
    ObjectiveParameterEntries entries;
    // Outside developer mode "dbg" is hidden from the list; the same call with the flag set
    // further down must include it.
    QUESTSYSTEM()->developer = false;
    objective->GetEditableParameters(entries);
    EXPECT_EQ(entries.count("fullfilled"), 0u);
    EXPECT_EQ(entries.count("dbg"), 0u);
    EXPECT_EQ(entries.count("nomember"), 0u);
    EXPECT_EQ(entries.size(), 14u);
    EXPECT_EQ(entries["p6"].kind, ParamKindReal);
    // The text is the short form of the float; printing it with the precision of a double would
    // give 0.10000000149.
    EXPECT_EQ(entries["p6"].valueText, L"0.1");
    EXPECT_EQ(entries["p8"].valueText, L"1");
    EXPECT_EQ(entries["p10"].kind, ParamKindText);
    EXPECT_EQ(entries["p0"].kind, ParamKindInteger);
    std::wstring text;
    objective->GetParameterText(text, "p8", entries);
    EXPECT_EQ(text, L"1");
    // The string still holds "1" from the call before, so this shows that an unknown name clears
    // it.
    objective->GetParameterText(text, "unknown", entries);
    EXPECT_EQ(text, L"");

    QUESTSYSTEM()->developer = true;
    // Emptied first, so that "dbg" can only come from the second listing.
    entries.clear();
    objective->GetEditableParameters(entries);
    EXPECT_EQ(entries.count("dbg"), 1u);

    // Each entry stands alone: a value that is out of range or does not parse leaves its member as
    // it was, and the others are still set.
    objective->SetParameters({{"p0", L"-12"},
                              {"p4", L"-1"}, // out of range: unchanged
                              {"p5", L"4294967295"},
                              {"p7", L"2.5"},
                              {"p1", L"12abc"}, // does not parse: unchanged
                              {"p9", L"w"},
                              {"p10", L"n"},
                              {"undeclared", L"1"},
                              {"fullfilled", L"1"}});
    EXPECT_EQ(objective->p0, -12);
    EXPECT_EQ(objective->p4, 0);
    EXPECT_EQ(objective->p5, 4294967295u);
    EXPECT_EQ(objective->p7, 2.5);
    // The leading digits of "12abc" are not taken as 12.
    EXPECT_EQ(objective->p1, 0);
    EXPECT_EQ(objective->p9, L"w");
    EXPECT_EQ(objective->p10, "n");
    // A parameter that the editor list leaves out can still be set by name.
    EXPECT_TRUE(objective->IsFullfilled());
}

TEST_F(ObjectiveTest, KeywordIconsAndListenerNames)
{
    // The effective keyword code decides the saved "type".
    auto objective = MakeObjective();
    // Saved before a keyword code is set here, so the type written is the one the objective starts
    // with.
    SaveInto(*objective, true);
    std::string type;
    ASSERT_TRUE(document.GetString("type", type));
    EXPECT_EQ(type, "timeacceleration");
    objective->SetKeywordCode(426);
    SaveInto(*objective, true);
    ASSERT_TRUE(document.GetString("type", type));
    EXPECT_EQ(type, "monthchange");

    // Only "iconfolder": no icon; an icon given in a definition survives a save and reload.
    std::wstring name = L"kept";
    // Both strings start with a marker, so a GetIcon that returns false but still writes the name
    // would be caught.
    std::wstring iconFolder = L"kept";
    EXPECT_FALSE(objective->GetIcon(name, iconFolder));
    EXPECT_EQ(name, L"kept");
    objective->SetIcon("star", "icons");
    SaveInto(*objective, true);
    auto loaded = MakeObjective();
    ASSERT_TRUE(loaded->Load(&document, true));
    ASSERT_TRUE(loaded->GetIcon(name, iconFolder));
    EXPECT_EQ(name, L"star");
    EXPECT_EQ(iconFolder, L"icons");

    // A second objective shows that the name depends on the instance: the same objective repeats
    // its name for the same event, another one gets a different name.
    auto other = MakeObjective();
    const std::string first = objective->GetListenerName("ActorNearObject::Update");
    EXPECT_EQ(objective->GetListenerName("ActorNearObject::Update"), first);
    EXPECT_NE(other->GetListenerName("ActorNearObject::Update"), first);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // event name is the prefix.
    EXPECT_EQ(first.rfind("ActorNearObject::Update", 0), 0u);
}
