// How content a staff member is with its work, how its problems reach the player (one indication
// over its head, or the panel's lines up to the count asked for), and the tools put into its grips.
#include "ActorFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/graphic/focus/IndicationSystem.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "game/ai/StaffAIController.h"
#include "game/economy/Inventory.h"
#include "game/services/MessageSystem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{
// A staff kind whose problems the test names: each (label, job) in order, as the kinds' rules
// find them, through the shared frame.
class ProblemStaffController : public StaffAIController
{
public:
    // Runs the sequence clear, report, happy. A maximum of 0 is the indicator over the head; a
    // positive one is the number of panel lines wanted.
    void UpdateStatusMessages(const GameObjectPtr& object, std::int32_t maximum) override
    {
        // Clearing comes first because the calls below add to what is there: without it a second
        // request would show the lines of the first one as well, and an old indication would
        // outlive its problem.
        ClearStaffStatus(object, maximum);
        // Lives outside the loop and is handed to each report, so that the reports together can
        // tell when the maximum is reached.
        std::int32_t count = 0;
        for (const auto& [label, job] : problems)
        {
            // True means that nothing more is to be reported. With a maximum of 2 and two problems
            // the second report already ends the update, so the happy line below is not reached;
            // with a maximum of 4 the loop runs out and happy follows.
            if (ReportStaffProblem(object, label, job, maximum, count))
            {
                return;
            }
        }
        PostStaffHappy(object, maximum);
    }
    using StaffAIController::EquipStaffTools;

    // Replaced by the tests between updates. The order matters: the first entry wins the indicator
    // and the first panel line. The object may be null.
    std::vector<std::pair<std::string, GameObjectPtr>> problems;
};

// Gives each test a controller with scripted problems and an indication system that knows the
// labels used here. The helpers read back the two outputs, the local message list and the
// indication variable, so a test can check that one mode leaves the other's output alone.
class StaffStatusTest : public ActorFixture<ProblemStaffController>
{
protected:
    void SetUp() override
    {
        ActorFixture::SetUp();
        // A new system for each test, so no entry or shown indication is carried over from the
        // test before.
        GRAPHICSYSTEM()->indications = std::make_unique<IndicationSystem>();
        for (const wchar_t* label : {L"blockedanimal", L"blockedfeeder", L"emptyfish"})
        {
            GRAPHICSYSTEM()->indications->AddIndicationEntry(label, true);
        }
    }

    // An actor flagged as staff. Ids must differ within a test, since messages and inventory are
    // looked up by id.
    GameObjectPtr Staff(std::uint32_t id)
    {
        // The schema gives actors the indication and attachment variables.
        GameObjectPtr staff = Actor(id, 2);
        staff->AddBool("staff", true);
        return staff;
    }
    // The name stored here is what a panel line should carry as its parameter, for example
    // "Feeder".
    GameObjectPtr Named(std::uint32_t id, const wchar_t* name)
    {
        GameObjectPtr object = MakeObject(id);
        object->AddWString("objectname", name);
        return object;
    }

    // The part of a local message the tests compare. Label and parameters must both match, and a
    // parameter list of one empty string differs from an empty list.
    struct Line
    {
        std::wstring label;
        std::vector<std::wstring> parameters;
        bool operator==(const Line&) const = default;
    };
    // Copies the member's messages in list order. A member without a message list gives an empty
    // vector, so "never had one" and "has an empty one" look the same to the tests.
    static std::vector<Line> Lines(const GameObjectPtr& staff)
    {
        std::vector<Line> out;
        if (const MessageSystem::ObjectMessageList* list = MESSAGESYSTEM()->GetObjectMessageList(staff->GetId()))
        {
            for (const MessageSystem::tMessageLocal& message : *list)
            {
                out.push_back({message.label, message.parameters});
            }
        }
        return out;
    }
    // The label of the indication over the head, empty when none is shown. The variable must
    // exist, as the result of the lookup is dereferenced unchecked.
    static std::wstring Shown(const GameObjectPtr& staff) { return *staff->WStringAt(INDICATIONOBJECTVISUALISATION); }
};

// From a work need of 0.5 upwards the member is fully satisfied; below that it loses half of what
// is missing. For 0.4 that is 1 - (0.5 - 0.4) / 2 = 0.95, and for 0.0 it is 1 - 0.25 = 0.75, the
// lowest value in the table.
TEST_F(StaffStatusTest, SatisfactionFollowsTheWorkNeedUpToHalfSatisfied)
{
    struct Case
    {
        std::optional<float> work;
        float satisfaction;
    };
    const Case cases[] = {
        {1.0f, 1.0f},  {0.51f, 1.0f}, {0.5f, 1.0f},
        {0.4f, 0.95f}, {0.0f, 0.75f}, {std::nullopt, 0.75f}, // no work need: no work at all
    };
    std::uint32_t id = 1;
    for (const Case& c : cases)
    {
        GameObjectPtr staff = Staff(id++);
        // Differs from each expected result, so an update that writes nothing fails the case.
        staff->AddFloat("satisfaction", 0.1f);
        // Without a value the variable is not added at all, which is another path than a need of
        // 0.0 although both must end at 0.75.
        if (c.work)
        {
            staff->AddFloat("satwork", *c.work);
        }
        controller.UpdateSatisfaction(staff);
        EXPECT_FLOAT_EQ(*staff->FloatAt(SATISFACTION), c.satisfaction) << (c.work ? *c.work : -1.0f);
    }
    // Without SATISFACTION nothing is written or made.
    GameObjectPtr plain = Staff(id);
    plain->AddFloat("satwork", 0.0f);
    controller.UpdateSatisfaction(plain);
    EXPECT_FALSE(plain->HasFloat(SATISFACTION));
}

TEST_F(StaffStatusTest, TheIndicatorShowsOnlyTheFirstProblemAndPostsNothing)
{
    GameObjectPtr staff = Staff(1);
    const GameObjectPtr feeder = Named(40, L"Feeder");
    const GameObjectPtr lion = Named(41, L"Leo");
    controller.problems = {{"blockedfeeder", feeder}, {"blockedanimal", lion}};
    // Repeated, because the indicator must stay on the first problem and not move on to the lion
    // with the next update.
    for (int update = 0; update < 3; ++update)
    {
        controller.UpdateStatusMessages(staff, 0);
        EXPECT_EQ(Shown(staff), L"blockedfeeder");
    }
    EXPECT_TRUE(Lines(staff).empty()) << "the indicator mode leaves the local messages alone";

    // A later problem replaces it; without problems the indication goes.
    controller.problems = {{"blockedanimal", lion}};
    controller.UpdateStatusMessages(staff, 0);
    EXPECT_EQ(Shown(staff), L"blockedanimal");
    controller.problems.clear();
    // With the list empty the loop reports nothing, so clearing the status and the happy step have
    // to leave the indication blank without posting a line.
    controller.UpdateStatusMessages(staff, 0);
    EXPECT_EQ(Shown(staff), L"");
    EXPECT_TRUE(Lines(staff).empty());
}

TEST_F(StaffStatusTest, ThePanelListsProblemsUpToTheCountThenHappy)
{
    GameObjectPtr staff = Staff(7);
    const GameObjectPtr feeder = Named(40, L"Feeder");
    const GameObjectPtr lion = Named(41, L"Leo");
    // The job's name is the only parameter: the labels' texts have one place for it.
    const Line feederLine{L"blockedfeeder", {L"Feeder"}};
    const Line lionLine{L"blockedanimal", {L"Leo"}};
    const Line happy{L"happy", {}};
    struct Case
    {
        const char* what;
        std::vector<std::pair<std::string, GameObjectPtr>> problems;
        std::int32_t maximum;
        std::vector<Line> lines;
    };
    const std::vector<Case> cases = {
        {"room for all: the problems, then happy",
         {{"blockedfeeder", feeder}, {"blockedanimal", lion}},
         4,
         {feederLine, lionLine, happy}},
        {"maximum 1: the first problem only, no happy",
         {{"blockedfeeder", feeder}, {"blockedanimal", lion}},
         1,
         {feederLine}},
        {"the count reached with the last problem: no happy",
         {{"blockedfeeder", feeder}, {"blockedanimal", lion}},
         2,
         {feederLine, lionLine}},
        {"nothing wrong", {}, 4, {happy}},
        {"a problem without a job object names nobody",
         {{"blockedanimal", GameObjectPtr()}},
         4,
         {{L"blockedanimal", {L""}}, happy}},
    };
    // The cases share one member on purpose: each starts with the lines of the case before, so
    // leftovers would show up as extra lines.
    for (const Case& c : cases)
    {
        controller.problems = c.problems;
        controller.UpdateStatusMessages(staff, c.maximum);
        EXPECT_EQ(Lines(staff), c.lines) << c.what; // each request replaces the earlier lines
        // The counterpart of the indicator test: listing problems in the panel must not put one
        // over the head.
        EXPECT_EQ(Shown(staff), L"") << c.what;
    }
}

TEST_F(StaffStatusTest, TheBaseStaffMemberIsAlwaysHappy)
{
    // The base class itself, without the scripted override. The label set below stands for a
    // leftover indication, which a request with maximum 0 has to take away.
    StaffAIController plain;
    GameObjectPtr staff = Staff(1);
    *staff->WStringAt(INDICATIONOBJECTVISUALISATION) = L"blockedfeeder";
    plain.UpdateStatusMessages(staff, 0);
    EXPECT_EQ(Shown(staff), L"");
    EXPECT_TRUE(Lines(staff).empty());
    // The same member asked in panel mode now gets exactly one line, happy, without parameters.
    plain.UpdateStatusMessages(staff, 4);
    EXPECT_EQ(Lines(staff), (std::vector<Line>{{L"happy", {}}}));
}

// Adds an inventory and two grips to the staff member. An item can be held, meaning its id is in
// the inventory list, or also equipped, meaning it sits in a grip; the tests check the two apart.
class StaffToolsTest : public StaffStatusTest
{
protected:
    GameObjectPtr Worker(std::uint32_t id)
    {
        GameObjectPtr staff = Staff(id);
        // Starts empty. The tests either fill it through Held or leave it empty to trigger the
        // default inventory.
        staff->AddULongList("inventorylist", {});
        staff->AddStringList("slotlist", {"leftgrip", "rightgrip"});
        return staff;
    }
    // An item of the folder for the slot, held by the staff member.
    std::uint32_t Held(const GameObjectPtr& staff, std::uint32_t id, const wchar_t* name, const char* slot,
                       const wchar_t* folder = L"item")
    {
        GameObjectPtr item;
        GAMEOBJECTMANAGER()->CreateObject(item, name, folder, id);
        // The item starts without a parent and inactive, so it is held but in no grip. The slot
        // list and node name below say where it may be attached.
        item->AddULong("parentid", 0);
        item->AddBool("active", false);
        item->AddStringList("parentslotlist", {slot});
        item->AddString("parentnodename", "hand");
        // Written straight into the list, so holding the item does not equip it; only the call
        // under test may do that.
        staff->ULongListAt(INVENTORYLIST)->push_back(id);
        return id;
    }
    // Returns the id of the item in the slot, or 0 when the grip is empty.
    static std::uint32_t InGrip(const GameObjectPtr& staff, const char* slot)
    {
        return OBJECTSUBORDINATOR()->FindChildInSlot(staff->GetId(), slot);
    }
};

TEST_F(StaffToolsTest, TheJobsItemsGoIntoTheGripsAndAnEmptyNameEmptiesOne)
{
    GameObjectPtr staff = Worker(1);
    const std::uint32_t rucksack = Held(staff, 50, L"rucksack_shit", "leftgrip");
    const std::uint32_t vacuum = Held(staff, 51, L"vacuum", "rightgrip");
    // Shares the right grip with the vacuum, so taking the bottle later forces the vacuum out.
    const std::uint32_t bottle = Held(staff, 52, L"milkbottle", "rightgrip");

    // The first name is for the left grip, the second for the right one; the last argument goes
    // into the log line when an item is missing.
    ProblemStaffController::EquipStaffTools(staff, "rucksack_shit", "vacuum", "KeeperAI");
    EXPECT_EQ(InGrip(staff, "leftgrip"), rucksack);
    EXPECT_EQ(InGrip(staff, "rightgrip"), vacuum);
    EXPECT_TRUE(Inventory::IsItemEquipped(1, rucksack, 0));

    // Again with the same items: nothing changes.
    ProblemStaffController::EquipStaffTools(staff, "rucksack_shit", "vacuum", "KeeperAI");
    // Comparing the whole list also catches an item equipped twice, and it fixes the order: left
    // grip, then right.
    EXPECT_EQ(Inventory::GetEquippedItems(1, 0), (std::vector<std::uint32_t>{rucksack, vacuum}));

    // Another job: the left grip emptied, the right one takes the bottle.
    ProblemStaffController::EquipStaffTools(staff, "", "milkbottle", "KeeperAI");
    EXPECT_EQ(InGrip(staff, "leftgrip"), 0u);
    EXPECT_EQ(InGrip(staff, "rightgrip"), bottle);
    EXPECT_FALSE(Inventory::IsItemEquipped(1, rucksack, 0));
    EXPECT_EQ(Inventory::GetItems(1).size(), 3u) << "taken off, still held";

    // Both grips emptied.
    ProblemStaffController::EquipStaffTools(staff, "", "", "KeeperAI");
    EXPECT_TRUE(Inventory::GetEquippedItems(1, 0).empty());
    // An empty name asks for an empty grip and is no missing item, so none of the calls above may
    // log.
    EXPECT_EQ(Count(console, L"could not equip"), 0);
}

TEST_F(StaffToolsTest, AMemberHoldingNothingGetsItsDefaultInventoryFirst)
{
    // The files must be written before the store starts, as the item's slot and node come from
    // them here and not from Held.
    WriteData("datatypes.ini", "parentnodename = string\nparentslotlist = string_vector\n");
    WriteData("item/vacuum.ini", "parentnodename = hand\nparentslotlist = rightgrip\n");
    StartStore();
    GameObjectPtr staff = Worker(1);
    staff->AddBool("inventory", true);
    // The folder and name of the item, joined by a backslash, matching item/vacuum.ini above.
    staff->AddStringList("defaultinventorylist", {"item\\vacuum"});

    ProblemStaffController::EquipStaffTools(staff, "", "vacuum", "KeeperAI");
    // One item was made out of an empty list, and the same call then found it and put it into the
    // grip.
    ASSERT_EQ(Inventory::GetItems(1).size(), 1u);
    const std::uint32_t vacuum = Inventory::GetItems(1).front();
    EXPECT_EQ(InGrip(staff, "rightgrip"), vacuum);
    EXPECT_EQ(Count(console, L"could not equip"), 0);

    // Once it holds something no second set is made, even when the tool is missing.
    ProblemStaffController::EquipStaffTools(staff, "rucksack_milk", "vacuum", "KeeperAI");
    // Still the one vacuum: a default set is made for an empty inventory, not for a missing tool.
    // Making one here would add another vacuum with each such call.
    EXPECT_EQ(Inventory::GetItems(1).size(), 1u);
    EXPECT_EQ(Count(console, L"KeeperAI: could not equip item (rucksack_milk), item is not in inventory"), 1);
}

TEST_F(StaffToolsTest, AMissingItemIsLoggedWithTheKindsNameAndTheJobGoesOn)
{
    const char* const kinds[] = {"CleanerAI", "GardenerAI", "KeeperAI", "MechanicAI", "VeterinaryAI"};
    std::uint32_t id = 1;
    for (const char* kind : kinds)
    {
        // Emptied for each kind, so the counts below belong to this kind alone.
        console.clear();
        GameObjectPtr staff = Worker(id);
        // Worker ids run from 1 to 5 and the items use 101 to 105 and 201 to 205, so no id is used
        // twice.
        const std::uint32_t vacuum = Held(staff, 100 + id, L"vacuum", "rightgrip");
        // An item of that name in another folder is not the tool.
        Held(staff, 200 + id, L"rucksack_shit", "leftgrip", L"user");

        ProblemStaffController::EquipStaffTools(staff, "rucksack_shit", "vacuum", kind);
        const std::wstring wideKind(kind, kind + std::char_traits<char>::length(kind));
        EXPECT_EQ(Count(console, wideKind + L": could not equip item (rucksack_shit), item is not in inventory"), 1)
            << kind;
        // The total is checked as well, so neither the vacuum nor the item from the wrong folder
        // may add a line of its own.
        EXPECT_EQ(console.size(), 1u) << kind;
        // The left tool failed first, yet the right one was still put in: a missing tool does not
        // end the call.
        EXPECT_EQ(InGrip(staff, "rightgrip"), vacuum) << kind;
        ++id;
    }
}
} // namespace
