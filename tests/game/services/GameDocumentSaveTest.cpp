// The running game written into a game document, the file kinds' packing, a save that cannot be
// written leaving the old file whole, and the autosave's period in ticks.
#include "MinimalApplication.h"
#include "QuestFixture.h"
#include "SafeWriteCalls.h"

#include "base/Application/LocationState.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/quest/Quest.h"
#include "base/quest/QuestSystem.h"
#include "base/utils/XMLDocument.h"
#include "game/economy/UserManager.h"
#include "game/screens/ScreensHooks.h"
#include "game/services/LoadSaveImpl.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <limits>

namespace
{
using GameDocumentSave = QuestFixture;

// A bare state carrying the name "editor", so that the quest file test can put the application
// into that state by name.
class EditorState : public LocationState
{
public:
    EditorState() : LocationState("editor") {}
};

// Makes the park the tests count: three objects in the folder "animals", each priced 250. The
// checks for a size of 3 and a price of 250 depend on this list, so change them together.
void CreatePark()
{
    GameObjectPtr object;
    for (const wchar_t* name : {L"lion", L"zebra", L"gate"})
    {
        GAMEOBJECTMANAGER()->CreateObject(object, name, L"animals", 0);
        object->AddLong("price", 250);
    }
}
// The hook is a free function without arguments, so the preview's id reaches it through this
// variable. Zero means that there is no preview.
std::uint32_t g_previewId = 0;

// The build system's part: leaving the tool takes its preview object from the game.
void StopToolWithPreview()
{
    // Clearing the id makes a second call do nothing, and it is also how the test sees that the
    // save ran the hook.
    if (g_previewId != 0)
    {
        GAMEOBJECTMANAGER()->RemoveObject(g_previewId);
        g_previewId = 0;
    }
}
} // namespace

TEST_F(GameDocumentSave, TheBuildToolsPreviewObjectIsNoPartOfTheSavedPark)
{
    CreatePark();
    GameObjectPtr preview;
    GAMEOBJECTMANAGER()->CreateObject(preview, L"fountain", L"animals", 0);
    // The object was created with id 0 yet gets a real one from the manager, so the id has to be
    // read back here.
    g_previewId = preview->GetId();
    // From here the test keeps only the id, and holds no pointer of its own to the object that the
    // hook removes.
    preview = nullptr;
    ScreensHooks hooks;
    hooks.stopBuildTool = &StopToolWithPreview;
    ScreensHooks::Install(hooks);

    XMLDocument document;
    ASSERT_TRUE(document.Open(L"unused", XMLDocument::kCreate));
    // The result is kept and checked only after the hooks are reset, because a failing ASSERT_TRUE
    // returns at once and would leave the hook installed for later tests.
    const bool saved = LOADSAVE()->Save(document);
    ScreensHooks::Reset();
    ASSERT_TRUE(saved);
    EXPECT_EQ(g_previewId, 0u) << "the save left the tool";
    ASSERT_TRUE(document.Enter("objects"));
    // Four objects existed when the save began. A count of 3 shows that the hook ran before the
    // objects were written, not after.
    std::int32_t size = 0;
    ASSERT_TRUE(document.GetLong("size", size));
    EXPECT_EQ(size, 3) << "the park without the preview";
    document.Leave();
    document.Abandon();
}

TEST_F(GameDocumentSave, WritesTheParkPackedOnlyForSavedGames)
{
    CreatePark();
    // Packing needs both the flag and a saved game's name: zoo.sav is packed only with compress
    // on, while park.loc stays plain even then. The second zoo.sav row also saves over the packed
    // file left by the first.
    const struct
    {
        const wchar_t* name;
        bool compress;
        bool packed;
    } cases[] = {
        {L"zoo.sav", true, true},
        {L"zoo.sav", false, false},
        {L"autosave.sav", true, true},
        {L"park.loc", true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.name)) + (c.compress ? " compress" : " plain"));
        LOADSAVE()->compress = c.compress;
        ASSERT_TRUE(LOADSAVE()->SaveToFile(c.name, folder.ProgramPath(), false));
        EXPECT_EQ(LOADSAVE()->GetFileName(), c.name);
        // rfind with position 0 can match only at the start, so this asks whether the file begins
        // with "COMP". Copying the wide name character by character is enough because the names
        // are plain ASCII.
        EXPECT_EQ(folder.Read(std::string(c.name, c.name + std::wcslen(c.name))).rfind("COMP", 0) == 0, c.packed);

        XMLDocument document;
        // Packed and plain files are opened by the same call, so the reader has to tell them apart
        // from the file itself.
        ASSERT_TRUE(document.Open(folder.ProgramPath() + L"\\" + c.name, XMLDocument::kRead));
        std::string game;
        std::int32_t version = 0;
        std::wstring level;
        EXPECT_TRUE(document.GetString("game", game));
        EXPECT_TRUE(document.GetLong("version", version));
        EXPECT_TRUE(document.GetWString("levelname", level));
        EXPECT_EQ(game, "qm1");
        EXPECT_EQ(version, LoadSaveImpl::kFileVersion);
        EXPECT_EQ(level, c.name);
        ASSERT_TRUE(document.Enter("objects"));
        std::int32_t size = 0;
        ASSERT_TRUE(document.GetLong("size", size));
        ASSERT_EQ(size, 3);
        // Entries are keyed by their decimal index, "0" to "2". Each Enter needs its Leave, or the
        // next index would be looked up inside the previous object.
        for (std::int32_t entry = 0; entry < size; ++entry)
        {
            ASSERT_TRUE(document.Enter(std::to_string(entry)));
            std::uint32_t id = 0;
            std::string name;
            std::string dataFolder;
            std::int32_t price = 0;
            EXPECT_TRUE(document.GetULong("id", id));
            EXPECT_TRUE(document.GetString("name", name));
            EXPECT_TRUE(document.GetString("folder", dataFolder));
            EXPECT_TRUE(GAMEOBJECTMANAGER()->ObjectOrNull(id)) << "an id of the running game";
            EXPECT_EQ(dataFolder, "animals");
            EXPECT_TRUE(document.GetLong("price", price));
            EXPECT_EQ(price, 250);
            document.Leave();
        }
        // Leaves "objects" first, since "ecosim" is its sibling and not its child.
        document.Leave();
        EXPECT_TRUE(document.Enter("ecosim")) << "the bank goes with the park";
    }
}

TEST_F(GameDocumentSave, ASaveThatCannotBeWrittenLeavesTheOldFileWhole)
{
    CreatePark();
    LOADSAVE()->compress = false;
    folder.Write("save/zoo.sav", "the old park");

    // A folder that cannot be made: a file stands where it would go.
    folder.Write("blocked", "a file");
    EXPECT_FALSE(LOADSAVE()->SaveToFile(L"zoo.sav", folder.ProgramPath() + L"\\blocked\\save", false));
    EXPECT_EQ(CountConsole(L"LoadSave: Open file '" + folder.ProgramPath() + L"\\blocked\\save\\zoo.sav' failed!"), 1);

    // The disk fills up while the park is written.
    {
        // The failing write is confined to this block, so the fake calls are gone before the old
        // file is read back.
        testsupport::SafeWriteCalls calls;
        calls.FailNext("write", ENOSPC);
        EXPECT_FALSE(LOADSAVE()->SaveToFile(L"zoo.sav", folder.ProgramPath() + L"\\save", false));
    }
    EXPECT_EQ(folder.Read("save/zoo.sav"), "the old park");
    // The caller tells the player and the game goes on: an error line would end it.
    const std::wstring path = folder.ProgramPath() + L"\\save\\zoo.sav";
    // The failure may show up while saving or while closing. The sum accepts either message but
    // demands exactly one in total.
    EXPECT_EQ(CountConsole(L"LoadSave: Save to file '" + path + L"' failed!") +
                  CountConsole(L"LoadSave: Close file '" + path + L"' failed!"),
              1);
    EXPECT_EQ(CountError(L""), 0) << testing::PrintToString(errors);

    // No file title: nothing is opened.
    for (const wchar_t* name : {L"", L".sav"})
    {
        EXPECT_FALSE(LOADSAVE()->SaveToFile(name, folder.ProgramPath() + L"\\save", false));
    }
    EXPECT_EQ(folder.Read("save/zoo.sav"), "the old park");
}

TEST_F(GameDocumentSave, AutoSavePeriodsAreCountedInSixtyFourBits)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Ticks are minutes * 60 / tickLength: 5 minutes at 0.02 give 300 / 0.02 = 15000. A tick
    // length that is zero, negative or NaN gives the same result as 0.02, and a period shorter
    // than one tick (60 / 1000) becomes 1. The listener gets the smaller of the period and one
    // minute's ticks, but at least 1, so 60 minutes at 0.0025 give 1440000 and 24000. The rows for
    // 21 and 22 minutes lie on either side of 65535, the 16-bit limit.
    const struct
    {
        std::uint32_t minutes;
        float tickLength;
        std::uint64_t ticks;
        std::uint16_t listener;
    } cases[] = {
        {5, 0.02f, 15000, 3000},  {1, 0.02f, 3000, 3000},        {0, 0.02f, 0, 1},
        {21, 0.02f, 63000, 3000}, {22, 0.02f, 66000, 3000},      {30, 0.02f, 90000, 3000},
        {1, 0.0f, 3000, 3000},    {1, -1.0f, 3000, 3000},        {1, nan, 3000, 3000},
        {1, 1000.0f, 1, 1},       {60, 0.0025f, 1440000, 24000},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.minutes) + " minutes at " + std::to_string(c.tickLength));
        const std::uint64_t ticks = LoadSaveImpl::AutoSaveTicks(c.minutes, c.tickLength);
        EXPECT_EQ(ticks, c.ticks);
        EXPECT_EQ(LoadSaveImpl::AutoSaveListenerTicks(ticks, c.tickLength), c.listener);
    }
    // The longest period the options could ask for does not wrap.
    EXPECT_GT(LoadSaveImpl::AutoSaveTicks(4294967295u, 0.02f), 12884901000000u);
}

TEST_F(GameDocumentSave, ALongAutoSavePeriodFiresOnTimeNotEarly)
{
    // 30 minutes: 90,000 ticks, which the listener's 16-bit interval cannot hold.
    LoadSaveImpl* service = LOADSAVE();
    service->SetAutoSave(L"autosave.sav", true, 30, folder.ProgramPath());
    ASSERT_EQ(service->GetAutoSavePeriodTicks(), 90000u);
    int fired = 0;
    std::uint64_t elapsed = 0;
    std::uint64_t firstAt = 0;
    // Each pass feeds in one minute, 3000 ticks, so the hour comes to 180000 ticks and the save is
    // due at 90000 and again at 180000. A period cut to 16 bits would be 24464 and would fire as
    // early as the ninth pass.
    for (int minute = 1; minute <= 60; ++minute)
    {
        elapsed += 3000;
        if (service->AdvanceAutoSaveClock(3000))
        {
            // Keeps the first firing only; later ones just raise the count.
            firstAt = firstAt == 0 ? elapsed : firstAt;
            ++fired;
        }
    }
    EXPECT_EQ(firstAt, 90000u);
    EXPECT_EQ(fired, 2);
    service->SetAutoSave(L"autosave.sav", false, 600, L".");
}

TEST_F(GameDocumentSave, TheEditorWritesTheLevelsPrimaryQuestBesideTheLocation)
{
    WriteQuest("side", QuestXml(ListXml("objectivelist", 1, ObjectiveXml("obj0"))));
    WriteQuest("main", QuestXml(ListXml("objectivelist", 1, ObjectiveXml("obj0"))));
    StartQuestSystem();
    GameObjectPtr avatar;
    GAMEOBJECTMANAGER()->CreateObject(avatar, L"avatar", L"avatar", 7);
    UserManager* users = USERMANAGER();
    // The same id as the avatar object created above, which ties the user to that object.
    users->SetAvatarId(7);
    ASSERT_TRUE(users->AddQuest(L"side"));
    ASSERT_TRUE(users->AddQuest(L"main"));
    // The code below relies on the ids coming in the order the quests were added: side first, then
    // main.
    const std::vector<std::int32_t> ids = users->GetQuestIds();
    ASSERT_EQ(ids.size(), 2u);
    QuestHandle side;
    QuestHandle main;
    ASSERT_TRUE(QUESTSYSTEM()->FindQuest(ids[0], side));
    ASSERT_TRUE(QUESTSYSTEM()->FindQuest(ids[1], main));
    // Both quests come from the same XML, so the kind is what sets main apart besides its name and
    // place. Being second, it would not be chosen by a save that simply took the first quest.
    main->kind = 13;

    MinimalApplication app;
    EditorState editor;
    app.AddState(&editor);
    const std::wstring location = folder.ProgramPath() + L"\\level\\park";
    // Saved games are packed; a location and its quest file are not.
    LOADSAVE()->compress = true;
    // The quest file needs both the editor state and the withQuests argument. The first two rows
    // each lack one of them, and still the location itself must be written.
    const struct
    {
        const char* state;
        bool withQuests;
        bool questFile;
    } cases[] = {{"mainmenu", true, false}, {"editor", false, false}, {"editor", true, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.state) + (c.withQuests ? " with quests" : " without"));
        // Clears the previous row's output, so that a file found below was written by this row. It
        // also means that the save has to create the folders itself.
        std::filesystem::remove_all(folder.Path() / "level");
        app.RequestState(c.state, false);
        // The request is followed by an update so that the state change is carried out before the
        // save looks at the current state.
        app.StringStateMachine::Update();
        ASSERT_TRUE(LOADSAVE()->SaveToFile(L"Park.loc", location, c.withQuests));
        EXPECT_TRUE(std::filesystem::exists(folder.Path() / "level" / "park" / "Park.loc"));
        EXPECT_EQ(std::filesystem::exists(folder.Path() / "level" / "park" / "park.qst"), c.questFile);
    }
    EXPECT_EQ(QUESTSYSTEM()->GetLocationName(), "park");
    EXPECT_NE(folder.Read("level/park/park.qst").rfind("COMP", 0), 0u);

    XMLDocument document;
    ASSERT_TRUE(document.Open(location + L"\\park.qst", XMLDocument::kRead));
    ASSERT_TRUE(document.Enter("quest"));
    // A fresh quest that takes nothing from the running one, so the name and location checked
    // below come from the file.
    QuestHandle loaded(new Quest(L"", 9));
    ASSERT_TRUE(loaded->Load(&document, true));
    EXPECT_EQ(loaded->name, L"main");
    EXPECT_EQ(loaded->assignedLocation, "park");
}
