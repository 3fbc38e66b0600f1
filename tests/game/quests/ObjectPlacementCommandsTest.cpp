// The commands that relink addressed objects, bring them into the current location and give a
// disease to an animal of a kind; what their saves keep.
#include "ItemQuestFixture.h"

#include "MinimalApplication.h"

#include "base/Application/BaseApplication.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/quest/Command.h"
#include "base/utils/MTRand.h"
#include "game/quests/ObjectPlacementCommands.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
// Adds one reader of link lists to the item quest fixture. The tests build their objects by hand,
// run a command made from quest text, and then read the objects' variables directly.
class ObjectPlacementCommandsTest : public ItemQuestFixture
{
protected:
    // Returns a copy, so the result stays valid while later commands change the links. An object
    // without the variable gives an empty list, which lets the tests compare "never linked" and
    // "unlinked" the same way.
    static std::vector<std::uint32_t> Links(const GameObjectPtr& object)
    {
        const std::vector<std::uint32_t>* links = FindValue<VariableMap::ULongList>(*object, LINKEDOBJECTS);
        return links ? *links : std::vector<std::uint32_t>{};
    }
};

// Each case starts from the same links, runs one command, and compares the whole link list of each
// crate. A link added beside the old one fails just as a missing one does.
TEST_F(ObjectPlacementCommandsTest, LinkRelinksTheTargetsToTheInteractor)
{
    // The three crates share name and folder, so one address matches them all and objectnumber has
    // something to narrow down.
    GameObjectPtr crates[3];
    for (GameObjectPtr& crate : crates)
    {
        crate = Bare(L"crate", L"test");
    }
    const GameObjectPtr old = Bare(L"post", L"test");
    const GameObjectPtr named = Bare(L"trough", L"yard");
    // The marked bin shares only its folder with the trough. The case that gives both the name and
    // the marker can therefore tell which of the two decided.
    const GameObjectPtr marked = Bare(L"bin", L"yard");
    SetMarker(marked, L"feed");
    // Brings the objects back to the start: crates linked to the post, nothing linked to the
    // trough or the bin. The cases share these objects, so without it the links made by one case
    // would be counted in the next.
    const auto reset = [&]
    {
        for (const GameObjectPtr& crate : crates)
        {
            // Unlinking comes before linking, or a crate would keep the previous case's interactor
            // beside the post.
            UnlinkAllById(crate->GetId());
            LinkObjects(crate->GetId(), old->GetId());
        }
        UnlinkAllById(named->GetId());
        UnlinkAllById(marked->GetId());
    };
    const std::string crateAddress =
        "<type.st>objectlink</type.st><objectname.st>crate</objectname.st><objectfolder.st>test</objectfolder.st>";
    const struct
    {
        std::string element;
        // Points at one of the local pointers above, which outlive the table.
        const GameObjectPtr* interactor; // null: the targets end unlinked
        std::size_t relinked;            // the first targets changed
    } cases[] = {
        {crateAddress + "<interactorname.st>trough</interactorname.st>", nullptr, 3}, // no folder: unlinked only
        {crateAddress + "<interactorname.st>trough</interactorname.st><interactorfolder.st>yard</interactorfolder.st>",
         &named, 3},
        {crateAddress + "<interactorname.st>trough</interactorname.st><interactormarker.st>feed</interactormarker.st>"
                        "<interactorfolder.st>yard</interactorfolder.st>",
         &marked, 3}, // the marker decides
        {crateAddress + "<objectnumber.ul>1</objectnumber.ul><interactorname.st>trough</interactorname.st>"
                        "<interactorfolder.st>yard</interactorfolder.st>",
         &named, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.element);
        reset();
        const auto command = MakeCommand(c.element);
        ASSERT_TRUE(command);
        EXPECT_TRUE(command->Execute());
        // The manager's order, not that of the array above, decides which crates count as the
        // first ones.
        const std::vector<std::uint32_t> order = ObjectsOf(L"crate", L"test");
        for (std::size_t i = 0; i < order.size(); ++i)
        {
            const GameObjectPtr crate = GAMEOBJECTMANAGER()->ObjectOrNull(order[i]);
            // A crate beyond the relinked count must still hold its link to the post. With
            // relinked 1, crate 0 expects the trough's id, while crates 1 and 2 expect the post's.
            std::vector<std::uint32_t> expected{old->GetId()};
            if (i < c.relinked)
            {
                expected =
                    c.interactor ? std::vector<std::uint32_t>{(*c.interactor)->GetId()} : std::vector<std::uint32_t>{};
            }
            EXPECT_EQ(Links(crate), expected) << i;
        }
        // Without an interactor there is no far end to look at. Otherwise its own list must hold
        // one entry for each relinked crate: 3 when all are addressed, 1 with objectnumber 1.
        if (c.interactor)
        {
            EXPECT_EQ(Links(*c.interactor).size(), c.relinked) << "linked both ways";
        }
    }
}

// The first crate starts with values that differ from each expected result, so a command that does
// nothing cannot pass.
TEST_F(ObjectPlacementCommandsTest, EnterLocationOutsideALocationStateEmptiesTheLocation)
{
    MinimalApplication application;
    // The application is a local object registered globally, and the last line of the test takes
    // it out again before it is destroyed.
    SetBaseApplication(&application);
    const GameObjectPtr crate = Bare(L"crate", L"test");
    crate->AddWString("applocation", L"meadow");
    crate->AddString("appstate", "ingame");
    crate->AddBool("applocationchange", true);
    crate->AddBool("active", false);
    // Has the same address as the first crate, so the command reaches both, but appstate and
    // applocationchange are not added to it. Its location must stay as it was.
    const GameObjectPtr partial = Bare(L"crate", L"test");
    partial->AddWString("applocation", L"meadow");
    const auto command = MakeCommand("<type.st>objectenterlocation</type.st><objectname.st>crate</objectname.st>"
                                     "<objectfolder.st>test</objectfolder.st>");
    ASSERT_TRUE(command);
    EXPECT_TRUE(command->Execute());
    EXPECT_EQ(*FindValue<VariableMap::WString>(*crate, APPLOCATION), L"");
    // Compared with what the application reports and not with a literal, so the test does not
    // depend on the name of the state.
    EXPECT_EQ(*FindValue<VariableMap::String>(*crate, APPSTATE), application.GetCurrentStateName());
    EXPECT_FALSE(*FindValue<VariableMap::Bool>(*crate, APPLOCATIONCHANGE));
    EXPECT_TRUE(crate->TestBool(ACTIVE)) << "activated";
    EXPECT_EQ(*FindValue<VariableMap::WString>(*partial, APPLOCATION), L"meadow") << "not all three variables";
    SetBaseApplication(nullptr);
}

// Runs the command 200 times on two eligible ponies and counts who falls ill. An inactive pony and
// an active lion stand beside them to catch a pick by kind or by activity alone.
TEST_F(ObjectPlacementCommandsTest, DiseaseFallsOnAnActiveAnimalOfTheKind)
{
    // Objects made by hand take the schema's variables first (ACTIVE false among them).
    const auto animal = [&](const char* kind, bool active, bool withDisease)
    {
        return Make("animal", L"pony",
                    [&](GameObject& o)
                    {
                        o.AddString("kind", kind);
                        *o.BoolAt(ACTIVE) = active;
                        // Adds the empty variable only when the object does not have it yet, since
                        // the schema may already have supplied it.
                        if (withDisease && !o.HasString(DISEASE))
                        {
                            o.AddString("disease", "");
                        }
                    });
    };
    // The first pony is not given a disease variable here and the second one is, so the command
    // has to manage with either start.
    const GameObjectPtr first = animal("pony", true, false);
    const GameObjectPtr second = animal("pony", true, true);
    const GameObjectPtr resting = animal("pony", false, false);
    // The lion is not looked at later. If it were ever picked, the ponies' total would fall short
    // of 200.
    animal("lion", true, false);
    const auto command =
        MakeCommand("<type.st>introducedisease</type.st><value.st>flu</value.st><objectkind.st>pony</objectkind.st>");
    ASSERT_TRUE(command);
    // A fixed seed makes the generator's sequence repeatable, so the counts below do not vary from
    // run to run.
    MTRAND()->Seed(17);
    std::map<std::uint32_t, int> picked;
    for (int i = 0; i < 200; ++i)
    {
        // Clears the two active ponies, or a disease from an earlier round would be counted again.
        // The resting pony is left out on purpose: had it ever caught the flu, it would keep it
        // and show up in its count.
        for (const GameObjectPtr& pony : {first, second})
        {
            if (std::string* disease = FindValue<VariableMap::String>(*pony, DISEASE))
            {
                disease->clear();
            }
        }
        EXPECT_TRUE(command->Execute());
        for (const GameObjectPtr& pony : {first, second, resting})
        {
            const std::string* disease = FindValue<VariableMap::String>(*pony, DISEASE);
            if (disease && *disease == "flu")
            {
                ++picked[pony->GetId()];
            }
        }
    }
    EXPECT_EQ(picked[first->GetId()] + picked[second->GetId()], 200) << "one animal each time";
    // An even choice gives about 100 each. The bound of 60 leaves room for chance but fails when
    // one pony is strongly favoured.
    EXPECT_GT(picked[first->GetId()], 60);
    EXPECT_GT(picked[second->GetId()], 60);
    // The map's index operator inserts 0 for an id that was never counted, so an absent entry
    // reads as no picks.
    EXPECT_EQ(picked[resting->GetId()], 0);

    // Finding no animal of the kind is not a failure: the command still reports success.
    const auto nobody = MakeCommand("<type.st>introducedisease</type.st><objectkind.st>zebra</objectkind.st>");
    ASSERT_TRUE(nobody);
    EXPECT_TRUE(nobody->Execute());
}

TEST_F(ObjectPlacementCommandsTest, LoadsAndSaves)
{
    // Emptied first so that the count covers the messages of this load alone.
    console.clear();
    EXPECT_EQ(MakeCommand("<type.st>introducedisease</type.st><value.st>flu</value.st>"), nullptr);
    EXPECT_EQ(CountConsole(L"Could not load objectkind"), 1);

    const auto disease = MakeCommand("<type.st>introducedisease</type.st><objectkind.st>pony</objectkind.st>");
    ASSERT_TRUE(disease);
    // The cast relies on the type element having chosen this class. The value key is optional and
    // reads "0" when left out, unlike objectkind above.
    EXPECT_EQ(static_cast<IntroduceDisease*>(disease.get())->m_value, "0");
    const auto diseaseAgain = SavedCommand(*disease);
    ASSERT_TRUE(diseaseAgain);
    EXPECT_EQ(static_cast<IntroduceDisease*>(diseaseAgain.get())->m_objectKind, "pony");

    // The marker, name and folder all have different values, so two keys swapped while saving or
    // loading would show.
    const auto link = MakeCommand("<type.st>objectlink</type.st><objectname.st>crate</objectname.st>"
                                  "<objectfolder.st>test</objectfolder.st><interactormarker.st>feed</"
                                  "interactormarker.st><interactorname.st>trough</interactorname.st>"
                                  "<interactorfolder.st>yard</interactorfolder.st>");
    ASSERT_TRUE(link);
    const auto linkAgain = SavedCommand(*link);
    ASSERT_TRUE(linkAgain);
    const auto* relinked = static_cast<ObjectLink*>(linkAgain.get());
    EXPECT_EQ(relinked->m_interactorMarker, L"feed");
    EXPECT_EQ(relinked->m_interactorName, L"trough");
    EXPECT_EQ(relinked->m_interactorFolder, L"yard");

    const auto enter = MakeCommand("<type.st>objectenterlocation</type.st><objectname.st>crate</objectname.st>"
                                   "<objectfolder.st>test</objectfolder.st><entrancemarker.st>north</"
                                   "entrancemarker.st>");
    ASSERT_TRUE(enter);
    const auto enterAgain = SavedCommand(*enter);
    ASSERT_TRUE(enterAgain);
    EXPECT_EQ(static_cast<ObjectEnterLocation*>(enterAgain.get())->m_entranceMarker, L"north");
}
} // namespace
