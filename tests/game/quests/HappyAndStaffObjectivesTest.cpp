// The happiness, birth, staff and skill objectives on a hand-made park, and every objective of the
// park saved and loaded again.
#include "ParkObjectiveFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/quest/QuestFactory.h"
#include "game/economy/Statistic.h"
#include "game/quests/AmountReached.h"
#include "game/quests/AnimalNeedSatisfaction.h"
#include "game/quests/Animals.h"
#include "game/quests/Births.h"
#include "game/quests/HappyAnimals.h"
#include "game/quests/HappySpecies.h"
#include "game/quests/HappyVisitors.h"
#include "game/quests/PlantNeedSatisfaction.h"
#include "game/quests/SatisfactionReached.h"
#include "game/quests/SkillIsSet.h"
#include "game/quests/StaffEmployed.h"
#include "game/quests/VisitorNeedSatisfaction.h"
#include "game/quests/Visitors.h"

#include <gtest/gtest.h>

namespace
{
using HappyAndStaffObjectives = ParkObjectiveFixture;

// Gives a bare object the three keys the animal objectives filter on. The cases in the first test
// tie the sex numbers to their names: 1 is counted as male, 0 as female and 2 as neutral.
void Animal(GameObject& o, const char* kind, std::int16_t sex, float satisfaction)
{
    o.AddString("kind", kind);
    o.AddShort("sex", sex);
    o.AddFloat("satisfaction", satisfaction);
}

TEST_F(HappyAndStaffObjectives, HappyCountsAgainstTheirTargets)
{
    // Seven visitors at 1.0 and one at 0.5 stand in the park, and the text further down must read
    // 7/20. The half satisfied visitor exists but must not be counted.
    for (int i = 0; i < 7; ++i)
    {
        Make("visitor", L"happy", [](GameObject& o) { o.AddFloat("satisfaction", 1.0f); });
    }
    Make("visitor", L"sad", [](GameObject& o) { o.AddFloat("satisfaction", 0.5f); });
    // Three happy lions, one of each sex, a happy zebra, and two goats of which one is at 0.2.
    // Every animal count below follows from these six, so adding an animal here changes the
    // expected texts.
    Make("animal", L"lion", [](GameObject& o) { Animal(o, "lion", 1, 1.0f); });
    Make("animal", L"lioness", [](GameObject& o) { Animal(o, "lion", 0, 1.0f); });
    Make("animal", L"cub", [](GameObject& o) { Animal(o, "lion", 2, 1.0f); });
    Make("animal", L"zebra", [](GameObject& o) { Animal(o, "zebra", 1, 1.0f); });
    Make("animal", L"goat", [](GameObject& o) { Animal(o, "goat", 0, 1.0f); });
    Make("animal", L"grumpy goat", [](GameObject& o) { Animal(o, "goat", 1, 0.2f); });

    HappyVisitors visitors;
    visitors.InitParameters();
    visitors.m_value = 20;
    EXPECT_FALSE(visitors.IsFullfilled());
    EXPECT_EQ(visitors.GetValueText(), L"7/20");
    // The same seven happy visitors are now measured against 0.
    visitors.m_value = 0;
    EXPECT_TRUE(visitors.IsFullfilled()) << "value 0 is reached at once";

    HappySpecies species;
    species.InitParameters();
    // A kind counts only if none of its animals is unhappy. Lions and zebras pass, which makes 2;
    // the goats have one animal at 1.0 and one at 0.2 and drop out as a whole.
    species.m_value = 2;
    EXPECT_TRUE(species.IsFullfilled()) << "lions and zebras; one grumpy goat removes the goats";
    EXPECT_EQ(species.GetValueText(), L"2/2");

    struct Case
    {
        std::string kind;
        std::string sex;
        std::wstring count;
    };
    // The text is the count over the target, and the target stays at the 1 that InitParameters
    // leaves, so 3/1 is a fulfilled objective. An empty kind spans all kinds: the happy males are
    // the lion and the zebra, 2/1, because the male goat is unhappy. A sex word that is not known
    // filters nothing, so it gives the same 3/1 as an empty one.
    const Case cases[] = {
        {"lion", "", L"3/1"},        {"lion", "male", L"1/1"}, {"lion", "female", L"1/1"},
        {"lion", "neutral", L"1/1"}, {"", "male", L"2/1"},     {"lion", "unknown", L"3/1"},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.kind + "/" + entry.sex);
        HappyAnimals animals;
        animals.InitParameters();
        animals.m_objectKind = entry.kind;
        animals.m_sex = entry.sex;
        EXPECT_TRUE(animals.IsFullfilled());
        EXPECT_EQ(animals.GetValueText(), entry.count);
    }

    GameObjectPtr lion;
    for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetFlaggedObjects(ANIMAL))
    {
        // The lioness and the cub are of kind lion too, so only the name picks out one particular
        // animal.
        if (object->GetName() == L"lion")
        {
            lion = object;
        }
    }
    // Stops the test here if no lion was found, before the pointer is passed on and dereferenced
    // below.
    ASSERT_TRUE(lion);
    // The same lion is counted three times in all, and each call adds one; the statistic does not
    // drop an animal it has already seen.
    STATISTIC()->CountBirth(lion);
    STATISTIC()->CountBirth(lion);
    // The foal is created but never passed to CountBirth. Its line below stays at 0/3, so a new
    // animal in the park is not a birth by itself.
    Make("animal", L"zebra foal", [](GameObject& o) { Animal(o, "zebra", 1, 1.0f); });
    STATISTIC()->CountBirth(GAMEOBJECTMANAGER()->ObjectOrNull(lion->GetId()));
    // Both "all" and an empty kind give the total over all kinds. That total equals the lion's 3
    // because no other kind had a birth counted.
    for (const auto& [kind, count] :
         {std::pair<std::string, std::wstring>{"all", L"3/3"}, {"", L"3/3"}, {"lion", L"3/3"}, {"zebra", L"0/3"}})
    {
        Births births;
        births.InitParameters();
        births.m_objectKind = kind;
        births.m_value = 3;
        // The check runs before the text is read, the same order as in the blocks above. Its
        // result is dropped, since the text already shows count and target.
        births.IsFullfilled();
        EXPECT_EQ(births.GetValueText(), count) << kind;
    }
}

TEST_F(HappyAndStaffObjectives, HappyTextsAndIcons)
{
    HappyVisitors visitors;
    visitors.InitParameters();
    visitors.SetText(L"happy");
    // InitParameters leaves the value at 1, and the loaded text closes the sentence.
    EXPECT_EQ(visitors.GetText(), L"Make 1 happy");
    visitors.m_value = 5;
    // An attractiveness other than the default puts its own words between the number and the text:
    // value 5 and attractiveness 3 give "5 3 stars all".
    visitors.m_attractiveness = 3;
    EXPECT_EQ(visitors.GetText(), L"Make 5 3 stars all happy");

    HappyAnimals animals;
    animals.InitParameters();
    animals.SetText(L"happy");
    // The noun is singular for 0 as well as for 1 and takes its plural from 2 on.
    for (const auto& [value, text] : {std::pair<std::uint32_t, std::wstring>{0, L"Make 0 animalhappy"},
                                      {1, L"Make 1 animalhappy"},
                                      {2, L"Make 2 animalshappy"}})
    {
        animals.m_value = value;
        EXPECT_EQ(animals.GetText(), text);
    }
    // A set kind replaces the general noun; it is shown with a capital letter and gets the plural
    // form for the value 2.
    animals.m_objectKind = "lion";
    animals.m_value = 2;
    EXPECT_EQ(animals.GetText(), L"Make 2 Lionshappy");
    animals.m_sex = "male";
    std::wstring name;
    std::wstring folder;
    // The icon name is the kind followed by the sex, lion and male, while the folder is made from
    // the kind alone.
    EXPECT_TRUE(animals.GetIcon(name, folder));
    EXPECT_EQ(name, L"lionmale");
    EXPECT_EQ(folder, L"animal\\lion");
    Births births;
    births.InitParameters();
    births.m_objectKind = "lion";
    // Births use the kind followed by "baby" for the icon, whatever the sex. The folder variable
    // still gets passed, but only the name is compared.
    EXPECT_TRUE(births.GetIcon(name, folder));
    EXPECT_EQ(name, L"lionbaby");

    // These are the values as an editor would hold them, in text form. The attractiveness "0" and
    // the empty sex both mean no restriction and are shown as "All"; a kind is shown as its
    // display name.
    ObjectiveParameterEntries entries;
    entries["attractiveness"].valueText = L"0";
    entries["objectkind"].valueText = L"lion";
    entries["sex"].valueText = L"";
    std::wstring text;
    visitors.GetParameterText(text, "attractiveness", entries);
    EXPECT_EQ(text, L"All");
    // The same string is passed to each call and must hold only the new text afterwards, so
    // GetParameterText replaces what was in it and does not append.
    animals.GetParameterText(text, "objectkind", entries);
    EXPECT_EQ(text, L"Lion");
    animals.GetParameterText(text, "sex", entries);
    EXPECT_EQ(text, L"All");
    const ObjectiveParameter* attractiveness = visitors.FindParameter("attractiveness");
    // FindParameter returns a pointer, so it is checked before maxInteger is read through it.
    ASSERT_TRUE(attractiveness);
    EXPECT_EQ(attractiveness->maxInteger, 6);
}

TEST_F(HappyAndStaffObjectives, StaffEmployed)
{
    StaffEmployed staff;
    staff.InitParameters();
    staff.m_objectName = L"keeper";
    staff.m_value = 2;
    Make("staff", L"keeper");
    // This keeper is held on to so that its active flag can be switched off after the first check.
    const GameObjectPtr second = Make("staff", L"keeper");
    Make("staff", L"gardener");
    // The two keepers reach the target of 2. The gardener has another name and is not needed for
    // it.
    EXPECT_TRUE(staff.IsFullfilled());
    *second->BoolAt(ACTIVE) = false;
    // One active keeper is left, which is short of 2.
    EXPECT_FALSE(staff.IsFullfilled());
    // With the name cleared the first keeper and the gardener count, again 2; the inactive keeper
    // stays out.
    staff.m_objectName.clear();
    EXPECT_TRUE(staff.IsFullfilled()) << "without a name every active staff member counts";

    staff.SetText(L"staff");
    staff.m_objectName = L"keeper";
    staff.m_value = 1;
    // The text is built from the object name and the value, and the word set above does not show
    // up in it. The name gets a capital letter, and a plural from 2 on.
    EXPECT_EQ(staff.GetText(), L"Keeper x 1");
    staff.m_value = 2;
    EXPECT_EQ(staff.GetText(), L"Keepers x 2");
}

TEST_F(HappyAndStaffObjectives, SkillIsSet)
{
    // The objective asks that an object marked "vet" has the skill "feeding" switched on. The
    // folder key is present but empty.
    const std::unique_ptr<Objective> loaded =
        Load("<type.st>skillisset</type.st><text.st>skill</text.st><name.st>feeding</name.st><value.b>1</value.b>"
             "<objectmarker.st>vet</objectmarker.st><objectfolder.st></objectfolder.st>");
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(loaded->IsFullfilled()) << "no marked object";
    // Skill names and states are paired by position: cleaning is on, the first feeding is off, and
    // the second feeding at position 2 has no partner in the list of two states.
    Make("staff", L"shortlists",
         [](GameObject& o)
         {
             o.AddWString("objectmarker", L"vet");
             o.AddStringList("skilllist", {"cleaning", "feeding", "feeding"});
             o.AddBoolList("skillactivelist", {true, false});
         });
    EXPECT_FALSE(loaded->IsFullfilled()) << "the third entry has no state: it does not match";
    // This second marked object has feeding off at position 0 and on at position 1. The object
    // made before it still does not match, so one matching object is enough.
    Make("staff", L"twice",
         [](GameObject& o)
         {
             o.AddWString("objectmarker", L"vet");
             o.AddWString("objectname", L"Doc");
             o.AddStringList("skilllist", {"feeding", "feeding"});
             o.AddBoolList("skillactivelist", {false, true});
         });
    EXPECT_TRUE(loaded->IsFullfilled()) << "either entry of a skill listed twice";
    EXPECT_FALSE(loaded->GetText().empty());

    // The editor makes it unloaded: it wants the skill switched off.
    std::unique_ptr<Objective> unloaded(QuestFactory::CreateObjectiveByCode(SkillIsSet::kKeywordCode));
    ASSERT_TRUE(unloaded);
    EXPECT_FALSE(static_cast<SkillIsSet*>(unloaded.get())->c_sValue);
    // Without value.b the load gives no objective at all and writes one line to the console.
    EXPECT_FALSE(Load("<type.st>skillisset</type.st><name.st>feeding</name.st>"));
    EXPECT_EQ(CountConsole(L"Could not load c_sValue parameter"), 1);
}

TEST_F(HappyAndStaffObjectives, EveryClassReloadsAsSaved)
{
    // The end of the test picks entries by position: 3 is satisfactionreached, 6 is
    // plantneedsatisfaction and 12 is skillisset. A new entry belongs at the end, or those numbers
    // and the casts that rely on them must move along.
    const std::string elements[] = {
        "<type.st>amountreached</type.st><text.st>count</text.st><value.ul>7</value.ul><specialtype.st>plant</"
        "specialtype.st>"
        "<objectkind.st>palm</objectkind.st><negation.b>1</negation.b><nonactive.b>1</nonactive.b>",
        "<type.st>visitors</type.st><value.ul>12</value.ul><specialtype.st>visitor</specialtype.st>",
        "<type.st>animals</type.st><value.ul>3</value.ul><specialtype.st>animal</specialtype.st>"
        "<objectkind.st>lion</objectkind.st><sex.st>female</sex.st>",
        "<type.st>satisfactionreached</type.st><value.f>0.6</value.f><specialtype.st>animal</specialtype.st>"
        "<objectkind.st>lion</objectkind.st><objectname.st>leo</objectname.st><negation.b>1</negation.b>"
        "<objectmarker.st>vip</objectmarker.st><objectfolder.st>animal</objectfolder.st>",
        "<type.st>visitorneedsatisfaction</type.st><need.st>eat</need.st><value.f>0.4</value.f>",
        "<type.st>animalneedsatisfaction</type.st><need.st>ground</need.st><value.f>0.3</value.f>"
        "<objectkind.st>lion</objectkind.st>",
        "<type.st>plantneedsatisfaction</type.st><need.st>irrigation</need.st><value.f>0.2</value.f>"
        "<objectkind.st>palm</objectkind.st>",
        "<type.st>happyvisitors</type.st><value.ul>9</value.ul><attractiveness.ul>2</attractiveness.ul>",
        "<type.st>happyspecies</type.st><value.ul>4</value.ul><attractiveness.ul>1</attractiveness.ul>",
        "<type.st>happyanimals</type.st><value.ul>5</value.ul><objectkind.st>lion</objectkind.st><sex.st>male</sex.st>",
        "<type.st>births</type.st><value.ul>6</value.ul><objectkind.st>zebra</objectkind.st>",
        "<type.st>staffemployed</type.st><value.us>3</value.us><objectname.st>keeper</objectname.st>"
        "<objectfolder.st>staff</objectfolder.st>",
        "<type.st>skillisset</type.st><name.st>feeding</name.st><value.b>1</value.b>"
        "<objectmarker.st>vet</objectmarker.st><objectfolder.st>staff</objectfolder.st>",
    };
    for (const std::string& element : elements)
    {
        SCOPED_TRACE(element);
        // Each element goes through both forms of saving, the definition and the running state,
        // and is loaded afresh for each.
        for (const bool definition : {true, false})
        {
            const std::unique_ptr<Objective> first = Load(element, definition);
            ASSERT_TRUE(first);
            // The flag is set before saving so that the state form has something to keep and the
            // definition form something to leave out.
            first->SetFullfilled(true);
            const std::unique_ptr<Objective> second = RoundTrip(*first, definition);
            ASSERT_TRUE(second) << (definition ? "definition" : "state");
            EXPECT_EQ(second->GetEffectiveKeywordCode(), first->GetEffectiveKeywordCode());
            EXPECT_EQ(second->GetText(), first->GetText());
            for (const auto& [name, parameter] : first->GetParameters())
            {
                if (definition && name == "fullfilled")
                {
                    continue; // a definition holds no state
                }
                EXPECT_EQ(second->FindParameter(name)->FormatValue(), parameter.FormatValue()) << name;
            }
            if (!definition)
            {
                EXPECT_TRUE(second->IsShownFullfilled()) << "the state keeps the fulfilled flag";
            }
        }
    }
    // The classes that read their keys themselves keep them too.
    const std::unique_ptr<Objective> satisfaction = Load(elements[3]);
    const std::unique_ptr<Objective> copy = RoundTrip(*satisfaction, true);
    ASSERT_TRUE(copy);
    const auto* a = static_cast<SatisfactionReached*>(satisfaction.get());
    const auto* b = static_cast<SatisfactionReached*>(copy.get());
    // The members are compared directly, because the loop above sees only what the class lists
    // among its parameters.
    EXPECT_EQ(b->m_value, a->m_value);
    EXPECT_EQ(b->m_specialType, a->m_specialType);
    EXPECT_EQ(b->m_objectKind, a->m_objectKind);
    EXPECT_EQ(b->m_objectName, a->m_objectName);
    // The element holds no key for this member, so the reloaded objective has to arrive at the
    // same value by itself.
    EXPECT_EQ(b->m_objectNameGiven, a->m_objectNameGiven);
    EXPECT_EQ(b->m_negation, a->m_negation);
    EXPECT_EQ(b->m_objectMarker, a->m_objectMarker);
    EXPECT_EQ(b->m_objectFolder, a->m_objectFolder);
    const std::unique_ptr<Objective> plant = Load(elements[6]);
    // The plant objective is taken through the state form, while the other two here use the
    // definition form.
    const std::unique_ptr<Objective> plantCopy = RoundTrip(*plant, false);
    ASSERT_TRUE(plantCopy);
    EXPECT_EQ(static_cast<PlantNeedSatisfaction*>(plantCopy.get())->m_need, "irrigation");
    // The comparison is exact, so the value has to survive the save without any rounding loss as a
    // float.
    EXPECT_EQ(static_cast<PlantNeedSatisfaction*>(plantCopy.get())->m_value, 0.2f);
    EXPECT_EQ(static_cast<PlantNeedSatisfaction*>(plantCopy.get())->m_objectKind, "palm");
    const std::unique_ptr<Objective> skill = Load(elements[12]);
    const std::unique_ptr<Objective> skillCopy = RoundTrip(*skill, true);
    ASSERT_TRUE(skillCopy);
    EXPECT_EQ(static_cast<SkillIsSet*>(skillCopy.get())->c_sName, "feeding");
    EXPECT_TRUE(static_cast<SkillIsSet*>(skillCopy.get())->c_sValue);
    EXPECT_EQ(static_cast<SkillIsSet*>(skillCopy.get())->m_objectMarker, L"vet");
}
} // namespace
