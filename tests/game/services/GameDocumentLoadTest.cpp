// The game document read back: a saved park comes back object by object and block by block, the
// older versions' fix-ups, and damaged documents and files that leave the running game as it
// was.
#include "GameDocumentFixture.h"
#include "SafeWriteCalls.h"

#include "base/Application/ApplicationHooks.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/GameObjectVariablesXml.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/audio/AudioSystem.h"
#include "base/data/DataImpl.h"
#include "base/graphic/cameras/CameraSystemImpl.h"
#include "base/graphic/environment/ExteriorAreaImpl.h"
#include "base/quest/QuestSystem.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/XMLDocument.h"
#include "game/economy/EcoSimImpl.h"
#include "game/economy/MarketingSystem.h"
#include "game/economy/Statistic.h"
#include "game/economy/UserManager.h"
#include "game/services/LevelSettings.h"
#include "game/services/LoadSaveImpl.h"
#include "game/services/LoadSaveObjectFixUps.h"
#include "game/services/MessageSystem.h"
#include "game/services/ServicesHooks.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <filesystem>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using GameDocumentLoad = GameDocumentFixture;

// With id 0 the manager chooses the number. In BuildPark the object made after the bench with id
// 4000 gets 4001, which the first test relies on.
GameObjectPtr Make(const wchar_t* name, const wchar_t* objectFolder, std::uint32_t id = 0)
{
    GameObjectPtr object;
    GAMEOBJECTMANAGER()->CreateObject(object, name, objectFolder, id);
    return object;
}

// Every variable of the object as the document writes it (key, type code and value).
std::string VariablesText(const GameObject& object)
{
    // The document serves only as a writer: the text is taken from its tree while it is open, and
    // it is then abandoned, so the file name given to it does not matter.
    XMLDocument document;
    document.Open(L"unused", XMLDocument::kCreate);
    document.Enter("object");
    SaveGameObjectVariables(object, document);
    document.Leave();
    std::string text = document.Tree().WriteText();
    document.Abandon();
    return text;
}

// Holds copies, not pointers, so a snapshot stays usable after a load has thrown the objects
// themselves away.
struct ObjectSnapshot
{
    std::wstring name;
    std::wstring folder;
    std::string variables;
};

// Keyed by id, so two snapshots can be compared object by object whatever order the manager keeps
// them in.
std::map<std::uint32_t, ObjectSnapshot> Snapshot()
{
    std::map<std::uint32_t, ObjectSnapshot> objects;
    for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetObjects())
    {
        objects[id] = {object->GetName(), object->GetFolder(), VariablesText(*object)};
    }
    return objects;
}

// Cuts from the opening tag up to the closing one, which stays in the text. Two documents that
// differ only inside the weather block become equal, and a text without the block comes back
// unchanged.
std::string WithoutWeather(std::string text)
{
    const std::size_t begin = text.find("<weatheroptions>");
    const std::size_t end = text.find("</weatheroptions>");
    if (begin != std::string::npos && end != std::string::npos)
    {
        text.erase(begin, end - begin);
    }
    return text;
}

// A park with a value of every kind worth keeping, a user's object and the blocks filled.
void BuildPark()
{
    // The values are picked to show a loss on the way. 9007199254740993 is 2^53 + 1, which a
    // double cannot hold, 0.1f has no exact binary form, and the name has a letter beyond ASCII.
    // The cell of 5 is there to be replaced by -1 on loading.
    const GameObjectPtr lion = Make(L"lion", L"animals");
    *lion->LongAt(PRICE) = 250;
    *lion->FloatAt(WEIGHT) = 0.1f;
    *lion->WStringAt(OBJECTNAME) = L"Leo \u00e4";
    *lion->BoolAt(OBJECTNAMEUSERDEFINED) = true;
    *lion->Int64At(LIFECOUNT) = 9007199254740993;
    *lion->ULongListAt(LINKEDOBJECTS) = {4, 5};
    *lion->BoolListAt(LINKEDDIRECTIONS) = {true, false};
    *lion->IntAt(CELL) = 5;
    // Negative zero, a denormal number and the largest finite float: values that a careless
    // conversion to text and back would change.
    const GameObjectPtr guest = Make(L"guest", L"visitors");
    *guest->FloatAt(WEIGHT) = -0.0f;
    *guest->LongAt(TEXTUREINDEX) = 2;
    *guest->FloatListAt(LISTHERDVALUE) = {1e-40f, 3.4028235e38f, -1.5f};
    // The fixed id also moves the counter, so the next object made with id 0 becomes 4001.
    const GameObjectPtr bench = Make(L"bench", L"test", 4000);
    *bench->StringListAt(UPGRADELIST) = {"roof", "lamp"};
    *bench->LongAt(PRICE) = -7;
    // A user id other than 0 makes this the user's object and not the park's, so the saved
    // document does not bring it back.
    const GameObjectPtr owned = Make(L"bench", L"test");
    *owned->ULongAt(USERID) = 3;
    // The master camera the fixture names is one of the park's objects, as in a running game.
    ASSERT_TRUE(Make(L"master", L"camera", 77));

    // The order matters: the log shows the newest message first, so after loading these three are
    // expected in reverse.
    MessageSystem* messages = MESSAGESYSTEM();
    messages->AddMessage(L"welcome");
    messages->AddQuestMessage(L"newquest", 4, 16);
    messages->AddMessageWithParams(L"animaldied", lion->GetId(), true, std::vector<std::wstring>{L"Leo", L"1"});

    LevelSettings* settings = LEVELSETTINGS();
    settings->locationSource = L"mission1.loc";
    settings->animalSellFactor = 0.75f;
    settings->disposalEnabled = false;
    settings->globalMarketStaffEnabled = true;
    settings->hiddenBuildCategories = {"roads", "shops"};
    settings->randomQuestsActive = true;
    settings->randomQuestsProbability = 40;
    settings->randomQuestsNumber = 7;
    settings->start.credits = 50000;
    settings->start.parkLevel = 3;
    ECOSIM()->SetDeposit(123456);

    MARKETINGSYSTEM()->StartCampaign(L"radio");
    MARKETINGSYSTEM()->StartCampaign(L"default_level3");
    Statistic* statistic = STATISTIC();
    // Set before the first CollectMonth, so the closed month records 12 visitors. The change to 14
    // below falls into the running month.
    statistic->m_parkLevel = 3;
    statistic->m_visitors = 12;
    statistic->m_animalSatisfaction = 0.1f;
    statistic->m_parkSellValue = 98765.25;
    statistic->CountBirth(lion);
    statistic->CountBirth(lion);
    // A closed month and the running one.
    statistic->CollectMonth(false);
    statistic->m_visitors = 14;
    statistic->CollectMonth(true);
}

// The park's history as the statistics hold it, as text.
std::string MonthsText(const Statistic& statistic)
{
    // The satisfaction goes in by its bits, so the smallest change shows. Of the income accounts
    // only the number is compared, not their contents.
    std::string text;
    for (const MonthRecord& record : statistic.GetMonths())
    {
        text += std::to_string(std::bit_cast<std::uint32_t>(record.animalSatisfaction)) + " " +
                std::to_string(record.visitors) + " " + std::to_string(record.parkLevel) + " " +
                std::to_string(record.moneyAccount) + " " + std::to_string(record.year) + "/" +
                std::to_string(record.month) + " " + std::to_string(record.incomeAccounts.size()) + ";";
    }
    return text;
}
} // namespace

// Saves a park, replaces the running game with a different one, loads the file and compares the
// two states part by part. The second save at the end also covers what the single checks do not
// name.
TEST_F(GameDocumentLoad, ASavedParkComesBackObjectByObjectAndSavesAgainTheSame)
{
    BuildPark();
    std::map<std::uint32_t, ObjectSnapshot> before = Snapshot();
    const std::uint32_t owned = 4001;
    ASSERT_EQ(before.count(owned), 1u);
    // The load does not bring back the user's object, so it must not be expected in the
    // comparison.
    before.erase(owned);
    AudioSystem* audio = AUDIOSYSTEM();
    audio->musicPlayList = {L"theme", L"jungle"};
    audio->environmentSoundList = {L"birds"};
    audio->underwaterSoundList = {L"bubbles"};
    EXTERIORAREA()->SetPanoramaTexture(L"desert", L"");
    LoadSaveImpl* service = LOADSAVE();
    // Uncompressed, so the test can search the file for its tags and compare it as text.
    service->compress = false;
    ASSERT_TRUE(service->SaveToFile(L"park.sav", folder.ProgramPath(), false));
    const std::string first = folder.Read("park.sav");
    const std::string months = MonthsText(*STATISTIC());
    ASSERT_EQ(STATISTIC()->GetMonthCount(), 2u);

    // The blocks stand in the document's order.
    std::size_t previous = 0;
    // Each tag must stand behind the one before it. As the search position starts at 0, the first
    // block must also have something in front of it, the header.
    for (const char* block : {"<objects>", "<ecosim>", "<marketinglist>", "<monthdata>", "<locationsettings>",
                              "<audiosys>", "<messagesystem>"})
    {
        SCOPED_TRACE(block);
        const std::size_t at = first.find(block);
        ASSERT_NE(at, std::string::npos);
        EXPECT_GT(at, previous);
        previous = at;
    }

    // A different running game, thrown away by the load.
    Make(L"lion", L"animals", 9000);
    MESSAGESYSTEM()->AddMessage(L"other");
    MARKETINGSYSTEM()->Clear();
    MARKETINGSYSTEM()->StartCampaign(L"other");
    STATISTIC()->Reset();
    STATISTIC()->m_parkLevel = 1;
    audio->musicPlayList = {L"other"};
    audio->environmentSoundList.clear();
    // Two entries where the saved list has one, and an emptied list above: the load must replace
    // the lists, not append to them or skip them.
    audio->underwaterSoundList = {L"deep", L"whale"};
    EXTERIORAREA()->SetPanoramaTexture(L"arctic", L"");
    // The name is given in capitals while the file on disk is in small letters. The service finds
    // it and reports the name in small letters.
    ASSERT_TRUE(service->LoadLocation(folder.ProgramPath(), L"PARK.SAV"));
    EXPECT_FALSE(service->IsLocation());
    EXPECT_EQ(service->GetFileName(), L"park.sav");

    // Objects: ids, names, folders and every variable by key, type and value; the cell is
    // counted again, the user's object stays with the user.
    std::map<std::uint32_t, ObjectSnapshot> after = Snapshot();
    ASSERT_EQ(after.size(), before.size());
    // Not const, because the expected text is adjusted in place for the object with the cell.
    for (auto& [id, object] : before)
    {
        SCOPED_TRACE(id);
        ASSERT_EQ(after.count(id), 1u);
        EXPECT_EQ(after[id].name, object.name);
        EXPECT_EQ(after[id].folder, object.folder);
        // Only the lion has a cell of 5. It is saved as it stands, but loading resets it to -1, so
        // the expected text is changed before the comparison.
        const std::string counted = "<cell.l>5</cell.l>";
        if (const std::size_t at = object.variables.find(counted); at != std::string::npos)
        {
            object.variables.replace(at, counted.size(), "<cell.l>-1</cell.l>");
        }
        EXPECT_EQ(after[id].variables, object.variables);
    }
    GameObjectPtr guest;
    ASSERT_TRUE(GAMEOBJECTMANAGER()->FindObject(guest, L"guest", L"visitors"));
    // Compared by bits, because -0.0f == 0.0f holds and would hide a lost sign.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(*guest->FloatAt(WEIGHT)), std::bit_cast<std::uint32_t>(-0.0f));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(guest->FloatListAt(LISTHERDVALUE)->at(0)),
              std::bit_cast<std::uint32_t>(1e-40f));
    // The counter must not fall behind the loaded ids, or a new object could be given the number
    // of a loaded one.
    EXPECT_GE(GameObjectManager::GetIdCounter(), 4000u);

    // The message log in order, with fresh running numbers; a quest message loses its quest.
    const std::deque<MessageSystem::tMessage>& log = MESSAGESYSTEM()->GetLog();
    // The newest message stands first: "animaldied" was added last and "welcome" first. The
    // numbers are given anew and rise from the front of the log.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].label, L"animaldied");
    EXPECT_EQ(log[0].parameters, (std::vector<std::wstring>{L"Leo", L"1"}));
    EXPECT_TRUE(log[0].cameraJump);
    EXPECT_EQ(log[1].label, L"newquest");
    EXPECT_EQ(log[1].objectId, 4u);
    // The message was added with quest 4 and kind 16. The 4 survives as the object id, while the
    // flag and the kind fall back to their defaults.
    EXPECT_FALSE(log[1].questFlag);
    EXPECT_EQ(log[1].questKind, MessageSystem::kDefaultQuestKind);
    EXPECT_EQ(log[2].label, L"welcome");
    EXPECT_LT(log[0].number, log[1].number);

    // The level settings and the bank.
    const LevelSettings* settings = LEVELSETTINGS();
    EXPECT_EQ(settings->locationSource, L"mission1.loc");
    EXPECT_EQ(settings->animalSellFactor, 0.75f);
    EXPECT_FALSE(settings->disposalEnabled);
    EXPECT_TRUE(settings->globalMarketStaffEnabled);
    EXPECT_EQ(settings->hiddenBuildCategories, (std::vector<std::string>{"roads", "shops"}));
    EXPECT_TRUE(settings->randomQuestsActive);
    EXPECT_EQ(settings->randomQuestsProbability, 40);
    EXPECT_EQ(settings->randomQuestsNumber, 7u);
    EXPECT_EQ(settings->start.credits, 50000);
    EXPECT_EQ(settings->start.parkLevel, 3);
    EXPECT_EQ(ECOSIM()->GetDeposit(), 123456);

    // The campaigns by name in their order, the statistics with their history.
    std::vector<std::wstring> campaigns;
    // The campaigns are compared by name, in the order in which they were started.
    for (const GameObjectPtr& campaign : MARKETINGSYSTEM()->GetCampaigns())
    {
        campaigns.push_back(campaign->GetName());
    }
    EXPECT_EQ(campaigns, (std::vector<std::wstring>{L"radio", L"default_level3"}));
    const Statistic* statistic = STATISTIC();
    EXPECT_EQ(statistic->m_parkLevel, 3);
    // The value of the running month, not the 12 of the closed one, which is checked through the
    // month texts below.
    EXPECT_EQ(statistic->m_visitors, 14u);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(statistic->m_animalSatisfaction), std::bit_cast<std::uint32_t>(0.1f));
    EXPECT_EQ(statistic->m_parkSellValue, 98765.25);
    EXPECT_EQ(statistic->GetBirthCount("lion"), 2);
    EXPECT_EQ(MonthsText(*statistic), months);

    // The level's look and sounds.
    EXPECT_EQ(EXTERIORAREA()->m_panoramaTexture, L"desert");
    EXPECT_EQ(audio->musicPlayList, (std::vector<std::wstring>{L"theme", L"jungle"}));
    EXPECT_EQ(audio->environmentSoundList, std::vector<std::wstring>{L"birds"});
    EXPECT_EQ(audio->underwaterSoundList, std::vector<std::wstring>{L"bubbles"});

    // Saved again, the document is the same leaf for leaf but for the recounted cell and the
    // weather, which a park without weather settings draws anew when it loads.
    ASSERT_TRUE(service->SaveToFile(L"park.sav", folder.ProgramPath(), false));
    std::string expected = WithoutWeather(first);
    const std::string counted = "<cell.l>5</cell.l>";
    // If the cell leaf were missing from the first document, find would give npos and replace
    // would throw, so the test cannot pass by comparing texts without it.
    expected.replace(expected.find(counted), counted.size(), "<cell.l>-1</cell.l>");
    EXPECT_EQ(WithoutWeather(folder.Read("park.sav")), expected);
    EXPECT_EQ(CountError(L""), 0);
}

// The table runs one document per row through Load and checks the result, the console line and one
// object. Two further documents then cover the id counter and the AI states.
TEST_F(GameDocumentLoad, OlderVersionsAndIdentifiersLoadWithTheirFixUps)
{
    // Index 7 lies beyond the guest's three textures, so it shows whether a version keeps the
    // stored number or replaces it.
    const auto guest = [](std::int32_t index, std::uint32_t id)
    { return Entry(index, id, "guest", "visitors", "<textureindex.l>7</textureindex.l>\n"); };
    const std::string lionFlagged = Entry(0, 30, "lion", "animals", "<nosave.b>1</nosave.b>\n");
    const std::string oldState = Entry(0, 31, "lion", "animals", "<aistate.l>15</aistate.l>\n");
    // Up to version 43 a visitor's texture index is replaced: with three textures id 10 gives 1,
    // which is 10 mod 3, and id 12, which divides evenly, gives -1. From 44 on the stored 7 stays.
    // The level name may be missing in version 18; in version 19 it is required for "sav" but not
    // for "dvk".
    const struct
    {
        const char* name;
        std::string header;
        std::string body;
        const wchar_t* extension;
        bool loads;
        // Null means that no console line is checked. In the same way an id of 0 skips the object
        // check.
        const wchar_t* error;
        std::uint32_t id;
        std::int32_t textureIndex; // of the object `id`; -100: the object must be gone
    } cases[] = {
        {"dvk2", Header("dvk2"), Objects(guest(0, 10), 1), L"sav", true, nullptr, 10, 7},
        {"dvk3", Header("dvk3"), Objects(guest(0, 10), 1), L"sav", true, nullptr, 10, 7},
        {"tr1", Header("tr1"), Objects(guest(0, 10), 1), L"sav", true, nullptr, 10, 7},
        {"empty identifier", Header(" "), "", L"sav", false, L"(wrong game identifier)", 0, 0},
        {"other identifier", Header("qm2"), "", L"sav", false, L"(wrong game identifier)", 0, 0},
        {"no identifier", Header(""), "", L"sav", false, L"(no game identifier)", 0, 0},
        {"18 without name", Header("qm1", 18, false), Objects(guest(0, 12), 1), L"sav", true, nullptr, 12, -1},
        {"19 without name", Header("qm1", 19, false), "", L"sav", false, L"(levelname)", 0, 0},
        {"19 dvk without name", Header("qm1", 19, false), "", L"dvk", true, nullptr, 0, 0},
        {"43 visitor 10", Header("qm1", 43), Objects(guest(0, 10), 1), L"sav", true, nullptr, 10, 1},
        {"43 visitor 12", Header("qm1", 43), Objects(guest(0, 12), 1), L"sav", true, nullptr, 12, -1},
        {"44 visitor 10", Header("qm1", 44), Objects(guest(0, 10), 1), L"sav", true, nullptr, 10, 7},
        {"nosave", Header(), Objects(lionFlagged, 1), L"sav", true, nullptr, 30, -100},
        {"no version", "<game.st>qm1</game.st>\n", "", L"sav", false, L"(version)", 0, 0},
        {"version of another type", "<game.st>qm1</game.st>\n<version.st>69</version.st>\n", "", L"sav", false,
         L"(version)", 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Objects and lines left by the row before could satisfy a check by accident, so each row
        // starts with none.
        GAMEOBJECTMANAGER()->Clear();
        errors.clear();
        console.clear();
        WriteDocument("case.sav", c.body, c.header);
        XMLDocument document;
        ASSERT_TRUE(OpenDocument(document, "case.sav"));
        EXPECT_EQ(LOADSAVE()->Load(document, c.extension), c.loads);
        // A refused document is the caller's to handle: an error line would end the game.
        EXPECT_EQ(CountError(L""), 0) << testing::PrintToString(errors);
        if (c.error)
        {
            EXPECT_EQ(CountConsole(std::wstring(L" failed because of corrupted game data ") + c.error), 1);
        }
        if (c.id != 0)
        {
            const GameObjectPtr object = GAMEOBJECTMANAGER()->ObjectOrNull(c.id);
            if (c.textureIndex == -100)
            {
                EXPECT_FALSE(object);
            }
            else
            {
                ASSERT_TRUE(object);
                EXPECT_EQ(*object->LongAt(TEXTUREINDEX), c.textureIndex);
            }
        }
    }

    // A dropped object holds back no id: the objects made after the load are numbered as when the
    // park (saved without it) is loaded again.
    GAMEOBJECTMANAGER()->Clear();
    // Set below the lion's id 30. Were the dropped lion to raise the counter, it would end at 30
    // or more; the objects the load itself makes stay well under that.
    GameObjectManager::SetIdCounter(20);
    WriteDocument("dropped.sav", Objects(lionFlagged, 1), Header());
    XMLDocument dropped;
    ASSERT_TRUE(OpenDocument(dropped, "dropped.sav"));
    ASSERT_TRUE(LOADSAVE()->Load(dropped, L"sav"));
    EXPECT_LT(GameObjectManager::GetIdCounter(), 30u);

    // AI states that no longer exist.
    WriteDocument("old.sav", Objects(oldState, 1), Header("qm1", 63));
    XMLDocument document;
    ASSERT_TRUE(OpenDocument(document, "old.sav"));
    ASSERT_TRUE(LOADSAVE()->Load(document, L"sav"));
    // In a version 63 document the stored state 15 becomes 16.
    EXPECT_EQ(*GAMEOBJECTMANAGER()->ObjectOrNull(31)->LongAt(AISTATE), 16);
}

// Calls ApplyObjectFixUps directly on objects made in memory, so the version is a plain argument
// and no document is needed.
TEST_F(GameDocumentLoad, ListsAreBroughtToTheLengthOfTheListsTheyRunBeside)
{
    // Animals before version 68: each partner list the animal has becomes its herd, the value
    // list with it; a list it lacks is not made.
    for (const std::int32_t version : {67, 68})
    {
        SCOPED_TRACE(version);
        const GameObjectPtr lion = Make(L"lion", L"animals");
        // The herd lists differ from the partner lists in both length and content, so a copy
        // cannot be mistaken for the old value. LISTHERDVALUE is not added here because the
        // fixture's schema gives it to every object.
        ASSERT_TRUE(lion->AddULongList("listherd", {1, 2}) && lion->AddULongList("listplayactor", {9}) &&
                    lion->AddFloatList("listplayactorvalue", {3.0f}) && lion->AddULongList("liststrokeactor", {8}));
        *lion->FloatListAt(LISTHERDVALUE) = {0.5f, 0.25f};
        *lion->IntAt(CELL) = 5;
        ASSERT_TRUE(ApplyObjectFixUps(lion, version));
        const bool old = version < 68;
        // Version 67 replaces {9} by the herd {1, 2}, and the values {3.0} by {0.5, 0.25}. Version
        // 68 keeps both as they were.
        EXPECT_EQ(*lion->ULongListAt(LISTPLAYACTOR), (old ? std::vector<std::uint32_t>{1, 2} : std::vector{9u}));
        EXPECT_EQ(*lion->FloatListAt(LISTPLAYACTORVALUE), (old ? std::vector{0.5f, 0.25f} : std::vector{3.0f}));
        EXPECT_EQ(*lion->ULongListAt(LISTSTROKEACTOR), (old ? std::vector<std::uint32_t>{1, 2} : std::vector{8u}));
        EXPECT_FALSE(lion->HasULongList(LISTPARENTACTOR));
        EXPECT_EQ(*lion->IntAt(CELL), -1) << "the cell is counted again on every load";
    }

    // The directions of the links before version 69, and at any version the lists beside the
    // provided items and the upgrades: cut or filled with false and 0.
    const struct
    {
        // The bench has three links. In version 68 one direction is filled up with false to three,
        // and four are cut to three. In version 69 the single direction stays, although it is
        // shorter than the links.
        std::int32_t version;
        std::vector<bool> directions;
        std::vector<bool> expectedDirections;
    } links[] = {
        {68, {true}, {true, false, false}},
        {68, {true, true, true, true}, {true, true, true}},
        {69, {true}, {true}},
    };
    for (const auto& c : links)
    {
        SCOPED_TRACE(c.version);
        const GameObjectPtr bench = Make(L"bench", L"test");
        *bench->ULongListAt(LINKEDOBJECTS) = {4, 5, 6};
        *bench->BoolListAt(LINKEDDIRECTIONS) = c.directions;
        *bench->StringListAt(UPGRADELIST) = {"roof"};
        // Three items set the length for the lists beside them: one open flag grows to three, four
        // fees lose the 8, and the empty income list becomes three zeros. The single upgrade cuts
        // its three flags to one.
        ASSERT_TRUE(bench->AddStringList("provideitemlist", {"tea", "cake", "ice"}) &&
                    bench->AddBoolList("provideitemopenlist", {true}) &&
                    bench->AddLongList("provideitemfeelist", {5, 6, 7, 8}) &&
                    bench->AddInt64List("provideitemincometotallist", {}) &&
                    bench->AddBoolList("upgradeopenlist", {true, true, true}));
        ASSERT_TRUE(ApplyObjectFixUps(bench, c.version));
        EXPECT_EQ(*bench->BoolListAt(LINKEDDIRECTIONS), c.expectedDirections);
        EXPECT_EQ(*bench->BoolListAt(PROVIDEITEMOPENLIST), (std::vector<bool>{true, false, false}));
        EXPECT_EQ(*bench->LongListAt(PROVIDEITEMFEELIST), (std::vector<std::int32_t>{5, 6, 7}));
        EXPECT_EQ(*bench->Int64ListAt(PROVIDEITEMINCOMETOTALLIST), (std::vector<std::int64_t>{0, 0, 0}));
        // The bench never had this list, and the fix-up fills only lists that exist.
        EXPECT_FALSE(bench->HasLongList(PROVIDEITEMINCOMELIST));
        EXPECT_EQ(*bench->BoolListAt(UPGRADEOPENLIST), std::vector<bool>{true});
    }
}

TEST_F(GameDocumentLoad, ADocumentWithoutAMasterCameraGetsOneInTheMiddleOfTheTerrain)
{
    folder.Write("init/camera/master.ini", "camera = 1\n");
    ASSERT_TRUE(DATA()->Init());
    CameraSystemImpl* cameras = CAMERASYSTEM();
    // The fixture has set camera 77 as master. Clearing makes sure that the camera found after the
    // load is one the load has set.
    cameras->Clear();
    std::string header = Header();
    // Erases from this tag to the end of the header, which removes just the one leaf because it is
    // the last.
    header.erase(header.find("<mastercamera.ul>"));
    WriteDocument("nocamera.sav", Objects(Entry(0, 40, "lion", "animals"), 1), header);
    XMLDocument document;
    ASSERT_TRUE(OpenDocument(document, "nocamera.sav"));
    ASSERT_TRUE(LOADSAVE()->Load(document, L"sav"));
    EXPECT_EQ(CountConsole(L"Load: no master camera loaded, init own master camera"), 1);
    ASSERT_TRUE(cameras->HasCurrentCamera());
    // The new master has an id chosen during the load, so it is looked up through the camera
    // system and not by a fixed number.
    const GameObjectPtr master = GAMEOBJECTMANAGER()->ObjectOrNull(cameras->m_masterId);
    ASSERT_TRUE(master);
    EXPECT_EQ(master->GetName(), L"master");
    EXPECT_EQ(master->GetFolder(), L"camera");
    const float half = TERRAIN()->GetTerrainSize() * 0.5f;
    ASSERT_TRUE(master->HasVec3(TRANSLATION));
    // On a terrain of size 100, for example, the camera would have to stand at (50, 50, 0); the
    // height is 0 and not taken from the ground.
    EXPECT_EQ(*master->Vec3At(TRANSLATION), NiPoint3(half, half, 0.0f));
    EXPECT_TRUE(errors.empty()) << testing::PrintToString(errors);
}

// The entries are looked for by index below the size. A missing index, an unknown type or an id
// used twice costs only that entry and the load goes on; a missing size or an entry with a broken
// head refuses the whole document.
TEST_F(GameDocumentLoad, ObjectEntriesAreBoundByTheFileNotByItsCounts)
{
    const struct
    {
        const char* name;
        std::string objects;
        // Counts the objects from the document only; the master camera that a successful load
        // makes is added in the check. With "entry beyond size" the size of 1 admits index 0 and
        // leaves entry 5 out.
        std::size_t count;
        bool loads;
    } cases[] = {
        // A "size" of two billion does not make two billion turns.
        {"absurd size", Objects(Entry(0, 40, "lion", "animals"), 2000000000), 1, true},
        {"negative size", Objects(Entry(0, 40, "lion", "animals"), -5), 0, true},
        {"gap", Objects(Entry(0, 40, "lion", "animals") + Entry(2, 42, "lion", "animals"), 3), 2, true},
        {"entry beyond size", Objects(Entry(0, 40, "lion", "animals") + Entry(5, 45, "lion", "animals"), 1), 1, true},
        {"unknown type", Objects(Entry(0, 40, "tiger", "animals") + Entry(1, 41, "lion", "animals"), 2), 1, true},
        {"duplicate id", Objects(Entry(0, 40, "lion", "animals") + Entry(1, 40, "bench", "test"), 2), 1, true},
        {"id 0", Objects(Entry(0, 0, "lion", "animals"), 1), 1, true},
        {"no size", "<objects>\n" + Entry(0, 40, "lion", "animals") + "</objects>\n", 0, false},
        {"entry without folder", Objects("<0><id.ul>40</id.ul><name.st>lion</name.st></0>\n", 1), 0, false},
        {"id of another type",
         Objects("<0><id.l>40</id.l><name.st>lion</name.st><folder.st>animals</folder.st></0>\n", 1), 0, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        GAMEOBJECTMANAGER()->Clear();
        console.clear();
        errors.clear();
        WriteDocument("case.sav", c.objects);
        XMLDocument document;
        ASSERT_TRUE(OpenDocument(document, "case.sav"));
        EXPECT_EQ(LOADSAVE()->Load(document, L"sav"), c.loads);
        EXPECT_EQ(CountError(L""), 0) << testing::PrintToString(errors);
        EXPECT_EQ(CountConsole(L"the game objects are damaged"), c.loads ? 0 : 1);
        // The header names master camera 77, which none of these documents holds: a load that
        // goes through makes its own master instead of leaving the park without a camera.
        EXPECT_EQ(GAMEOBJECTMANAGER()->GetObjectCount(), c.count + (c.loads ? 1u : 0u));
        if (c.loads)
        {
            EXPECT_EQ(CountConsole(L"Load: master camera 77 was not loaded"), 1);
            const GameObjectPtr master = GAMEOBJECTMANAGER()->ObjectOrNull(CAMERASYSTEM()->m_masterId);
            ASSERT_TRUE(master);
            EXPECT_EQ(master->GetFolder(), L"camera");
        }
        // The one skipped entry is reported on the console with its name and folder. The other
        // rows must not produce the line.
        EXPECT_EQ(CountConsole(L"LoadSave::Load( Object \"tiger\" in Folder \"animals\" not found."),
                  std::string(c.name) == "unknown type" ? 1 : 0);
    }
}

// Unlike the table tests above, this one goes through LoadLocation with a filled park running, and
// each bad file is expected to be refused before anything of that park is thrown away.
TEST_F(GameDocumentLoad, ADamagedOrMissingFileLeavesTheRunningGameAsItWas)
{
    BuildPark();
    LoadSaveImpl* service = LOADSAVE();
    // Plain text, so that the damaged variants can be cut out of the good document.
    service->compress = false;
    ASSERT_TRUE(service->SaveToFile(L"good.sav", folder.ProgramPath(), false));
    const std::string good = folder.Read("good.sav");
    const std::map<std::uint32_t, ObjectSnapshot> before = Snapshot();
    const std::size_t messages = MESSAGESYSTEM()->GetLogCount();

    const struct
    {
        const char* name;
        std::string content; // empty: no file at all
    } cases[] = {
        {"missing", ""},
        {"not xml", "this is no game document \x01\x02"},
        {"truncated", good.substr(0, good.size() / 2)},
        {"no identifier", good.substr(good.find('\n') + 1)},
        {"entry without name", Header() + Objects("<0><id.ul>1</id.ul><folder.st>test</folder.st></0>\n", 1)},
        {"packed garbage", std::string("COMP") + std::string(40, '\x7f')},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Removes the file of the case before; otherwise "missing" could find one. A file that is
        // not there is no error for remove.
        std::filesystem::remove(folder.Path() / "bad.sav");
        if (!c.content.empty())
        {
            folder.Write("bad.sav", c.content);
        }
        EXPECT_FALSE(service->LoadLocation(folder.ProgramPath(), L"bad.sav"));
        // Here the objects are compared by number only, not variable by variable.
        EXPECT_EQ(Snapshot().size(), before.size());
        EXPECT_EQ(MESSAGESYSTEM()->GetLogCount(), messages);
        // The name of the last good save must remain, or a later save could go under the name of
        // the refused file.
        EXPECT_EQ(service->GetFileName(), L"good.sav");
        if (!c.content.empty())
        {
            // A refused file is left as it was, neither repaired nor emptied.
            EXPECT_EQ(folder.Read("bad.sav"), c.content);
        }
    }
    EXPECT_EQ(folder.Read("good.sav"), good);
}

// Loads the same three lions under four file names. They differ in one respect each: one has an
// ordinary name, one a name chosen by the user, and one stands in the market.
TEST_F(GameDocumentLoad, LocationsGetFreshNamesAndSavedGamesKeepTheirs)
{
    const std::string objects =
        Objects(Entry(0, 50, "lion", "animals", "<objectname.wst>" + WideHex("Leo") + "</objectname.wst>\n") +
                    Entry(1, 51, "lion", "animals",
                          "<objectname.wst>" + WideHex("Mine") +
                              "</objectname.wst>\n<objectnameuserdefined.b>1</objectnameuserdefined.b>\n") +
                    Entry(2, 52, "lion", "animals", "<objectname.wst>" + WideHex("Sold") + "</objectname.wst>\n"),
                3);
    // Object 52 waits in the market: its fresh name has no running number.
    ServicesHooks hooks;
    hooks.isInMarket = [](std::uint32_t id) { return id == 52; };
    ServicesHooks::Install(hooks);
    // A chosen user is loaded again after every load (the reset took the user's objects away).
    static int userLoads = 0;
    // The hook below is a lambda without captures, so it can reach the counter only because it is
    // static. A static keeps its value between runs of the test, hence the reset.
    userLoads = 0;
    // Kept to be installed again at the end, as the fixture's TearDown does not itself reset the
    // application hooks.
    const ApplicationHooks saved = ApplicationHooks::Get();
    ApplicationHooks application = saved;
    // Always reports success, since the counter is raised before the comparison.
    application.states.loadLastUser = [] { return ++userLoads > 0; };
    ApplicationHooks::Install(application);
    USERMANAGER()->SetCurrentUserId(1);
    const struct
    {
        // Only the extension "loc" makes a location, in capitals or small letters. "loc2" and a
        // name without an extension count as saved games.
        const wchar_t* file;
        bool location;
        bool renamed;
    } cases[] = {
        {L"Park.LOC", true, true},
        {L"park.sav", false, false},
        {L"park.loc2", false, false},
        {L"park", false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.file)));
        // The file is written in small letters but loaded by the name in the table, so "Park.LOC"
        // also shows that the service lowers the name before opening it.
        std::wstring lower = c.file;
        for (wchar_t& ch : lower)
        {
            ch = static_cast<wchar_t>(std::towlower(ch));
        }
        WriteDocument(std::string(lower.begin(), lower.end()), objects);
        ASSERT_TRUE(LOADSAVE()->LoadLocation(folder.ProgramPath(), c.file));
        EXPECT_EQ(LOADSAVE()->IsLocation(), c.location);
        const GameObjectPtr leo = GAMEOBJECTMANAGER()->ObjectOrNull(50);
        const GameObjectPtr mine = GAMEOBJECTMANAGER()->ObjectOrNull(51);
        ASSERT_TRUE(leo && mine);
        EXPECT_EQ(*leo->WStringAt(OBJECTNAME) != L"Leo", c.renamed) << *leo->WStringAt(OBJECTNAME);
        // A name the user has chosen is kept even in a location, where the others are replaced.
        EXPECT_EQ(*mine->WStringAt(OBJECTNAME), L"Mine");
        const GameObjectPtr sold = GAMEOBJECTMANAGER()->ObjectOrNull(52);
        ASSERT_TRUE(sold);
        if (c.renamed)
        {
            // Both lions draw the same fresh name, but only the one outside the market gets a
            // running number. If the sold lion had taken a number too, the two names would not
            // differ by just " 1".
            EXPECT_EQ(*leo->WStringAt(OBJECTNAME), *sold->WStringAt(OBJECTNAME) + L" 1");
        }
        else
        {
            EXPECT_EQ(*sold->WStringAt(OBJECTNAME), L"Sold");
        }
    }
    // One user load for each of the four files, locations and saved games alike.
    EXPECT_EQ(userLoads, static_cast<int>(std::size(cases)));
    USERMANAGER()->SetCurrentUserId(0);
    EXPECT_TRUE(LOADSAVE()->LoadLocation(folder.ProgramPath(), L"park.sav"));
    EXPECT_EQ(userLoads, static_cast<int>(std::size(cases))) << "no user chosen, none loaded";
    ApplicationHooks::Install(saved);
}

// For a saved game the level is the stored source without its extension, so park.sav from
// mission1.loc gives "mission1". With an empty source or no settings block the file's own name is
// used. A location ignores the stored source and goes by its file name.
TEST_F(GameDocumentLoad, ASavedGamesQuestsAreThoseOfTheLevelItCameFrom)
{
    const auto settings = [](const std::string& source)
    {
        return "<locationsettings>\n<locationsource.wst>" + WideHex(source) +
               "</locationsource.wst>\n</locationsettings>\n";
    };
    const struct
    {
        const char* file;
        std::string body;
        const char* level;
    } cases[] = {
        {"park.sav", settings("mission1.loc"), "mission1"},
        {"park.sav", settings(""), "park"},
        {"park.sav", "", "park"},
        {"park.loc", settings("mission1.loc"), "park"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.file) + " " + c.body);
        WriteDocument(c.file, c.body);
        // Built from the two ends of the char string, which widens it letter by letter. That is
        // enough for these plain ASCII names.
        ASSERT_TRUE(LOADSAVE()->LoadLocation(folder.ProgramPath(), std::wstring(c.file, c.file + std::strlen(c.file))));
        EXPECT_EQ(USERMANAGER()->GetCurrentLevelBaseName(), c.level);
        // The quest system must name the same level as the user manager, or a saved game would run
        // with the quests of another level.
        EXPECT_EQ(QUESTSYSTEM()->GetLocationName(), c.level);
    }
}

TEST_F(GameDocumentLoad, FileExtensionsWithoutTheirPoint)
{
    // Only a point in the last path part counts: the one in "my.park" belongs to a folder and
    // gives no extension. With several points the last decides, so "a.b.qst" gives "qst", and a
    // point at the very end gives an empty result.
    const struct
    {
        const wchar_t* path;
        const wchar_t* extension;
    } cases[] = {
        {L"map.sav", L"sav"}, {L"levels\\my.park\\map", L""}, {L"levels\\park.loc", L"loc"}, {L"park.", L""},
        {L"levels\\", L""},   {L"noextension", L""},          {L"a.b.qst", L"qst"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(GetFileExtensionNoDot(c.path), c.extension) << testing::PrintToString(std::wstring(c.path));
    }
    // A service that has loaded and saved nothing has an empty level name.
    LoadSaveImpl service;
    EXPECT_EQ(service.GetLevelName(), L"");
}

// First counts the file calls of one whole save, then repeats the save in a child process once per
// call and kills it there. Whatever the moment, the file must be entirely the old one or entirely
// the new one.
TEST_F(GameDocumentLoad, AKilledSaveLeavesTheOldFileOrTheNewOneLoadable)
{
    BuildPark();
    LoadSaveImpl* service = LOADSAVE();
    service->compress = true;
    ASSERT_TRUE(service->SaveToFile(L"park.sav", folder.ProgramPath(), false));
    const std::string oldFile = folder.Read("park.sav");
    *GAMEOBJECTMANAGER()->ObjectOrNull(4000)->LongAt(PRICE) = 99;
    // The changed price makes the new file differ from the old. With equal files the check after
    // each kill could not tell them apart.
    int steps = 0;
    {
        // Lives only in this block, so the recording is over before the loop starts. The length of
        // its log is the number of places at which a child can be killed.
        testsupport::SafeWriteCalls calls;
        ASSERT_TRUE(service->SaveToFile(L"park.sav", folder.ProgramPath(), false));
        steps = static_cast<int>(calls.Log().size());
    }
    const std::string newFile = folder.Read("park.sav");
    ASSERT_NE(oldFile, newFile);
    // Guards the loop: with an empty log it would not run at all and the test would pass without
    // killing anything.
    ASSERT_GE(steps, 4);
    for (int step = 1; step <= steps; ++step)
    {
        SCOPED_TRACE(step);
        // The step before may have left the new file in place. Each child must start from the old
        // one.
        folder.Write("park.sav", oldFile);
        // The child works on its own copy of the park and the service, so its broken save leaves
        // the parent's memory untouched.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            testsupport::SafeWriteCalls calls;
            calls.KillAt(step);
            service->SaveToFile(L"park.sav", folder.ProgramPath(), false);
            // Reached only if the kill did not happen. It leaves without running the test
            // program's exit code in the child, and the parent sees a normal exit, which fails the
            // check for a signal.
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child must die at its step";
        const std::string left = folder.Read("park.sav");
        EXPECT_TRUE(left == oldFile || left == newFile) << left.size() << " bytes";
        XMLDocument document;
        EXPECT_TRUE(OpenDocument(document, "park.sav"));
        // A killed save cannot tidy up after itself, so its leftover files are removed here and
        // the next step starts with park.sav alone.
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        {
            if (entry.is_regular_file() && entry.path().filename() != "park.sav")
            {
                std::filesystem::remove(entry.path());
            }
        }
    }
}

// Here the calls fail with an error and the process lives on, so unlike after a kill the save
// itself must remove its temporary file.
TEST_F(GameDocumentLoad, AFailedSaveLeavesTheOldFileAndNoTemporary)
{
    BuildPark();
    LoadSaveImpl* service = LOADSAVE();
    service->compress = false;
    folder.Write("park.sav", "the old park");
    const auto files = [this]
    {
        // Counts the regular files directly in the folder and not in its subfolders. A temporary
        // file left behind would raise the number by one.
        std::size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        {
            count += entry.is_regular_file() ? 1 : 0;
        }
        return count;
    };
    const std::size_t filesBefore = files();
    for (const char* call : {"write", "sync file", "close", "rename"})
    {
        SCOPED_TRACE(call);
        testsupport::SafeWriteCalls calls;
        // Set up afresh in each round, so exactly one kind of call fails per save, with the error
        // for a full disk.
        calls.FailNext(call, ENOSPC);
        EXPECT_FALSE(service->SaveToFile(L"park.sav", folder.ProgramPath(), false));
        EXPECT_EQ(folder.Read("park.sav"), "the old park");
        EXPECT_EQ(files(), filesBefore);
    }
    // The service's document is not left holding the half-written file: the next save is whole.
    ASSERT_TRUE(service->SaveToFile(L"park.sav", folder.ProgramPath(), false));
    XMLDocument document;
    ASSERT_TRUE(OpenDocument(document, "park.sav"));
    // Loading the file shows that the save after the four failures is complete, not merely that it
    // was reported as written.
    EXPECT_TRUE(LOADSAVE()->Load(document, L"sav"));
}

TEST_F(GameDocumentLoad, TheAttachmentCheckEndsALoadThatWentThrough)
{
    static int checks = 0;
    // Static for the lambda's sake, as it may not capture anything, and therefore set to 0 on each
    // run.
    checks = 0;
    ServicesHooks hooks;
    hooks.checkAttachments = [] { ++checks; };
    ServicesHooks::Install(hooks);
    // The identifier "other" is not accepted, so this load ends early and must not reach the
    // attachment check.
    WriteDocument("refused.sav", Objects(Entry(0, 40, "lion", "animals"), 1), Header("other"));
    WriteDocument("park.sav", Objects(Entry(0, 40, "lion", "animals"), 1));
    XMLDocument document;
    ASSERT_TRUE(OpenDocument(document, "refused.sav"));
    EXPECT_FALSE(LOADSAVE()->Load(document, L"sav"));
    EXPECT_EQ(checks, 0);
    // The same document object is used for the second file, so the first is closed before it is
    // opened again.
    document.Close();
    ASSERT_TRUE(OpenDocument(document, "park.sav"));
    ASSERT_TRUE(LOADSAVE()->Load(document, L"sav"));
    // Exactly one call: the refused load added none, and the successful one runs the check once
    // for the whole document.
    EXPECT_EQ(checks, 1);
}
