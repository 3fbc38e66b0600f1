// Location states: the location text, whether a change changes the location, entering and
// leaving with the game's services, the return portals and the names that carry the avatar.
#include "base/Application/LocationState.h"
#include "base/Application/ApplicationHooks.h"

#include "LogLines.h"
#include "MinimalApplication.h"
#include "TempFolder.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// The services are installed as plain function pointers without a context, so the fakes record
// into this shared list and SetUp resets it. Its order is what the tests compare.
std::vector<std::string> g_calls;
// The one folder from which LoadLocation succeeds. Empty matches none of the level folders, so
// loading fails everywhere.
std::wstring g_loadableFolder;
// Decides the result of loading, saving and carrying the user together; the calls are recorded
// either way.
bool g_userServicesWork = true;
bool g_barAvailable = true;

bool BarAvailable()
{
    return g_barAvailable;
}
void BarAdvance(const std::wstring& label)
{
    g_calls.push_back("advance " + ToNarrow(label));
}
bool LoadLocation(const std::wstring& path, const std::wstring& folder)
{
    g_calls.push_back("load " + ToNarrow(folder) + "\\" + ToNarrow(path));
    // The attempt is recorded before the result is known, so the failed tries show the search
    // order too.
    return folder == g_loadableFolder;
}
bool RecordUserLoad()
{
    g_calls.push_back("load user");
    return g_userServicesWork;
}
bool RecordUserSave()
{
    g_calls.push_back("save user");
    return g_userServicesWork;
}
bool EnterLocation()
{
    g_calls.push_back("carry user");
    return g_userServicesWork;
}
void GiveQuest(const std::wstring& name)
{
    g_calls.push_back("quest " + ToNarrow(name));
}
void SetMasterCamera(const std::wstring& name)
{
    g_calls.push_back("camera " + ToNarrow(name));
}

// A location state whose notifications go into the same list as the service calls, so a test can
// check where they fall among them. The location is set in the constructor, as the base class
// takes just the name.
class RecordedLocationState : public LocationState
{
public:
    RecordedLocationState(const std::string& name, const std::wstring& location) : LocationState(name)
    {
        SetLocation(location);
    }
    void OnLocationEntered(const std::string& previous, bool changed) override
    {
        g_calls.push_back("entered " + GetName() + "<" + previous + (changed ? " new location" : " same location"));
    }
    void OnLocationLeft(const std::string& next) override { g_calls.push_back("left " + GetName() + ">" + next); }
};

// A registered state that is not a location state, used to check that changing to or from it
// counts as a change of location.
class PlainState : public ApplicationState
{
public:
    explicit PlainState(const std::string& name) : ApplicationState(name) {}
    void Enter(const std::string&) override {}
    void Leave(const std::string&, bool) override {}
};

class LevelApplication : public MinimalApplication
{
public:
    // Folders are tried in this order. SetUp makes the second one loadable, so a search has to get
    // past a failure in the first.
    LevelApplication() { m_levelFolders = {L"levels", L"addon\\levels"}; }
};

class LocationStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ApplicationHooks hooks;
        hooks.loadBar.advance = &BarAdvance;
        hooks.loadBar.available = &BarAvailable;
        hooks.states.loadLocation = &LoadLocation;
        hooks.states.loadLastUser = &RecordUserLoad;
        hooks.states.saveCurrentUser = &RecordUserSave;
        hooks.states.enterLocation = &EnterLocation;
        hooks.states.giveQuest = &GiveQuest;
        hooks.states.setMasterCamera = &SetMasterCamera;
        // The hooks have to be in place before a state is entered or left, since those steps reach
        // the game's services through them.
        ApplicationHooks::Install(std::move(hooks));
        g_calls.clear();
        g_loadableFolder = L"addon\\levels";
        g_userServicesWork = true;
        g_barAvailable = true;
        for (LocationState* state : {&outdoor, &airport, &room})
        {
            app.AddState(state);
        }
        app.AddState(&replay);
    }
    void TearDown() override
    {
        // The hooks are global and would otherwise stay installed for the next test.
        ApplicationHooks::Reset();
        DestroySingletons();
    }

    // Declared before the application, so it is constructed first and destroyed last and also sees
    // lines logged while the application is built or torn down.
    LogLines log{testsupport::ProgramLifetimeFolder()};
    LevelApplication app;
    RecordedLocationState outdoor{"outdoor", L"zoo"};
    // Shares the location "zoo" with outdoor under another state name; changes between these two
    // are the ones that keep the location.
    RecordedLocationState airport{"airport", L"zoo"};
    RecordedLocationState room{"room", L"barn"};
    PlainState replay{"replay"};
};
} // namespace

TEST(LocationStateText, SetLocationTellsTheFileFromTheName)
{
    const struct
    {
        const wchar_t* text;
        const wchar_t* name;
        // A text containing ".loc" is taken as a path: it is kept unchanged, and the name is its
        // lower-case file part up to the ".loc". Other texts are names, kept as they are, and get
        // ".loc" appended for the path.
        const wchar_t* path;
    } cases[] = {
        {L"park", L"park", L"park.loc"},
        {L"levels\\Big Park.loc", L"big park", L"levels\\Big Park.loc"},
        {L"a.locx", L"a", L"a.locx"},                // ".loc" anywhere
        {L"Park.LOC", L"Park.LOC", L"Park.LOC.loc"}, // case-sensitive
        {L"ab", L"ab", L"ab.loc"},                   // shorter than four characters
        {L".loc", L"", L".loc"},
        {L"", L"", L"previous.loc"}, // the path stays
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(ToNarrow(c.text));
        // A new state for each row, so the path "previous.loc" is there to be kept when the text
        // is empty.
        RecordedLocationState state("probe", L"previous");
        state.SetLocation(c.text);
        EXPECT_EQ(state.GetLocationName(), c.name);
        EXPECT_EQ(state.GetLocationPath(), c.path);
    }
}

TEST_F(LocationStateTest, OnlyTwoRegisteredLocationStatesOfOneLocationKeepIt)
{
    const struct
    {
        const char* a;
        const char* b;
        // Keeping the location takes two different names, both registered as location states with
        // the same location. The same state twice, an unknown name and the plain state "replay"
        // all count as a change.
        bool change;
    } cases[] = {
        {"outdoor", "airport", false}, {"airport", "outdoor", false}, {"outdoor", "room", true},
        {"outdoor", "outdoor", true},  {"outdoor", "nowhere", true},  {"init", "outdoor", true},
        {"outdoor", "replay", true},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(LocationState::IsLocationChange(c.a, c.b), c.change) << c.a << " " << c.b;
    }
}

TEST_F(LocationStateTest, EnteringANewLocationLoadsItFromTheFirstLevelFolderThatHasIt)
{
    // The target location set here is handed out as a quest during Enter, after the user is loaded
    // and before the camera is set.
    outdoor.SetTargetLocation(L"arrival");
    // Room lies in "barn" and outdoor in "zoo", so this entry loads the location.
    outdoor.Enter("room");
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"advance LoadingLocation", "load levels\\zoo.loc",
                                        "load addon\\levels\\zoo.loc", "advance LoadingUserProfile", "load user",
                                        "quest arrival", "camera master", "entered outdoor<room new location"}));
    EXPECT_TRUE(outdoor.GetArrivalQuest().empty()) << "the quest is given once";
    // The miss in "levels" is not logged, because the next folder had the location.
    EXPECT_EQ(log.Debug(L"Could not"), 0);
}

TEST_F(LocationStateTest, EnteringTheSameLocationSavesAndCarriesTheUserInstead)
{
    // Both states lie in "zoo", so there is no load call. No quest appears either, since airport
    // was given no target location.
    airport.Enter("outdoor");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"advance SavingUserProfile", "save user", "carry user",
                                                 "camera master", "entered airport<outdoor same location"}));
}

TEST_F(LocationStateTest, FailuresAreLoggedAndEnteringGoesOn)
{
    // With no loadable folder and failing user services, both ways of entering run into their
    // errors.
    g_loadableFolder.clear();
    g_userServicesWork = false;
    // "replay" is no location state, so this takes the path that loads; entering airport from
    // outdoor below takes the path that saves and carries.
    outdoor.Enter("replay");
    EXPECT_EQ(log.Debug(L"Could not load location zoo.loc"), 1);
    EXPECT_EQ(log.Debug(L"Could not restore user objects"), 1);
    airport.Enter("outdoor");
    EXPECT_EQ(log.Debug(L"Could not store User Objects"), 1);
    EXPECT_EQ(log.Debug(L"Could not handle User state change"), 1);
    // Barn to zoo changes the location, so leaving saves the user and fails as well. Its message
    // differs from the one on entering only in upper and lower case.
    room.Leave("outdoor", true);
    EXPECT_EQ(log.Debug(L"Could not store user objects"), 1);
    EXPECT_EQ(g_calls.back(), "save user");
    // Despite the failed save and carry, the state is still told that it was entered.
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "entered airport<outdoor same location"), 1);
}

TEST_F(LocationStateTest, WithoutALoadBarEnteringAndLeavingStillRunAndTheProgramIsAskedToEnd)
{
    g_barAvailable = false;
    // Set to running first, so that the false below can come only from the missing load bar.
    app.SetRunning(true);
    outdoor.Enter("room");
    // The work is the same as with a bar; just the "advance" steps are gone.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"load levels\\zoo.loc", "load addon\\levels\\zoo.loc", "load user",
                                                 "camera master", "entered outdoor<room new location"}));
    EXPECT_EQ(log.Errors(L"Could not get Loadbar, App will quit"), 1);
    EXPECT_FALSE(app.IsRunning());
    g_calls.clear();
    outdoor.Leave("room", true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"left outdoor>room", "save user"}));
}

TEST_F(LocationStateTest, LeavingSavesTheUserOnlyWhenTheLocationChanges)
{
    outdoor.Leave("airport", true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"left outdoor>airport"})) << "the airport saves when it enters";
    g_calls.clear();
    outdoor.Leave("room", true);
    // The state hears that it is being left before the user is saved, so what it changes in
    // OnLocationLeft comes before the save.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"left outdoor>room", "advance SavingUserProfile", "save user"}));
}

TEST_F(LocationStateTest, AChangeBetweenTwoStatesOfOneLocationDoesNotReload)
{
    app.RequestState("airport", false);
    // The qualified name calls the state machine's own Update directly, without going through an
    // override in the application class.
    app.StringStateMachine::Update();
    // Drops the calls from first entering airport, so the list holds just the second change.
    g_calls.clear();
    app.RequestState("outdoor", false);
    app.StringStateMachine::Update();
    // A change within one location saves the user once, on entering; leaving airport adds no save
    // of its own.
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"left airport>outdoor", "advance SavingUserProfile", "save user", "carry user",
                                        "camera master", "entered outdoor<airport same location"}));
}

TEST_F(LocationStateTest, PortalsAreRememberedPerLocationAndTarget)
{
    // The arguments are the target location, the target state, the state that keeps the portal and
    // the portal's number.
    LocationState::RememberPortal(L"barn", "room", &outdoor, 11);
    LocationState::RememberPortal(L"plane", "airport", &outdoor, 12);
    EXPECT_EQ(LocationState::FindPortal(&outdoor, L"barn", "room"), 11u);
    EXPECT_EQ(LocationState::FindPortal(&outdoor, L"plane", "airport"), 12u);
    LocationState::RememberPortal(L"barn", "room", &outdoor, 21);
    EXPECT_EQ(LocationState::FindPortal(&outdoor, L"barn", "room"), 21u) << "the newer portal replaces the older";
    // Location and target state must both match; 0 means that no portal is remembered.
    EXPECT_EQ(LocationState::FindPortal(&outdoor, L"barn", "airport"), 0u);
    EXPECT_EQ(LocationState::FindPortal(&airport, L"barn", "room"), 0u) << "the map is the state's own";

    // Portals are also filed under the state's own location, so after this change the ones from
    // "zoo" are out of reach but not deleted.
    outdoor.SetLocation(L"savanna");
    EXPECT_EQ(LocationState::FindPortal(&outdoor, L"barn", "room"), 0u) << "remembered for the location zoo only";
    outdoor.SetLocation(L"zoo");
    EXPECT_EQ(LocationState::FindPortal(&outdoor, L"barn", "room"), 21u);

    // An empty target is reported and not stored. The lookup after it is refused too, with the
    // other message.
    LocationState::RememberPortal(L"barn", "", &outdoor, 31);
    EXPECT_EQ(log.Console(L"empty target location?"), 1);
    EXPECT_EQ(LocationState::FindPortal(&outdoor, L"barn", ""), 0u);
    EXPECT_EQ(log.Console(L"empty location in location state?"), 1);
    outdoor.SetLocation(L"");
    LocationState::RememberPortal(L"barn", "room", &outdoor, 41);
    // The count is 2 because the lookup with the empty target above has already written this line
    // once.
    EXPECT_EQ(log.Console(L"empty location in location state?"), 2);
    outdoor.SetLocation(L"zoo");
    // The result is still 21, not 41: the call made while the state had no location stored
    // nothing.
    EXPECT_EQ(LocationState::FindPortal(&outdoor, L"barn", "room"), 21u) << "nothing stored without a location";
}

TEST(LocationStateNames, SeventeenNamesCompareExactly)
{
    // The check goes by name alone. "replay" passes here, though the fixture above registers a
    // state of that name that is no location state.
    for (const char* name :
         {"outdoor", "debug", "camp", "client", "stabling", "medicroom", "newgame", "loadgame", "replay", "training",
          "dressingroom", "locationservice", "ingame", "stresstest", "airport", "room", "editor"})
    {
        EXPECT_TRUE(IsLocationStateName(name)) << name;
    }
    // Near misses: another case, a trailing space and an added letter must all fail, so neither a
    // prefix match nor a case-blind one would do.
    for (const char* name : {"Ingame", "mainmenu", "login", "", "ingame ", "rooms", "dseditor", "perftest"})
    {
        EXPECT_FALSE(IsLocationStateName(name)) << name;
    }
}
