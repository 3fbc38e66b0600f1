// The game's start: its systems in order, the start state by mode, the online record and replay
// files, and the AI-state message of the online modes.
#include "QuestFixture.h"

#include "base/Application/AppConfig.h"
#include "base/Application/BaseApplication.h"
#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/Network/ClientConnectionManager.h"
#include "base/Network/LocationServiceConnectionManager.h"
#include "base/Network/LocationServiceLocationManager.h"
#include "base/Network/NetConnection.h"
#include "base/Network/NetMessages/ClientObjectMessages.h"
#include "base/graphic/system/DirectCameraControllerImpl.h"
#include "base/utils/Callback.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/Singleton.h"
#include "game/services/IUGCInterface.h"
#include "game/services/UGCSystem.h"
#include "game/shell/Game.h"
#include "game/shell/TestImpl.h"
#include "platform/steam/SteamApi.h"

#include "ScopedEnv.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// Each fake start adds its name here in call order, so a test can compare the whole sequence with
// the one it expects. It is shared by every fake, so a test that starts several games clears it
// before each one when it checks the order.
std::vector<std::string> g_started;
// Name of the one system whose fake start reports failure. Empty means that none fails, because no
// system name is empty.
std::string g_failing;

// Each name makes its own function without captured state. The parameter is a pointer to a
// character array, and a string literal is not allowed there, which is why the names below are
// arrays at namespace scope.
template <const char* Name> bool FakeStart()
{
    g_started.emplace_back(Name);
    // The name is recorded before the result is decided, so a failing system also appears in
    // g_started. The comparison is by text, since the left side is a std::string.
    return g_failing != Name;
}

constexpr char kAppAI[] = "appAI";
constexpr char kBuildSystem[] = "buildSystem";
constexpr char kBuildTools[] = "buildTools";
constexpr char kCameraController[] = "cameraController";
constexpr char kEcoSim[] = "ecoSim";
constexpr char kStatistic[] = "statistic";
constexpr char kAchievement[] = "achievement";
constexpr char kMarketing[] = "marketingSystem";
constexpr char kTerraform[] = "terraformSystem";
constexpr char kUsers[] = "userManager";
constexpr char kQuests[] = "questSystem";
constexpr char kUGC[] = "ugcSystem";
constexpr char kClient[] = "clientConnection";
constexpr char kLocationService[] = "locationServiceConnection";

// Stands in for the real systems so that a start only leaves a trace of names. Tests that need one
// real system take this set and replace that single entry before they pass it to SetSystemStarts.
GameSystemStarts FakeStarts()
{
    GameSystemStarts starts;
    starts.appAI = &FakeStart<kAppAI>;
    starts.buildSystem = &FakeStart<kBuildSystem>;
    starts.buildTools = &FakeStart<kBuildTools>;
    starts.cameraController = &FakeStart<kCameraController>;
    starts.ecoSim = &FakeStart<kEcoSim>;
    starts.statistic = &FakeStart<kStatistic>;
    starts.achievement = &FakeStart<kAchievement>;
    starts.marketingSystem = &FakeStart<kMarketing>;
    starts.terraformSystem = &FakeStart<kTerraform>;
    starts.userManager = &FakeStart<kUsers>;
    starts.questSystem = &FakeStart<kQuests>;
    starts.ugcSystem = &FakeStart<kUGC>;
    starts.clientConnection = &FakeStart<kClient>;
    starts.locationServiceConnection = &FakeStart<kLocationService>;
    return starts;
}

class GameStart : public QuestFixture
{
protected:
    void SetUp() override
    {
        QuestFixture::SetUp();
        g_started.clear();
        g_failing.clear();
    }
    void TearDown() override
    {
        g_started.clear();
        g_failing.clear();
        QuestFixture::TearDown();
    }
};

// Sets the base folders up below the temporary folder while it lives: the network files go to
// the log base folder.
class BaseFoldersBelow
{
public:
    // The working folder is remembered in the initializer list, before the body changes it. The
    // base folders are set up only after the change, so that they land below the given folder, and
    // leftovers of an earlier setup are reset first.
    explicit BaseFoldersBelow(const std::filesystem::path& folder) : m_previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
        ResetBaseFolders();
        SetBaseFolderName(L"log", kBaseFolderLog);
        EXPECT_TRUE(InitBaseFolders(false));
    }
    // Leaves the folder again. An object of this class has to be declared after the TempFolder it
    // points into, so that it is destroyed first and the working folder is restored while the
    // temporary one still exists.
    ~BaseFoldersBelow()
    {
        ResetBaseFolders();
        std::filesystem::current_path(m_previous);
    }

    // The log base folder as a host path.
    static std::filesystem::path LogFolder()
    {
        std::string path;
        // Drops the first two characters, turns backslashes into slashes and narrows the rest one
        // by one, which suits plain ASCII paths. A value such as X:\a\b would become /a/b.
        for (wchar_t ch : GetBaseFolder(kBaseFolderLog, false).substr(2))
        {
            path.push_back(ch == L'\\' ? '/' : static_cast<char>(ch));
        }
        return path;
    }

private:
    std::filesystem::path m_previous;
};
} // namespace

TEST_F(GameStart, SystemsStartInOrderAndTheFirstFailureEndsTheStart)
{
    struct Case
    {
        const char* system;
        const wchar_t* failure;
    };
    // One row for each system whose failure ends the start, with the error text it must leave. The
    // marketing system has no row, although it takes its place in the order below.
    const Case cases[] = {
        {kAppAI, L"AppAI().Initialize() failed!"},
        {kBuildSystem, L"BUILDSYSTEM().Initialize() failed!"},
        {kBuildTools, L"BUILDTOOLS().Initialize() failed!"},
        {kCameraController, L"DIRECTCAMERACONTROLLER().Initialize() failed!"},
        {kEcoSim, L"ECOSIM.Init() failed!"},
        {kStatistic, L"STATISTIC.Init() failed!"},
        {kAchievement, L"ACHIEVEMENT.Init() failed!"},
        {kTerraform, L"TERRAFORMSYSTEM().Initialize() failed!"},
        {kUsers, L"USERMANAGER().Initialize() failed!"},
        {kQuests, L"AppQuestSystem()::Initialize() failed!"},
        {kUGC, L"UGCSYSTEM().Initialize() failed!"},
    };
    // The complete sequence of a successful start. Neither connection is in it, because the games
    // of this test get no mode flags.
    const std::vector<std::string> order = {kAppAI,     kBuildSystem, kBuildTools,  kCameraController,
                                            kEcoSim,    kStatistic,   kAchievement, kMarketing,
                                            kTerraform, kUsers,       kQuests,      kUGC};
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].system);
        g_started.clear();
        errors.clear();
        g_failing = cases[i].system;
        Game game;
        game.SetSystemStarts(FakeStarts());
        EXPECT_FALSE(game.InitializeGame());
        EXPECT_FALSE(game.gameInitialized);
        // The systems up to the failing one started (emptying the campaigns cannot fail).
        const auto failing = std::find(order.begin(), order.end(), cases[i].system);
        // The expected list runs up to and including the failing system. For buildTools, at index
        // 2, that is three names; for terraformSystem, at index 8, it is nine, with
        // marketingSystem among them.
        EXPECT_EQ(g_started, std::vector<std::string>(order.begin(), failing + 1));
        EXPECT_EQ(errors.size(), 1u);
        EXPECT_EQ(CountError(cases[i].failure), 1);
        // The start state is still unset after a failure, so a caller cannot take the name as a
        // sign that the game is ready.
        EXPECT_EQ(game.GetStartStateName(), "");
    }

    g_started.clear();
    // After the loop this still holds the last row's name, ugcSystem, and the start that should
    // succeed would fail there.
    g_failing.clear();
    errors.clear();
    // The loop never clears the console, so lines of the failed starts would add to the counts of
    // exactly one below.
    console.clear();
    Game game;
    game.SetSystemStarts(FakeStarts());
    EXPECT_TRUE(game.InitializeGame());
    EXPECT_TRUE(game.gameInitialized);
    EXPECT_EQ(g_started, order);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(CountConsole(L"Init Dialogsystem."), 1);
    EXPECT_EQ(CountConsole(L"Init UGCSystem."), 1);
    EXPECT_EQ(CountConsole(L"Init GUI."), 1);

    // The object manager indexes 23 flags, the avatar first; WAY is the flag "way".
    const std::vector<KeyId>& flags = GAMEOBJECTMANAGER()->GetIndexFlags();
    // An assertion rather than an expectation, because the following lines read the first, second
    // and last element.
    ASSERT_EQ(flags.size(), 23u);
    EXPECT_EQ(flags.front(), AVATAR);
    EXPECT_EQ(flags[1], KEYREGISTRY()->GetKeyId("way"));
    EXPECT_EQ(flags.back(), GATE);

    // The input-action table is registered right after the dialog system, before the user
    // manager, and removed at the shutdown.
    const auto at = [&](const wchar_t* text)
    {
        // Gives the index of the first console line that contains the text, or the number of lines
        // if there is none. The count of "Init Test." is therefore checked first, so that its
        // position is a real one.
        return std::find_if(console.begin(), console.end(),
                            [text](const std::wstring& line) { return line.find(text) != std::wstring::npos; }) -
               console.begin();
    };
    EXPECT_EQ(CountConsole(L"Init Test."), 1);
    EXPECT_LT(at(L"Init Dialogsystem."), at(L"Init Test."));
    EXPECT_LT(at(L"Init Test."), at(L"Init Usermanager."));
    // TEST is also a function-like macro of GoogleTest. In parentheses the name is not followed
    // directly by an opening one, so the preprocessor leaves it alone and the game's accessor is
    // called.
    EXPECT_TRUE((TEST)()->IsInitialized());
    game.ShutdownGame();
    EXPECT_FALSE((TEST)()->IsInitialized());
}

TEST_F(GameStart, StartStateByMode)
{
    struct Case
    {
        std::uint32_t mode;
        const char* fromVersionFile;
        bool connectionFails;
        const char* expected;
        const wchar_t* debugLine;
    };
    // Local play keeps the state name it was given and falls back to mainmenu when that is empty.
    // The two online modes replace the name: outdoor becomes login for the client and
    // locationservice for the location service.
    const Case cases[] = {
        {kAppModeLocal, "", false, "mainmenu", nullptr},
        {kAppModeLocal, "outdoor", false, "outdoor", nullptr},
        {kAppModeClient, "outdoor", false, "login", nullptr},
        {kAppModeClient, "", true, "login", L"Could not initialize Client Connection"},
        {kAppModeLocationService, "outdoor", false, "locationservice", nullptr},
        {kAppModeLocationService, "", true, "locationservice", L"Could not initialize LocationService Connection"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.fromVersionFile << " " << c.connectionFails);
        debug.clear();
        g_started.clear();
        g_failing = c.connectionFails ? (c.mode == kAppModeClient ? kClient : kLocationService) : "";
        Game game;
        game.SetSystemStarts(FakeStarts());
        game.SetAppModeFlags(c.mode);
        game.SetStartStateName(c.fromVersionFile);
        // A failed connection does not end the start, unlike a failed system. The game still
        // initializes and picks the start state of its mode.
        EXPECT_TRUE(game.InitializeGame());
        EXPECT_EQ(game.GetStartStateName(), c.expected);
        // Both messages are added up so that a line from the wrong mode is noticed too. With a
        // failing client the sum must be 1, and the check below then requires that one to be the
        // client's.
        EXPECT_EQ(CountDebug(L"Could not initialize Client Connection") +
                      CountDebug(L"Could not initialize LocationService Connection"),
                  c.debugLine ? 1 : 0);
        if (c.debugLine)
        {
            EXPECT_EQ(CountDebug(c.debugLine), 1);
        }
    }
}

TEST_F(GameStart, NetworkReplayBeforeRecordAndAMissingReplayFileIsLogged)
{
    struct Case
    {
        std::uint32_t mode;
        const char* replay;
        const char* record;
        bool replayFileExists;
        bool replaying;
        bool recording;
    };
    // The replay name "none" counts as no replay, so the second row records. A replay whose file
    // is missing does not fall back to recording: the fourth row does neither, although a record
    // name is set.
    const Case cases[] = {
        {kAppModeLocationService, "take1", "rec", true, true, false}, // replay wins
        {kAppModeClient, "none", "rec", false, false, true},
        {kAppModeClient, "", "", false, false, false},
        {kAppModeLocationService, "missing", "rec", false, false, false},
        {kAppModeLocal, "take1", "rec", true, false, false}, // local play has no connection
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.replay << " " << c.record);
        testsupport::TempFolder working;
        BaseFoldersBelow inside(working.Path());
        const std::filesystem::path logFolder = BaseFoldersBelow::LogFolder();
        if (c.replayFileExists)
        {
            // The temporary stream is closed at the end of the statement, so the file, net_take1
            // for example, is complete before the game looks for it.
            std::ofstream(logFolder / (std::string("net_") + c.replay)) << "recorded";
        }
        console.clear();
        {
            Game game;
            game.SetAppModeFlags(c.mode);
            GameSystemStarts starts = FakeStarts();
            // The connection managers run for real here because the replay and record files belong
            // to their connections. The other systems stay fake.
            starts.clientConnection = [] { return CLIENTCONNECTIONMANAGER()->Initialize(); };
            starts.locationServiceConnection = [] { return LOCATIONSERVICECONNECTIONMANAGER()->Initialize(); };
            game.SetSystemStarts(starts);
            // Both names must be in the configuration before InitializeGame, since the files are
            // already open when it returns.
            game.GetConfig().replay = c.replay;
            game.GetConfig().record = c.record;
            ASSERT_TRUE(game.InitializeGame());
            // Local play also lands in the location service branch. The pointer may be null there,
            // so the checks below test it before reading a file member.
            NetConnection* connection = c.mode == kAppModeClient ? CLIENTCONNECTIONMANAGER()->GetConnection()
                                                                 : LOCATIONSERVICECONNECTIONMANAGER()->GetConnection();
            EXPECT_EQ(connection && connection->replayFile != nullptr, c.replaying);
            EXPECT_EQ(connection && connection->recordFile != nullptr, c.recording);
            // Each case has its own temporary folder, so a net_rec found here cannot come from an
            // earlier row.
            EXPECT_EQ(std::filesystem::exists(logFolder / "net_rec"), c.recording);
            EXPECT_EQ(CountConsole(L"net_missing cannot be opened: no replay"),
                      std::string(c.replay) == "missing" ? 1 : 0);
            game.ShutdownGame();
            // The managers are reached through global accessors and outlive this game, so a
            // connection left behind would carry over into the next case.
            EXPECT_EQ(CLIENTCONNECTIONMANAGER()->GetConnection(), nullptr);
            EXPECT_EQ(LOCATIONSERVICECONNECTIONMANAGER()->GetConnection(), nullptr);
        }
    }
}

TEST_F(GameStart, TheCameraControllerListensFromTheStartToTheShutdown)
{
    const std::int32_t types[] = {evtTimer,    evtMouseWheel, evtDirectMouseMoveX, evtDirectMouseMoveY,
                                  evtKeyPress, evtKeyRepeat,  evtKeyRelease};
    {
        Game game;
        GameSystemStarts starts = FakeStarts();
        starts.cameraController = [] { return DIRECTCAMERACONTROLLER()->Initialize(); };
        game.SetSystemStarts(starts);
        ASSERT_TRUE(game.InitializeGame());
        EventSystem* events = EVENTSYSTEM();
        for (const std::int32_t type : types)
        {
            // More than zero is enough here, as others may listen to the same events. After the
            // shutdown the count must be exactly zero.
            EXPECT_GT(events->GetListenerCount(type), 0u) << "event type " << type;
        }
        game.ShutdownGame();
        // Removals take effect at the next dispatch.
        events->Update(0.001f);
        for (const std::int32_t type : types)
        {
            EXPECT_EQ(events->GetListenerCount(type), 0u) << "event type " << type;
        }
    }
    // The real controller is a singleton that is not owned by the game, so it is deleted
    // separately, after the game has left its block.
    DeleteSingleton<DirectCameraControllerImpl>();
}

TEST_F(GameStart, TheContentSystemCountsItsItemsAndGoesAtTheShutdown)
{
    testsupport::TempFolder content;
    testsupport::ScopedEnv root("MENAGERIE_CONTENT_ROOT", content.Path().string());
    // Two numbered folders with one file each stand for two installed items, which is the count
    // expected in the console.
    content.Write("11/level.loc", "a");
    content.Write("12/level.loc", "b");
    ASSERT_TRUE(SteamAPI_Init());
    {
        Game game;
        GameSystemStarts starts = FakeStarts();
        starts.ugcSystem = DefaultGameSystemStarts().ugcSystem;
        game.SetSystemStarts(starts);
        ASSERT_TRUE(game.InitializeGame());
        EXPECT_EQ(CountConsole(L"Init UGCSystem."), 1);
        EXPECT_EQ(CountConsole(L"Number of installed UGC Items: 2"), 1);
        ASSERT_NE(UGCSYSTEM()->GetInterface(), nullptr);
        game.ShutdownGame();
        EXPECT_EQ(UGCSYSTEM()->GetInterface(), nullptr);
        // The details query that was out is answered to nobody.
        SteamAPI_RunCallbacks();
    }
    // The platform is shut down only after the first game is gone. The second half needs it absent
    // to show that the start succeeds without it.
    SteamAPI_Shutdown();

    // Without the platform the start goes on, without the count.
    console.clear();
    Game game;
    GameSystemStarts starts = FakeStarts();
    starts.ugcSystem = DefaultGameSystemStarts().ugcSystem;
    game.SetSystemStarts(starts);
    ASSERT_TRUE(game.InitializeGame());
    EXPECT_EQ(CountConsole(L"Number of installed UGC Items"), 0);
    EXPECT_EQ(UGCSYSTEM()->GetInterface(), nullptr);
    DeleteSingleton<UGCSystemImpl>();
}

TEST_F(GameStart, AIStateChangesReachTheClientsOfTheLocationService)
{
    // The handler lambda captures nothing and can still reach these because they are static. They
    // also keep their values between runs of the test, hence the clear below.
    static GameObjectDataChanges received;
    static std::uint32_t receivedObject = 0;
    static std::int32_t receivedLocation = 0;
    received.clear();
    NetConnection client;
    client.SetHandler(MID_CLIENT_UPDATELOCATIONOBJECT,
                      NewCallback<FunctionCallback1Param<void, NetMessage*>>(
                          [](NetMessage* message)
                          {
                              auto* update = dynamic_cast<ClientUpdateLocationObject*>(message);
                              ASSERT_NE(update, nullptr);
                              // The changes are copied, so nothing here depends on the message
                              // after the handler returns. Assigning replaces earlier contents, so
                              // the two entries expected later must arrive in one message.
                              received.assign(update->changes.begin(), update->changes.end());
                              receivedObject = update->objectId;
                              receivedLocation = update->locationId;
                          }));
    LocationServiceLocationManager* locations = LOCATIONSERVICELOCATIONMANAGER();
    // The connection id comes back to the client as the location id of the update, which is why 42
    // is expected at the end.
    locations->SetConnectionId(42);
    // The manager is given a pointer to a local connection, so the client has to be removed again
    // before this function ends.
    locations->AddClient(&client);
    GameObjectPtr object;
    GAMEOBJECTMANAGER()->CreateObject(object, L"keeper", L"staff", 9);
    {
        Game game;
        // SendAIStateChange gets no game as an argument; the mode it acts on is that of the
        // application set here.
        SetBaseApplication(&game);
        SendAIStateChange(object, 3); // local play tells nobody
        EXPECT_TRUE(received.empty());
        // An empty object pointer has to be accepted without effect.
        SendAIStateChange(GameObjectPtr(), 3);
        game.SetAppModeFlags(kAppModeClient); // no transport: made and dropped
        SendAIStateChange(object, 3);
        EXPECT_TRUE(received.empty());

        game.SetAppModeFlags(kAppModeLocationService);
        SendAIStateChange(object, 3);
        EXPECT_EQ(received, (GameObjectDataChanges{{5, AISTATETARGET}, {0, AISTATECHANGE}}));
        EXPECT_EQ(receivedObject, 9u);
        EXPECT_EQ(receivedLocation, 42);
        // Cleared before the block ends, since the game is destroyed there and the global pointer
        // would be left dangling.
        SetBaseApplication(nullptr);
    }
    locations->RemoveClient(&client);
}
