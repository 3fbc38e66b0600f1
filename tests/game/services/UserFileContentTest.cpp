// What a user file holds and how it comes back: the objects' numbers in the file, the owned
// actors and the items on them, the random generator and the unlocked achievements, and the
// damaged files that are refused without touching anything else.
#include "UserFileFixture.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/utils/MTRand.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/XMLDocument.h"
#include "game/economy/EconomyHooks.h"
#include "game/economy/Inventory.h"
#include "game/economy/UserManager.h"
#include "game/objects/AppGameObject.h"
#include "platform/win32/FileApi.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <vector>

namespace
{
// The standard MT19937 seeded by an array, written out apart from the program's generator.
class ReferenceTwister
{
public:
    // Fills the state in three steps: a fixed base seed, a pass that mixes in the key, and a pass
    // that spreads it further. The key must not be empty, because key[0] is read in the first
    // round.
    explicit ReferenceTwister(const std::vector<std::uint32_t>& key)
    {
        m_state[0] = 19650218u;
        for (m_index = 1; m_index < 624; ++m_index)
        {
            // The multiplication is meant to wrap at 32 bits, which unsigned arithmetic
            // guarantees.
            m_state[m_index] = 1812433253u * (m_state[m_index - 1] ^ (m_state[m_index - 1] >> 30)) + m_index;
        }
        std::uint32_t i = 1;
        std::uint32_t j = 0;
        // Runs long enough to use the whole key and reach the whole state. For "anna" that is 624
        // rounds with each of the four units used 156 times. Since i starts at 1, round 623
        // reaches the end and wraps, round 624 changes word 1 a second time, and i is left at 2.
        for (std::size_t k = std::max<std::size_t>(624, key.size()); k > 0; --k)
        {
            m_state[i] = (m_state[i] ^ ((m_state[i - 1] ^ (m_state[i - 1] >> 30)) * 1664525u)) + key[j] + j;
            if (++i >= 624)
            {
                // Word 0 is not mixed itself. It takes over the last word so that the next round,
                // at word 1, has its predecessor.
                m_state[0] = m_state[623];
                i = 1;
            }
            if (++j >= key.size())
            {
                j = 0;
            }
        }
        // Goes on from wherever the first pass left i, 2 in the example above, so i must not be
        // reset between the loops.
        for (std::size_t k = 623; k > 0; --k)
        {
            m_state[i] = (m_state[i] ^ ((m_state[i - 1] ^ (m_state[i - 1] >> 30)) * 1566083941u)) - i;
            if (++i >= 624)
            {
                m_state[0] = m_state[623];
                i = 1;
            }
        }
        // Guarantees a state that is not entirely zero, from which the generator would produce
        // nothing but zeros.
        m_state[0] = 0x80000000u;
        // Marks the words as used up, so the first draw makes a fresh set before handing one out.
        m_index = 624;
    }
    std::uint32_t Next()
    {
        if (m_index >= 624)
        {
            // Works in place and in rising order, and both matter: from k = 227 on, (k + 397) %
            // 624 points at words already renewed in this loop, 227 + 397 being 624 and so word 0.
            for (std::uint32_t k = 0; k < 624; ++k)
            {
                // Joins the top bit of one word with the lower 31 bits of the next. For k = 623
                // the next word is word 0, already renewed.
                const std::uint32_t y = (m_state[k] & 0x80000000u) | (m_state[(k + 1) % 624] & 0x7fffffffu);
                m_state[k] = m_state[(k + 397) % 624] ^ (y >> 1) ^ ((y & 1u) ? 0x9908b0dfu : 0u);
            }
            m_index = 0;
        }
        // The shifts and masks below change only this copy. The stored word stays as it is, since
        // the next renewal builds on it.
        std::uint32_t y = m_state[m_index++];
        y ^= y >> 11;
        y ^= (y << 7) & 0x9d2c5680u;
        y ^= (y << 15) & 0xefc60000u;
        return y ^ (y >> 18);
    }

private:
    std::uint32_t m_state[624] = {};
    std::uint32_t m_index = 0;
};

// The generator's saved state as text. Comparing two of these tells whether the generator was
// touched without drawing from it, as a draw would move it on.
std::string GeneratorText()
{
    std::ostringstream text;
    MTRAND()->Save(text);
    return text.str();
}

// Adds a profile with known contents and direct access to Bob's file through XMLDocument. Tests
// can thus check a saved file without loading it through the user manager, and hand the user
// manager files it would not write itself.
class UserFileContent : public UserFileFixture
{
protected:
    // Bob with three owned horses and two collars, the first on the first horse.
    void MakeProfile()
    {
        // An ASSERT in a helper leaves only the helper, so the tests that call this check
        // HasFailure before they go on.
        UserManager* users = USERMANAGER();
        ASSERT_TRUE(users->CreateUser(L"Bob"));
        ASSERT_TRUE(users->GetAvatar(avatar));
        for (int i = 0; i < 3; ++i)
        {
            actors.push_back(Make(L"horse", L"animal"));
            ASSERT_TRUE(actors.back());
            ASSERT_TRUE(users->AddActor(avatar->GetId(), actors.back()->GetId(), true));
        }
        for (int i = 0; i < 2; ++i)
        {
            items.push_back(Make(L"biganimal_collar", L"animal"));
            ASSERT_TRUE(items.back());
            ASSERT_TRUE(Inventory::AddItem(avatar->GetId(), items.back()->GetId()));
        }
        // Equipping makes the horse the collar's parent, and that tie is what the file has to
        // bring back. The second collar is given parent 0, which stands for nobody.
        ASSERT_TRUE(Inventory::EquipItem(avatar->GetId(), items[0]->GetId(), actors[0]->GetId(), false, false, true));
        *items[1]->ULongAt(PARENTID) = 0;
    }
    std::filesystem::path BobFile() const
    {
        return SettingsFile(L"Bob-" + std::to_wstring(USERMANAGER()->GetCurrentUserId()) + L".usr");
    }
    // The name holds the id of the current user, so the path is Bob's only while he is that user.
    std::wstring BobPath() const
    {
        return GetBaseFolder(kBaseFolderSettings, true) + L"Bob-" + std::to_wstring(USERMANAGER()->GetCurrentUserId()) +
               L".usr";
    }
    // The "globalid" of each object node of the file, in node order.
    std::vector<std::uint32_t> GlobalIds() const
    {
        XMLDocument document;
        std::vector<std::uint32_t> ids;
        // If the size can't be read, -1 keeps the loop from running and the list comes back empty.
        std::int32_t size = -1;
        EXPECT_TRUE(document.Open(BobPath(), XMLDocument::kRead));
        EXPECT_TRUE(document.Enter("objects"));
        EXPECT_TRUE(document.GetLong("size", size));
        for (std::int32_t i = 0; i < size; ++i)
        {
            // A value no test expects, so a node without a number shows up in the compared list.
            std::uint32_t id = 99;
            // Object nodes are named by their position, "0", "1" and so on, which is why the size
            // is needed to walk them.
            EXPECT_TRUE(document.Enter(std::to_string(i)));
            EXPECT_TRUE(document.GetULong("globalid", id));
            document.Leave();
            ids.push_back(id);
        }
        document.Close();
        return ids;
    }
    // Everything the screens take away before another user is read.
    void DestroyProfile()
    {
        UserManager* users = USERMANAGER();
        // Items and actors are looked up through the avatar, so the avatar is destroyed last.
        for (const std::uint32_t id : Inventory::GetItems(users->GetAvatarId()))
        {
            AppGameObject::DestroyObjectRecursive(id, nullptr, nullptr, false, false, false);
        }
        for (const std::uint32_t id : users->GetUserActorList(users->GetAvatarId()))
        {
            AppGameObject::DestroyObjectRecursive(id, nullptr, nullptr, false, false, false);
        }
        AppGameObject::DestroyObjectRecursive(users->GetAvatarId(), nullptr, nullptr, false, false, false);
        // Clears the id of the object just destroyed. The fixture's own pointers are dropped with
        // it, so that they do not hold on to the old objects.
        users->SetAvatarId(0);
        avatar = nullptr;
        actors.clear();
        items.clear();
    }
    // A user file of Bob written by hand: the writer fills the document between "game" and the
    // end.
    void WriteBobFile(const std::function<void(XMLDocument&)>& fill) const
    {
        XMLDocument document;
        document.SetCompress(false);
        ASSERT_TRUE(document.Open(BobPath(), XMLDocument::kStream));
        ASSERT_TRUE(document.SetString("game", "qm"));
        ASSERT_TRUE(document.SetLong("version", 1));
        // An ASSERT inside the filler leaves only the filler, so the document is still closed and
        // the caller has to look at HasFatalFailure.
        fill(document);
        ASSERT_TRUE(document.Close());
    }
    // The number global is what other nodes refer to as parent. The cases follow the saved form:
    // the avatar is 1, items normally carry 0, and a parent of 0 means none.
    static void WriteObject(XMLDocument& document, int node, const char* name, const char* folder, std::uint32_t global,
                            std::uint32_t parent)
    {
        ASSERT_TRUE(document.Enter(std::to_string(node)));
        document.SetString("name", name);
        document.SetString("folder", folder);
        document.SetULong("globalid", global);
        document.SetULong("parentglobalid", parent);
        document.SetULong("interactorglobalid", 0);
        document.Leave();
    }

    GameObjectPtr avatar;
    std::vector<GameObjectPtr> actors;
    std::vector<GameObjectPtr> items;
};
} // namespace

TEST_F(UserFileContent, ObjectsAreNumberedAvatarFirstThenActorsThenItems)
{
    MakeProfile();
    ASSERT_FALSE(HasFailure());
    UserManager* users = USERMANAGER();
    // The avatar's own shirt is one of its items too.
    const std::size_t held = Inventory::GetItems(avatar->GetId()).size();
    ASSERT_EQ(held, 3u);
    ASSERT_TRUE(users->SaveCurrentUser());
    // Seven nodes: the avatar is 1, the three horses are 2 to 4, and the shirt and two collars are
    // 0, as items get no number.
    EXPECT_EQ(GlobalIds(), (std::vector<std::uint32_t>{1, 2, 3, 4, 0, 0, 0}));

    // A second actor that no longer exists uses no node; the third keeps its number.
    GAMEOBJECTMANAGER()->RemoveObject(actors[1]->GetId());
    ASSERT_TRUE(users->SaveCurrentUser());
    // Numbers follow the place in the list of owned actors, not the node, so the third horse is
    // still 4 although it has moved up to the third node.
    EXPECT_EQ(GlobalIds(), (std::vector<std::uint32_t>{1, 2, 4, 0, 0, 0}));

    // An item on an object outside the file is left out with its line; its siblings are kept.
    const GameObjectPtr stranger = Make(L"horse", L"animal");
    *items[1]->ULongAt(PARENTID) = stranger->GetId();
    ASSERT_TRUE(users->SaveCurrentUser());
    // One 0 fewer than before. The file itself is still saved with success.
    EXPECT_EQ(GlobalIds(), (std::vector<std::uint32_t>{1, 2, 4, 0, 0}));
    EXPECT_EQ(CountConsole(L"Item animal\\biganimal_collar has an invalid parent! Won't save it now!"), 1);
}

TEST_F(UserFileContent, AProfileComesBackWithNewIdsTiedAsBefore)
{
    MakeProfile();
    ASSERT_FALSE(HasFailure());
    UserManager* users = USERMANAGER();
    users->AddUnlockedAchievement(12);
    users->AddUnlockedAchievement(3);
    // Old ids are kept to show later that loading makes new objects, which means the saved ties
    // can't be plain object ids.
    const std::uint32_t oldAvatar = avatar->GetId();
    const std::uint32_t oldWearer = actors[0]->GetId();
    ASSERT_TRUE(users->SaveCurrentUser());
    // The sequence goes on from where the file was written.
    const std::string generator = GeneratorText();
    std::vector<std::uint32_t> expected;
    // More draws than the 624 words of the state, so the comparison passes through at least one
    // renewal. The draws also move the generator away from the saved point, which the load has to
    // undo.
    for (int i = 0; i < 700; ++i)
    {
        expected.push_back(MTRAND()->Next());
    }
    DestroyProfile();
    // Achievement 3 stays in memory while 12 is taken out, so finding both after the load shows
    // that 12 came from the file.
    users->RemoveUnlockedAchievement(12);

    // Starts the user manager again, so that LoadLastUser has to find Bob by what was stored and
    // not by what this test left in memory.
    ASSERT_TRUE(users->Initialize());
    ASSERT_TRUE(users->LoadLastUser());
    EXPECT_EQ(GeneratorText(), generator);
    std::vector<std::uint32_t> drawn;
    for (int i = 0; i < 700; ++i)
    {
        drawn.push_back(MTRAND()->Next());
    }
    EXPECT_EQ(drawn, expected);
    EXPECT_EQ(users->GetUnlockedAchievements(), (std::set<std::uint16_t>{3, 12}));

    ASSERT_TRUE(users->GetAvatar(avatar));
    EXPECT_NE(avatar->GetId(), oldAvatar);
    EXPECT_EQ(*avatar->WStringAt(OBJECTNAME), L"Bob");
    const std::vector<std::uint32_t> owned = users->GetUserActorList(avatar->GetId());
    ASSERT_EQ(owned.size(), 3u);
    for (const std::uint32_t id : owned)
    {
        const GameObjectPtr actor = GAMEOBJECTMANAGER()->ObjectOrNull(id);
        ASSERT_TRUE(actor);
        EXPECT_EQ(actor->GetName(), L"horse");
        // The actors are stamped with the current user's id, as the avatar alone would not show
        // whose they are.
        EXPECT_EQ(*actor->ULongAt(USERID), users->GetCurrentUserId());
    }
    // The shirt and the two collars: one collar on the first horse again, one on nobody.
    std::vector<std::uint32_t> collarParents;
    for (const std::uint32_t id : Inventory::GetItems(avatar->GetId()))
    {
        const GameObjectPtr item = GAMEOBJECTMANAGER()->ObjectOrNull(id);
        ASSERT_TRUE(item);
        if (item->GetName() == L"biganimal_collar")
        {
            collarParents.push_back(*item->ULongAt(PARENTID));
        }
    }
    EXPECT_EQ(Inventory::GetItems(avatar->GetId()).size(), 3u);
    // The worn collar comes first and has the new id of the first horse as its parent. The loose
    // one keeps 0.
    EXPECT_EQ(collarParents, (std::vector<std::uint32_t>{owned[0], 0}));
    // Together with the line above this shows that the parent was translated to the new horse and
    // not copied from the old one.
    EXPECT_NE(owned[0], oldWearer);
}

TEST_F(UserFileContent, TheNameSeedsTheGeneratorAsTheStandardArraySeeding)
{
    const struct
    {
        std::wstring name;
        std::vector<std::uint32_t> units;
    } cases[] = {{L"anna", {'a', 'n', 'n', 'a'}},
                 {L"Zo\u00e9", {'Z', 'o', 0xE9}},
                 // Beyond the basic plane: the two UTF-16 units, not the one code point.
                 {L"x\U0001F600", {'x', 0xD83D, 0xDE00}}};
    // The seed is taken per UTF-16 unit. U+1F600 less 0x10000 is 0xF600, whose upper ten bits 0x3D
    // give 0xD83D and whose lower ten bits 0x200 give 0xDE00, so that name seeds with three
    // values.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.name));
        USERMANAGER()->RegisterUser(c.name);
        ReferenceTwister reference(c.units);
        // 1300 draws go past twice the 624 words, 1248, so the generators are compared across
        // several renewals and not only on the first set.
        for (int i = 0; i < 1300; ++i)
        {
            ASSERT_EQ(MTRAND()->Next(), reference.Next()) << "draw " << i;
        }
    }
    // An empty name has nothing to seed with: the sequence runs on.
    const std::string before = GeneratorText();
    USERMANAGER()->RegisterUser(L"");
    EXPECT_EQ(GeneratorText(), before);
}

TEST_F(UserFileContent, AnEmptyAchievementSetIsWrittenAsSizeNought)
{
    UserManager* users = USERMANAGER();
    ASSERT_TRUE(users->CreateUser(L"Bob"));
    XMLDocument document;
    ASSERT_TRUE(document.Open(BobPath(), XMLDocument::kRead));
    ASSERT_TRUE(document.Enter("unlockedachievements"));
    // Starts at 7 so that the 0 checked below must have been read from the file.
    std::uint32_t size = 7;
    EXPECT_TRUE(document.GetUInt("size", size));
    EXPECT_EQ(size, 0u);
    EXPECT_FALSE(document.Enter("vector", true));
    // Closed before the user manager opens the same file below.
    document.Close();
    // Exists only in memory. Reading the file has to replace the set, not add to it, or 4 would
    // still be there.
    users->AddUnlockedAchievement(4);
    ASSERT_TRUE(users->ReadUserFile(0, BobPath()));
    EXPECT_TRUE(users->GetUnlockedAchievements().empty());
}

TEST_F(UserFileContent, DamagedFilesAreRefusedOrReadAsFarAsTheyHold)
{
    UserManager* users = USERMANAGER();
    ASSERT_TRUE(users->CreateUser(L"Bob"));
    // Takes away the objects made with the user, while Bob stays the current user, so BobPath
    // still names his file.
    DestroyProfile();
    // Wraps the nodes in an "objects" section. The size is given separately, so a case can state a
    // count that does not match the nodes it wrote.
    const auto objects = [](const std::function<void(XMLDocument&)>& nodes, std::int32_t size)
    {
        return [nodes, size](XMLDocument& document)
        {
            ASSERT_TRUE(document.Enter("objects"));
            nodes(document);
            document.SetLong("size", size);
            document.Leave();
        };
    };
    const auto avatarOnly = [](XMLDocument& document) { WriteObject(document, 0, "default", "user", 1, 0); };
    // The flag read is the answer of ReadUserFile, line a console line expected once, and avatar
    // whether one exists afterwards. The two flags are separate because an empty objects section
    // reads with success yet gives no avatar. With a size of 2000000000 and one node, reading has
    // to end at the first missing node. In the case of the item that is its own parent, the number
    // 1 is the avatar's too.
    const struct
    {
        const char* what;
        std::function<void(XMLDocument&)> fill;
        bool read;
        const wchar_t* line;
        bool avatar;
    } cases[] = {
        {"an item first", objects([](XMLDocument& d) { WriteObject(d, 0, "biganimal_collar", "animal", 0, 0); }, 1),
         false, L"did not contain a avatar, aborting", false},
        {"a size far above the nodes present", objects(avatarOnly, 2000000000), true, nullptr, true},
        {"an unknown type is skipped",
         objects(
             [](XMLDocument& d)
             {
                 WriteObject(d, 0, "nosuchthing", "animal", 5, 0);
                 WriteObject(d, 1, "default", "user", 1, 0);
             },
             2),
         true, nullptr, true},
        {"an item whose parent is its own number",
         objects(
             [](XMLDocument& d)
             {
                 WriteObject(d, 0, "default", "user", 1, 0);
                 WriteObject(d, 1, "biganimal_collar", "animal", 0, 0);
                 WriteObject(d, 2, "biganimal_collar", "animal", 1, 1);
             },
             3),
         true, nullptr, true},
        {"no objects", objects([](XMLDocument&) {}, 0), true, nullptr, false},
        {"a node without its name",
         objects([](XMLDocument& d) { d.Enter("0"), d.SetULong("globalid", 1), d.Leave(); }, 1), false, nullptr, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteBobFile(c.fill);
        ASSERT_FALSE(HasFatalFailure());
        // Emptied for each case, so the count below does not include lines of an earlier one.
        console.clear();
        EXPECT_EQ(users->ReadUserFile(0, BobPath()), c.read);
        if (c.line)
        {
            EXPECT_EQ(CountConsole(c.line), 1);
        }
        GameObjectPtr read;
        EXPECT_EQ(users->GetAvatar(read) && read, c.avatar);
        // Whatever was made stays in the world; the next case starts without it.
        std::vector<std::uint32_t> ids;
        // Collected by type from the whole world, because collars read without an avatar can't be
        // reached through its inventory.
        GAMEOBJECTMANAGER()->CollectObjectIds(ids, L"biganimal_collar", L"animal");
        for (const std::uint32_t id : ids)
        {
            AppGameObject::DestroyObjectRecursive(id, nullptr, nullptr, false, false, false);
        }
        DestroyProfile();
    }
}

TEST_F(UserFileContent, ADamagedGeneratorStateLeavesTheGeneratorAlone)
{
    UserManager* users = USERMANAGER();
    ASSERT_TRUE(users->CreateUser(L"Bob"));
    DestroyProfile();
    std::string whole;
    // The 624 state words 1, 8, 15 up to 4362, each with its comma. The cases append the last
    // field, the number of words left before a renewal.
    for (int i = 0; i < 624; ++i)
    {
        whole += std::to_string(i * 7 + 1) + ",";
    }
    // The limit lies between the last case and the second: 624 words left is accepted, 625 is not.
    // For the sign, the first number is cut off so that -1 takes the place of the 624th word and 3
    // is the count.
    const struct
    {
        const char* what;
        std::string state;
        bool used;
    } cases[] = {{"too few numbers", "1,2,3", false},
                 {"more than 624 words left", whole + "625", false},
                 {"a sign", whole.substr(1) + "-1,3", false},
                 {"not a number", whole + "x", false},
                 {"whole", whole + "624", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Puts the generator into a known state that differs from the one written in the file, so
        // a state that was used shows as a change.
        MTRAND()->Seed(5);
        const std::string before = GeneratorText();
        WriteBobFile(
            [&](XMLDocument& document)
            {
                ASSERT_TRUE(document.Enter("objects"));
                WriteObject(document, 0, "default", "user", 1, 0);
                document.SetLong("size", 1);
                document.Leave();
                document.SetString("randomgeneratorstate", c.state);
            });
        // The file is read with success in each case. A bad generator state costs only that state,
        // not the user's objects.
        EXPECT_TRUE(users->ReadUserFile(0, BobPath()));
        EXPECT_EQ(GeneratorText() != before, c.used);
        DestroyProfile();
    }
}

TEST_F(UserFileContent, ADefaultFileWithQuestsIsRefusedAfterItsObjects)
{
    UserManager* users = USERMANAGER();
    const std::wstring path = GetBaseFolder(kBaseFolderSettings, true) + L"default.usr";
    XMLDocument document;
    document.SetCompress(false);
    ASSERT_TRUE(document.Open(path, XMLDocument::kStream));
    document.SetString("game", "qm");
    document.SetLong("version", 1);
    ASSERT_TRUE(document.Enter("objects"));
    WriteObject(document, 0, "default", "user", 1, 0);
    document.SetLong("size", 1);
    document.Leave();
    // A quests section without a single quest is enough for the refusal checked below.
    ASSERT_TRUE(document.Enter("quests"));
    document.SetLong("size", 0);
    document.Leave();
    ASSERT_TRUE(document.Close());

    // The answer is false although the objects section, which comes earlier in the file, has
    // already been read. The objects made from it are not taken back, so a caller that gets false
    // may still find an avatar.
    EXPECT_FALSE(users->ReadUserFile(1, path));
    EXPECT_EQ(CountDebug(L"Could not get username from"), 1);
    GameObjectPtr read;
    ASSERT_TRUE(users->GetAvatar(read) && read) << "the objects read stay";
    EXPECT_EQ(*read->ULongAt(USERID), 1u) << "stamped with the id given";
}

TEST_F(UserFileContent, TheAnimationKeptOnSaveFollowsTheCodeGiven)
{
    MakeProfile();
    UserManager* users = USERMANAGER();
    const std::int32_t stand = 0;
    const std::int32_t ride = 411;
    // Guards the premise of the cases: if the code table changed so that 411 no longer meant
    // mounted, the test would stop here and not fail in a misleading place.
    ASSERT_TRUE(AnimCodes::IsMountedClass(ride));
    ASSERT_FALSE(AnimCodes::IsMountedClass(stand));
    const GameObjectPtr horse = actors[0];
    // Here playing is what the object's animation holds and code is what the caller passes in. For
    // the avatar the passed code decides, mounted or not, even against what is playing. A horse
    // keeps 221 and 490 even while changing location, but loses an ordinary code such as 0 in that
    // case.
    const struct
    {
        const char* what;
        GameObjectPtr object;
        std::int32_t playing;
        std::int32_t code;
        bool changing;
        bool kept;
    } cases[] = {
        {"an avatar saved riding, whatever it plays now", avatar, stand, ride, false, true},
        {"an avatar saved standing, though it rides now", avatar, ride, stand, false, false},
        {"narcotized", horse, stand, 221, true, true},
        {"driven while narcotized", horse, stand, 490, true, true},
        {"an animal staying where it is", horse, stand, stand, false, true},
        {"an animal changing location", horse, stand, stand, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        *c.object->AnimCodeAt(ANIMATION) = c.playing;
        *c.object->BoolAt(APPLOCATIONCHANGE) = c.changing;
        EXPECT_EQ(users->KeepsAnimationOnSave(c.code, c.object->GetId()), c.kept);
    }
    // Code 221 was kept for the horse above, so the refusal comes from the id, which belongs to no
    // object.
    EXPECT_FALSE(users->KeepsAnimationOnSave(221, 999999)) << "no such object";
}
