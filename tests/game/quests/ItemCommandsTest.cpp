// The item and achievement commands: giving items and animals to the avatar with the inventory's
// rules and the user's animal limit, equipping a carried item, unlocking and locking the reward of
// a type's achievement id; their loads, saves and bad counts.
#include "ItemQuestFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/quest/Command.h"
#include "game/economy/Inventory.h"
#include "game/economy/UserManager.h"
#include "game/quests/ItemCommands.h"
#include "game/quests/QuestObjectTypes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <typeinfo>

namespace
{
// Adds nothing to the fixture. It gives these tests a suite name of their own while they share the
// avatar, the console and the helpers of ItemQuestFixture.
class ItemCommandsTest : public ItemQuestFixture
{
};

// Builds the XML element of an itemgive command. The strings go in as they are, so they must not
// contain markup characters. The number may be negative or huge; the tests below use both.
std::string Give(const std::string& name, const std::string& folder, long long number)
{
    return "<type.st>itemgive</type.st><objectname.st>" + name + "</objectname.st><objectfolder.st>" + folder +
           "</objectfolder.st><objectnumber.l>" + std::to_string(number) + "</objectnumber.l>";
}

TEST_F(ItemCommandsTest, GiveFollowsTheInventoryRulesAndTheAnimalLimit)
{
    // The rows run in order on one avatar and build on each other: the second row leaves two
    // buckets, and the rows with 0 and -4 must still find exactly those two. An owned count of -1
    // is what a type without an owned actor gives, which differs from 0.
    const struct
    {
        std::string element;
        const wchar_t* name;
        const wchar_t* folder;
        std::uint32_t held;   // items of the type in the inventory afterwards
        std::int32_t owned;   // owned actors of the type afterwards
        std::size_t existing; // objects of the type in the manager afterwards
    } cases[] = {
        {Give("rake", "tool", 3), L"rake", L"tool", 1, -1, 1}, // unique: the two further copies go again
        {Give("bucket", "tool", 2), L"bucket", L"tool", 2, -1, 2},
        {Give("bucket", "tool", 0), L"bucket", L"tool", 2, -1, 2},
        {Give("bucket", "tool", -4), L"bucket", L"tool", 2, -1, 2},
        {Give("crown", "tool", 1), L"crown", L"tool", 0, -1, 0},       // above the avatar's level
        {Give("pony", "animal", 3), L"pony", L"animal", 0, 2, 2},      // the user takes two animals
        {Give("avatar", "avatar", 1), L"avatar", L"avatar", 0, -1, 1}, // only the avatar itself
        {Give("ghost", "tool", 1), L"ghost", L"tool", 0, -1, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.element);
        const auto command = MakeCommand(c.element);
        ASSERT_TRUE(command);
        // Execute reports success for every row, also where nothing could be given, such as the
        // unknown type. Only the counts and the console lines tell these cases apart.
        EXPECT_TRUE(command->Execute());
        EXPECT_EQ(Held(c.name, c.folder), c.held);
        EXPECT_EQ(Owned(c.name, c.folder), c.owned);
        // Looks for leftovers: of the three ponies asked for, two are owned and two exist, so the
        // one over the limit does not stay behind in the manager.
        EXPECT_EQ(ObjectsOf(c.name, c.folder).size(), c.existing);
    }
    // Each complaint appears exactly once over all the rows.
    EXPECT_EQ(CountConsole(L"itemgive: negative count -4 of bucket (tool) gives nothing"), 1);
    EXPECT_EQ(CountConsole(L"itemgive: there is no type ghost (tool)"), 1);
    // Goes through everything the rows above left in the inventory. Items given this way are held
    // but must not be active objects in the park.
    for (const std::uint32_t id : Inventory::GetItems(avatar->GetId()))
    {
        EXPECT_FALSE(GAMEOBJECTMANAGER()->ObjectOrNull(id)->TestBool(ACTIVE)) << "a possession only";
    }
}

TEST_F(ItemCommandsTest, HugeCountsAreCutToTheLimit)
{
    // The number still fits a signed 32-bit integer, so it is the limit that cuts it and not an
    // overflow while reading.
    const auto command = MakeCommand(Give("bucket", "tool", 2000000000));
    ASSERT_TRUE(command);
    EXPECT_TRUE(command->Execute());
    // The constant and the console text have to agree. The text spells the limit out as 1000, so a
    // change of the constant also needs a change of the line below.
    EXPECT_EQ(Held(L"bucket", L"tool"), kQuestObjectCountLimit);
    EXPECT_EQ(CountConsole(L"itemgive: 2000000000 objects of bucket (tool) cut to 1000"), 1);
}

TEST_F(ItemCommandsTest, EquipOnlyWhatIsCarried)
{
    const auto equip = MakeCommand(
        "<type.st>itemequip</type.st><objectname.st>bucket</objectname.st><objectfolder.st>tool</objectfolder.st>");
    ASSERT_TRUE(equip);
    // Nothing has put a bucket into the inventory yet. The command fails and must not equip
    // anything on the way.
    EXPECT_FALSE(equip->Execute());
    EXPECT_TRUE(Inventory::GetEquippedItems(avatar->GetId(), 0).empty());
    const GameObjectPtr bucket = Create(L"bucket", L"tool");
    // Creating the bucket does not make it a possession; it has to be added to the avatar's
    // inventory before the command can find it.
    ASSERT_TRUE(Inventory::AddItem(avatar->GetId(), bucket->GetId()));
    // The same command object is run again. It looks at the inventory each time it executes, so
    // the earlier failure leaves no trace.
    EXPECT_TRUE(equip->Execute());
    EXPECT_TRUE(Inventory::IsItemEquipped(avatar->GetId(), bucket->GetId(), 0));
    // An unknown type or no avatar: nothing to do, and no failure.
    const auto ghost = MakeCommand(
        "<type.st>itemequip</type.st><objectname.st>ghost</objectname.st><objectfolder.st>tool</objectfolder.st>");
    EXPECT_TRUE(ghost->Execute());
    // Comes last because everything before it needs the avatar.
    USERMANAGER()->SetAvatarId(0);
    EXPECT_TRUE(equip->Execute());
}

TEST_F(ItemCommandsTest, AchievementsUnlockAndLock)
{
    UserManager* users = USERMANAGER();
    // An id unlocked beforehand, 3, shows that unlocking and locking the rake's id leaves other
    // ids alone.
    users->AddUnlockedAchievement(3);
    // Only the name and the unlock flag vary; the folder is always "tool". The rake's type carries
    // the achievement id 7, as the sets below show.
    const auto achievement = [&](const char* name, bool unlock)
    {
        return MakeCommand(std::string("<type.st>unlockachievement</type.st><objectname.st>") + name +
                           "</objectname.st><objectfolder.st>tool</objectfolder.st><unlock.b>" + (unlock ? "1" : "0") +
                           "</unlock.b>");
    };
    EXPECT_TRUE(achievement("rake", false)->Execute()) << "locking an absent id";
    EXPECT_EQ(users->GetUnlockedAchievements(), (std::set<std::uint16_t>{3})) << "locking an absent id";
    EXPECT_TRUE(achievement("rake", true)->Execute());
    EXPECT_EQ(users->GetUnlockedAchievements(), (std::set<std::uint16_t>{3, 7}));
    // A type without an achievement id is no failure, yet the set must stay {3, 7}. An unknown
    // type does fail here, unlike with itemgive and itemequip.
    EXPECT_TRUE(achievement("bucket", true)->Execute()) << "a type without an id";
    EXPECT_FALSE(achievement("ghost", true)->Execute()) << "no such type";
    EXPECT_EQ(users->GetUnlockedAchievements(), (std::set<std::uint16_t>{3, 7}));
    EXPECT_TRUE(achievement("rake", false)->Execute());
    EXPECT_EQ(users->GetUnlockedAchievements(), (std::set<std::uint16_t>{3}));
}

TEST_F(ItemCommandsTest, LoadsFailWithTheProgramsTextsAndSavesLoadBack)
{
    // Each row leaves out one required key. The lines are matched word for word, and some keys
    // share a line: a missing name and a missing folder of itemgive give the same one, and so do
    // the folder and the unlock flag of unlockachievement.
    const struct
    {
        const char* element;
        const wchar_t* line;
    } failures[] = {
        {"<type.st>itemgive</type.st><objectfolder.st>tool</objectfolder.st><objectnumber.l>1</objectnumber.l>",
         L"Could not save button name"},
        {"<type.st>itemgive</type.st><objectname.st>rake</objectname.st><objectnumber.l>1</objectnumber.l>",
         L"Could not save button name"},
        {"<type.st>itemgive</type.st><objectname.st>rake</objectname.st><objectfolder.st>tool</objectfolder.st>",
         L"Could not save button layer"},
        {"<type.st>itemequip</type.st><objectfolder.st>tool</objectfolder.st>", L"Could not load item name"},
        {"<type.st>itemequip</type.st><objectname.st>rake</objectname.st>", L"Could not load item name"},
        {"<type.st>unlockachievement</type.st><objectfolder.st>tool</objectfolder.st><unlock.b>1</unlock.b>",
         L"Could not read achievement name"},
        {"<type.st>unlockachievement</type.st><objectname.st>rake</objectname.st><unlock.b>1</unlock.b>",
         L"Could not read achievement folder"},
        {"<type.st>unlockachievement</type.st><objectname.st>rake</objectname.st><objectfolder.st>tool</"
         "objectfolder.st>",
         L"Could not read achievement folder"},
    };
    for (const auto& c : failures)
    {
        SCOPED_TRACE(c.element);
        // Since rows share the same line, the console is emptied first, so the count of 1 belongs
        // to this row alone.
        console.clear();
        EXPECT_EQ(MakeCommand(c.element), nullptr);
        EXPECT_EQ(CountConsole(c.line), 1);
    }

    const auto give = MakeCommand(Give("rake", "tool", 3));
    const auto equip = MakeCommand(
        "<type.st>itemequip</type.st><objectname.st>rake</objectname.st><objectfolder.st>tool</objectfolder.st>");
    const auto unlock = MakeCommand("<type.st>unlockachievement</type.st><objectname.st>rake</objectname.st>"
                                    "<objectfolder.st>tool</objectfolder.st><unlock.b>1</unlock.b>");
    // The loop borrows plain pointers; the three smart pointers above keep ownership and are used
    // again after it.
    for (::Command* command : {give.get(), equip.get(), unlock.get()})
    {
        ASSERT_NE(command, nullptr);
        const auto again = SavedCommand(*command);
        ASSERT_TRUE(again) << typeid(*command).name();
        // Applied to the objects, typeid gives the real class behind the base pointer, so the
        // saved element must lead back to the same command class.
        EXPECT_EQ(typeid(*again), typeid(*command));
    }
    // The class alone does not prove that the fields came through, so a few of them are read back
    // here. The count must still be the 3 that was asked for, not what the avatar could take.
    const auto givenAgain = SavedCommand(*give);
    EXPECT_EQ(static_cast<ItemGive*>(givenAgain.get())->m_objectNumber, 3);
    EXPECT_EQ(static_cast<ItemGive*>(givenAgain.get())->m_objectName, L"rake");
    const auto unlockedAgain = SavedCommand(*unlock);
    EXPECT_TRUE(static_cast<UnlockAchievement*>(unlockedAgain.get())->m_unlock);
    EXPECT_EQ(static_cast<UnlockAchievement*>(unlockedAgain.get())->m_objectFolder, L"tool");
}
} // namespace
