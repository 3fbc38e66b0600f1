// The commands that make and destroy objects and move a marked one into the avatar's inventory:
// counts, markers taken from earlier carriers, items and actors handed to the player or
// destroyed when refused, and what their saves keep.
#include "ItemQuestFixture.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/quest/Command.h"
#include "game/economy/Inventory.h"
#include "game/economy/UserManager.h"
#include "game/quests/ObjectCreationCommands.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

namespace
{
// The tests build a command from element text with MakeCommand, run Execute, and read the outcome
// from the game itself: ObjectsOf lists what exists, Held what the avatar carries, Owned the
// actors of the user, and CountConsole the lines logged. A refused hand-over still returns true,
// so the return value alone proves little and each test checks the world as well.
class ObjectCreationCommandsTest : public ItemQuestFixture
{
protected:
    // Gives "?" both for an id without an object and for an object without the marker variable. A
    // marker that was cleared reads as the empty string, so the two outcomes stay distinct.
    static std::wstring MarkerOf(std::uint32_t id)
    {
        const GameObjectPtr object = GAMEOBJECTMANAGER()->ObjectOrNull(id);
        const std::wstring* marker = object ? FindValue<VariableMap::WString>(*object, OBJECTMARKER) : nullptr;
        return marker ? *marker : L"?";
    }
};

// The extra text is appended as it stands, so callers pass complete elements. Whatever they leave
// out falls to the command's own defaults.
std::string Creation(const std::string& name, const std::string& folder, const std::string& extra = "")
{
    return "<type.st>objectcreate</type.st><objectname.st>" + name + "</objectname.st><objectfolder.st>" + folder +
           "</objectfolder.st>" + extra;
}

TEST_F(ObjectCreationCommandsTest, CreateCountsAndMovesTheMarker)
{
    const GameObjectPtr earlier = Create(L"crate", L"test", true);
    SetMarker(earlier, L"stack");
    // The gate shares only folder and marker with the crates. It shows that a carrier loses its
    // marker even when its name is not the one being created.
    const GameObjectPtr elsewhere = Create(L"gate", L"test", true);
    SetMarker(elsewhere, L"stack");
    const auto one = MakeCommand(Creation("crate", "test"));
    ASSERT_TRUE(one);
    EXPECT_TRUE(one->Execute());
    // The element names no number, so one crate is made; with the earlier one that gives two.
    EXPECT_EQ(ObjectsOf(L"crate", L"test").size(), 2u) << "objectnumber 0 makes one";

    const auto three = MakeCommand(
        Creation("crate", "test", "<objectnumber.ul>3</objectnumber.ul><objectmarker.st>stack</objectmarker.st>"));
    ASSERT_TRUE(three);
    EXPECT_TRUE(three->Execute());
    const std::vector<std::uint32_t> crates = ObjectsOf(L"crate", L"test");
    // Two crates from before plus three new ones.
    ASSERT_EQ(crates.size(), 5u);
    EXPECT_EQ(MarkerOf(earlier->GetId()), L"");
    EXPECT_EQ(MarkerOf(elsewhere->GetId()), L"") << "every carrier in the folder";
    EXPECT_EQ(CountConsole(L"Unmarked [" + std::to_wstring(earlier->GetId()) + L"]crate"), 1);
    int marked = 0;
    for (const std::uint32_t id : crates)
    {
        const GameObjectPtr crate = GAMEOBJECTMANAGER()->ObjectOrNull(id);
        // Only the three crates made with the marker may carry it. The earlier crate was cleared
        // and the one from the first command never asked for it.
        marked += MarkerOf(id) == L"stack" ? 1 : 0;
        EXPECT_EQ(*crate->Vec3At(TRANSLATION), (Vec3f{0.0f, 0.0f, 0.0f}));
        EXPECT_TRUE(crate->TestBool(ACTIVE));
    }
    EXPECT_EQ(marked, 3);
    // Executed again: the first three lose the marker to the new three.
    EXPECT_TRUE(three->Execute());
    int stillMarked = 0;
    for (const std::uint32_t id : ObjectsOf(L"crate", L"test"))
    {
        stillMarked += MarkerOf(id) == L"stack" ? 1 : 0;
    }
    // A result of six would mean that the crates of the first run had kept their marker.
    EXPECT_EQ(stillMarked, 3);
}

TEST_F(ObjectCreationCommandsTest, CreateHandsItemsAndActorsToThePlayer)
{
    // The rows run in order in one world and build on each other. The second rake is refused
    // because the first is already held, and the third pony because two are owned, so moving a row
    // changes its expected numbers.
    const struct
    {
        std::string element;
        bool result;
        const wchar_t* name;
        const wchar_t* folder;
        std::uint32_t held;
        std::int32_t owned;
        // Objects in the inventory still exist and are counted here: two buckets held are also two
        // existing. After a refusal the number stays as it was, since the new object is destroyed.
        std::size_t existing;
        // Null means that the row expects no particular console line, and the check is skipped.
        const wchar_t* line;
    } cases[] = {
        // An item goes into the inventory without being asked.
        {Creation("bucket", "tool", "<objectnumber.ul>2</objectnumber.ul>"), true, L"bucket", L"tool", 2, -1, 2,
         nullptr},
        {Creation("rake", "tool"), true, L"rake", L"tool", 1, -1, 1, nullptr},
        {Creation("rake", "tool"), true, L"rake", L"tool", 1, -1, 1,
         L"Item (rake/tool) could not be added to user, destroying"},
        // The inventory flag hands over one object and ends.
        {Creation("crate", "test",
                  "<objectnumber.ul>3</objectnumber.ul><addtouserinventory.b>1</addtouserinventory.b>"),
         true, L"crate", L"test", 1, -1, 1, nullptr},
        {Creation("pony", "animal", "<objectnumber.ul>2</objectnumber.ul><adduser.b>1</adduser.b>"), true, L"pony",
         L"animal", 0, 2, 2, nullptr},
        // The user takes two animals.
        {Creation("pony", "animal", "<adduser.b>1</adduser.b>"), true, L"pony", L"animal", 0, 2, 2,
         L"Actor (pony/animal) could not be added to user, destroying"},
        {Creation("unicorn", "animal", "<objectnumber.ul>2000000000</objectnumber.ul>"), true, L"unicorn", L"animal", 0,
         -1, 0, L"objectcreate: there is no type unicorn (animal)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.element);
        // Without this, lines logged by earlier rows would count towards this one.
        console.clear();
        const auto command = MakeCommand(c.element);
        ASSERT_TRUE(command);
        EXPECT_EQ(command->Execute(), c.result);
        EXPECT_EQ(Held(c.name, c.folder), c.held);
        EXPECT_EQ(Owned(c.name, c.folder), c.owned);
        EXPECT_EQ(ObjectsOf(c.name, c.folder).size(), c.existing);
        if (c.line)
        {
            // For the unicorn, two billion objects are asked for, yet the line must come once: the
            // missing type ends the command instead of being reported per object.
            EXPECT_EQ(CountConsole(c.line), 1);
        }
    }
    // The crate row flagged for the inventory left one crate with the avatar, and being held makes
    // it inactive.
    const std::uint32_t crate = Inventory::FindItem(avatar->GetId(), L"crate", L"test");
    EXPECT_FALSE(GAMEOBJECTMANAGER()->ObjectOrNull(crate)->TestBool(ACTIVE));
}

TEST_F(ObjectCreationCommandsTest, CreateCutsHugeCounts)
{
    const auto command = MakeCommand(Creation("bucket", "tool", "<objectnumber.ul>2000000000</objectnumber.ul>"));
    ASSERT_TRUE(command);
    EXPECT_TRUE(command->Execute());
    // Buckets are items, so all 1000 that remain after the cut land in the inventory.
    EXPECT_EQ(Held(L"bucket", L"tool"), 1000u);
    EXPECT_EQ(CountConsole(L"objectcreate: 2000000000 objects of bucket (tool) cut to 1000"), 1);
}

TEST_F(ObjectCreationCommandsTest, DestroyTakesTheFirstTargets)
{
    for (int i = 0; i < 3; ++i)
    {
        Create(L"crate", L"test", true);
    }
    const std::vector<std::uint32_t> before = ObjectsOf(L"crate", L"test");
    const auto one = MakeCommand("<type.st>objectdestroy</type.st><objectname.st>crate</objectname.st>"
                                 "<objectfolder.st>test</objectfolder.st><objectnumber.ul>0</objectnumber.ul>");
    ASSERT_TRUE(one);
    EXPECT_TRUE(one->Execute());
    // A number of 0 destroys one object, the first in the list. Comparing the whole remainder also
    // shows that the others survive in their order.
    EXPECT_EQ(ObjectsOf(L"crate", L"test"), std::vector<std::uint32_t>(before.begin() + 1, before.end()));

    // The first crate is gone, so the ids at 1 and 2 are the two that can still be marked.
    SetMarker(GAMEOBJECTMANAGER()->ObjectOrNull(before[1]), L"old");
    SetMarker(GAMEOBJECTMANAGER()->ObjectOrNull(before[2]), L"old");
    // Targets are picked by marker and folder with no name given. Five are asked for and two
    // exist, so both go and the shortfall is no failure.
    const auto five = MakeCommand("<type.st>objectdestroy</type.st><objectmarker.st>old</objectmarker.st>"
                                  "<objectfolder.st>test</objectfolder.st><objectnumber.ul>5</objectnumber.ul>");
    ASSERT_TRUE(five);
    EXPECT_TRUE(five->Execute());
    EXPECT_TRUE(ObjectsOf(L"crate", L"test").empty());
    EXPECT_TRUE(five->Execute()) << "nothing left to destroy";
}

TEST_F(ObjectCreationCommandsTest, UserAddObjectMovesTheFirstActiveMarkedObject)
{
    const auto add = MakeCommand("<type.st>useraddobject</type.st><objectfolder.st>test</"
                                 "objectfolder.st><objectmarker.st>gift</objectmarker.st>");
    ASSERT_TRUE(add);
    // No object carries the marker yet, which is a failure. An inactive carrier, tried next, is
    // not.
    EXPECT_FALSE(add->Execute());
    EXPECT_EQ(CountConsole(L"Could not find object with given marker."), 1);

    const GameObjectPtr resting = Create(L"crate", L"test", false);
    SetMarker(resting, L"gift");
    EXPECT_TRUE(add->Execute()) << "an inactive object is left alone";
    EXPECT_EQ(Held(L"crate", L"test"), 0u);

    // Clearing the resting crate leaves the new one as the only carrier of the marker.
    SetMarker(resting, L"");
    const GameObjectPtr gift = Create(L"crate", L"test", true);
    SetMarker(gift, L"gift");
    EXPECT_TRUE(add->Execute());
    // The same id shows that the object itself was moved and no copy was made.
    EXPECT_EQ(Inventory::FindItem(avatar->GetId(), L"crate", L"test"), gift->GetId());
    EXPECT_FALSE(gift->TestBool(ACTIVE));

    // With avatar id 0 there is nobody to receive the object, so the command fails.
    USERMANAGER()->SetAvatarId(0);
    EXPECT_FALSE(add->Execute());
}

TEST_F(ObjectCreationCommandsTest, LoadsFailWithoutTheirKeysAndSavesLoadBack)
{
    const struct
    {
        const char* element;
        const wchar_t* line;
    } failures[] = {
        {"<type.st>objectcreate</type.st><objectfolder.st>test</objectfolder.st>", L"Could not load object name"},
        {"<type.st>useraddobject</type.st><objectmarker.st>gift</objectmarker.st>",
         L"Could not load type c_sObjectFolderTag"},
        {"<type.st>useraddobject</type.st><objectfolder.st>test</objectfolder.st>",
         L"Could not load type c_sObjectMarkerTag"},
    };
    for (const auto& c : failures)
    {
        SCOPED_TRACE(c.element);
        console.clear();
        // A missing key must stop the load with a null command, not give one that fails later in
        // Execute.
        EXPECT_EQ(MakeCommand(c.element), nullptr);
        EXPECT_EQ(CountConsole(c.line), 1);
    }

    // Both hand-over flags are set together only to see them saved; this command is never
    // executed.
    const auto create =
        MakeCommand(Creation("pony", "animal",
                             "<objectmarker.st>star</objectmarker.st><objectnumber.ul>2</objectnumber.ul>"
                             "<adduser.b>1</adduser.b><entrancemarker.st>north</entrancemarker.st>"
                             "<addtouserinventory.b>1</addtouserinventory.b>"));
    ASSERT_TRUE(create);
    const auto created = SavedCommand(*create);
    ASSERT_TRUE(created);
    const auto* again = dynamic_cast<ObjectCreate*>(created.get());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->m_objectName, L"pony");
    EXPECT_EQ(again->m_objectFolder, L"animal");
    EXPECT_EQ(again->m_objectMarker, L"star");
    EXPECT_EQ(again->m_objectNumber, 2u);
    EXPECT_TRUE(again->m_addUser);
    EXPECT_EQ(again->m_entranceMarker, L"north");
    EXPECT_TRUE(again->m_addToInventory);

    for (const char* element :
         {"<type.st>objectdestroy</type.st><objectmarker.st>old</objectmarker.st><objectfolder.st>test</"
          "objectfolder.st><objectnumber.ul>5</objectnumber.ul>",
          "<type.st>useraddobject</type.st><objectfolder.st>test</objectfolder.st><objectmarker.st>gift</"
          "objectmarker.st>"})
    {
        SCOPED_TRACE(element);
        const auto command = MakeCommand(element);
        ASSERT_TRUE(command);
        const auto saved = SavedCommand(*command);
        ASSERT_TRUE(saved);
        // Dereferencing makes typeid compare the actual classes. The casts below are unchecked, so
        // an element added to this list must name a command derived from AppObjectCommand.
        EXPECT_EQ(typeid(*saved), typeid(*command));
        const auto* first = static_cast<AppObjectCommand*>(command.get());
        const auto* second = static_cast<AppObjectCommand*>(saved.get());
        EXPECT_EQ(second->m_objectMarker, first->m_objectMarker);
        EXPECT_EQ(second->m_objectFolder, first->m_objectFolder);
        // The second element gives no number, so for it this compares the default on both sides.
        EXPECT_EQ(second->m_objectNumber, first->m_objectNumber);
    }
}
} // namespace
