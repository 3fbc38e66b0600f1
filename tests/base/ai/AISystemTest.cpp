// The AI system: the registry and its refusals, the two update passes in registration order,
// attaching objects by their CONTROLLER lists, the notifications to the scan controllers, the
// statistics reports, the influence lookup, and its start-up and shutdown steps.
#include "AIFixture.h"
#include "MinimalApplication.h"
#include "TestControllers.h"

#include "base/Application/Application.h"
#include "base/Application/ApplicationHooks.h"
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/GameObject/ObjectInfluence.h"
#include "base/ai/AIHooks.h"
#include "base/ai/AIStartSteps.h"
#include "base/ai/AISystemImpl.h"
#include "base/ai/ObjectScanController.h"
#include "base/data/DataImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "base/time/AITime.h"
#include "base/time/CDateImpl.h"
#include "base/time/CalendarLogic.h"
#include "base/time/CalendarStartSteps.h"
#include "base/utils/Singleton.h"
#include "tests/support/BundledDataFolder.h"

#include <cstdlib>
#include <filesystem>

namespace
{
// Adds a clean journal and a clean order list to the fixture. Both are static and shared by the
// controllers of a test, which is what lets them show the order of calls across several
// controllers.
class AISystemTest : public AIFixture
{
protected:
    void SetUp() override
    {
        AIFixture::SetUp();
        RecordingController::journal.clear();
        ScanningController::order.clear();
    }
    void TearDown() override
    {
        RecordingController::journal.clear();
        AIFixture::TearDown();
    }

    // The system takes the reference, so the returned pointer is only borrowed and ends with the
    // system's Shutdown. The name must still be free, because a refused registration would leave
    // the new controller without an owner. A `destroyed` flag has to outlive the controller that
    // reports to it.
    RecordingController* Register(const std::string& name, std::int32_t pass = 0, bool* destroyed = nullptr)
    {
        auto* controller = new RecordingController(destroyed);
        AISYSTEM()->RegisterController(name, controller, pass);
        return controller;
    }
};

using StepsApplication = MinimalApplication;
} // namespace

TEST_F(AISystemTest, RegistrationNamesTheControllerAndReadsItsSettings)
{
    WriteData("controller/walker.ini", "interval = 6\n");
    // The settings file has to be in the store before Register, since registering is the moment it
    // is read. The base settings come first, so the controller's own ReadSettings can already rely
    // on the interval of 6.
    StartStore();
    RecordingController* walker = Register("walker", 1);
    AISystemImpl* system = AISYSTEM();
    EXPECT_EQ(system->GetController("walker"), walker);
    EXPECT_EQ(walker->GetName(), "walker");
    EXPECT_EQ(walker->GetUpdatePass(), 1);
    EXPECT_EQ(walker->GetReferenceCount(), 1);
    EXPECT_EQ(walker->intervalAtReadSettings, 6) << "ReadSettings after the base settings";
    EXPECT_EQ(RecordingController::journal, (std::vector<std::string>{"walker:ReadSettings"}));
}

TEST_F(AISystemTest, RefusedRegistrationsLeaveTheControllerWithTheCaller)
{
    AISystemImpl* system = AISYSTEM();
    RecordingController* first = Register("taken");
    // This controller lives on the stack. If the system kept a reference to it, a later release
    // could delete memory that was not allocated with new, so its count must stay 0 and its name
    // empty after the refusals.
    RecordingController second;
    system->RegisterController("taken", &second, 0);
    system->RegisterController("", &second, 0);
    system->RegisterController("nothing", nullptr, 0);
    EXPECT_EQ(system->GetController("taken"), first);
    EXPECT_EQ(system->GetController(""), nullptr);
    EXPECT_EQ(system->GetController("nothing"), nullptr);
    EXPECT_EQ(system->GetControllerCount(), 1u);
    EXPECT_EQ(second.GetReferenceCount(), 0);
    EXPECT_TRUE(second.GetName().empty());
    EXPECT_TRUE(console.empty()) << Lines(console);
    EXPECT_TRUE(debug.empty()) << Lines(debug);
}

// A lookup that inserted an empty entry, as operator[] of std::map does, would raise the count and
// make the later registration look like a duplicate.
TEST_F(AISystemTest, LookingUpANameNeverTakesItsPlace)
{
    AISystemImpl* system = AISYSTEM();
    EXPECT_EQ(system->GetController("later"), nullptr);
    EXPECT_EQ(system->GetControllerCount(), 0u);
    RecordingController* later = Register("later");
    EXPECT_EQ(system->GetController("later"), later);
    EXPECT_EQ(system->GetController("Later"), nullptr) << "names compare exactly";
}

TEST_F(AISystemTest, PassZeroRunsBeforePassOneInRegistrationOrder)
{
    MakeObject(1);
    // The names are chosen so that sorting them would show: pass 0 must run zeta, alpha, mid, not
    // alpha, mid, zeta. The pass affects only the updates, while the ReadSettings entries follow
    // the plain order of registration.
    const std::vector<std::pair<const char*, std::int32_t>> registered = {
        {"navigation", 1}, {"zeta", 0}, {"alpha", 0}, {"second", 1}, {"mid", 0}};
    for (const auto& [name, pass] : registered)
    {
        // The object is needed because the journal notes an update per object; a controller
        // without one would leave no Update entry.
        Register(name, pass)->AddGameObject(1);
    }
    AISYSTEM()->UpdateControllers();
    EXPECT_EQ(RecordingController::journal,
              (std::vector<std::string>{"navigation:ReadSettings", "zeta:ReadSettings", "alpha:ReadSettings",
                                        "second:ReadSettings", "mid:ReadSettings", "zeta:Update:1", "alpha:Update:1",
                                        "mid:Update:1", "navigation:Update:1", "second:Update:1"}));
}

TEST_F(AISystemTest, ObjectsAttachToTheControllersTheirListsName)
{
    AISystemImpl* system = AISYSTEM();
    RecordingController* animal = Register("animalai");
    RecordingController* decay = Register("decay");

    // Objects of no data-store type: their creation's own debug lines are not counted.
    const std::vector<std::string> twice = {"animalai", "decay", "animalai"};
    const std::vector<std::string> withUnknown = {"marketai", "decay"};
    GameObjectPtr listedTwice = MakeObject(1, false, &twice);
    GameObjectPtr unlisted = MakeObject(2);
    GameObjectPtr listingUnknown = MakeObject(3, false, &withUnknown);
    debug.clear();

    // The list names "animalai" twice, but the controller holds the id once.
    system->RegisterGameObject(listedTwice);
    EXPECT_EQ(animal->GetObjectIds(), (std::vector<std::uint32_t>{1}));
    EXPECT_EQ(decay->GetObjectIds(), (std::vector<std::uint32_t>{1}));

    system->RegisterGameObject(unlisted); // no CONTROLLER list: nothing attached, nothing logged
    system->RegisterGameObject(GameObjectPtr());
    EXPECT_EQ(animal->GetObjectCount(), 1);
    EXPECT_TRUE(debug.empty()) << Lines(debug);

    // An unknown name costs one debug line and does not end the walk through the list: "decay"
    // comes after "marketai" and still gets the object.
    system->RegisterGameObject(listingUnknown);
    EXPECT_EQ(decay->GetObjectIds(), (std::vector<std::uint32_t>{1, 3}));
    ASSERT_EQ(debug.size(), 1u) << Lines(debug);
    EXPECT_EQ(debug[0], L"FILE: \"AISystem\", LINE: 243, COMMENT: \"could not register game object (test/thing3), "
                        L"controller marketai is unknown!\"");
    EXPECT_FALSE(system->AddObjectToController("decay", GameObjectPtr()));
    // Attached directly, although the object's own list does not name "animalai". Unregistering
    // must therefore ask the controllers themselves and not the list, or id 3 would stay behind
    // here.
    EXPECT_TRUE(system->AddObjectToController("animalai", listingUnknown));

    EXPECT_TRUE(system->UnregisterGameObject(3));
    EXPECT_EQ(animal->detached, (std::vector<std::uint32_t>{3}));
    EXPECT_EQ(decay->detached, (std::vector<std::uint32_t>{3}));
    // The result tells whether any controller held the id: 3 has just been detached, and 2 was not
    // attached anywhere.
    EXPECT_FALSE(system->UnregisterGameObject(3));
    EXPECT_FALSE(system->UnregisterGameObject(2));
}

// Initialize and Shutdown work as a pair: a second Initialize returns false, and a Shutdown
// without a preceding Initialize does nothing, so the controllers registered beforehand survive
// it. A real Shutdown calls each controller once in registration order and then releases it, which
// the single pair of journal entries and the destroyed flag show.
TEST_F(AISystemTest, InitializeOnceAndShutDownOnce)
{
    AISystemImpl* system = AISYSTEM();
    bool destroyed = false;
    Register("first", 0, &destroyed);
    Register("second", 1);
    system->Shutdown(); // not initialized: nothing
    EXPECT_EQ(system->GetControllerCount(), 2u);
    EXPECT_TRUE(system->Initialize());
    EXPECT_FALSE(system->Initialize());
    system->Shutdown();
    system->Shutdown();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(system->GetController("first"), nullptr);
    EXPECT_EQ(system->GetController("second"), nullptr);
    EXPECT_FALSE(system->IsInitialized());
    EXPECT_EQ(RecordingController::journal, (std::vector<std::string>{"first:ReadSettings", "second:ReadSettings",
                                                                      "first:Shutdown", "second:Shutdown"}));
    EXPECT_TRUE(system->Initialize()) << "a new start after the shutdown";
}

TEST_F(AISystemTest, NotificationsReachTheScanControllers)
{
    AISystemImpl* system = AISYSTEM();
    GameObjectPtr object = MakeObject(4);
    // Without scan controllers, and with a scan name on a controller that cannot listen.
    system->NotifyObjectAdded(object);
    Register("colliderscan");
    system->NotifyObjectRemoved(object);

    auto* objectScan = new ScanningController;
    system->RegisterController("objectscan", objectScan, 0);
    // Each notification holds the object while it runs: one reference more than the caller's.
    const std::string held = std::to_string(object->GetRefCount() + 1);
    system->NotifyObjectAdded(object);
    system->NotifyWaterRose(object);
    system->NotifyWaterFell(object);
    system->NotifyObjectRemoved(object);
    // Four notifications leave three entries, because the two water calls together give a single
    // one.
    EXPECT_EQ(objectScan->heard, (std::vector<std::string>{"objectscan:added:4:" + held, "objectscan:water:4:" + held,
                                                           "objectscan:removed:4:" + held}));
}

TEST_F(AISystemTest, RemovalsReachTheObjectScanThenTheColliderScan)
{
    AISystemImpl* system = AISYSTEM();
    auto* colliderScan = new ScanningController;
    auto* objectScan = new ScanningController;
    // Registered in the opposite order to the one expected below, so the test shows that removals
    // follow a fixed order by name and not the order of registration.
    system->RegisterController("colliderscan", colliderScan, 0);
    system->RegisterController("objectscan", objectScan, 0);
    GameObjectPtr object = MakeObject(6);
    system->NotifyObjectRemoved(object);
    EXPECT_EQ(objectScan->heard.size(), 1u);
    EXPECT_EQ(colliderScan->heard.size(), 1u);
    // The heard lists belong to one controller each and cannot show who came first; the shared
    // order list can.
    EXPECT_EQ(ScanningController::order, (std::vector<std::string>{"objectscan:removed:6", "colliderscan:removed:6"}));
    system->NotifyWaterRose(object);
    EXPECT_EQ(colliderScan->heard.size(), 1u) << "the collider scan hears of removals only";
}

TEST_F(AISystemTest, ReportsShowEveryControllerInRegistrationOrder)
{
    AISystemImpl* system = AISYSTEM();
    RecordingController* scan = Register("objectscan");
    for (std::uint32_t id = 1; id <= 3; ++id)
    {
        MakeObject(id);
        scan->AddGameObject(id);
    }
    // Nothing has been updated yet, so the times and the first count are 0, while the 3 is the
    // number of attached objects. The basic report prints the basic interval, which is 0 by
    // default, and has no "of" part.
    EXPECT_EQ(system->FormatUpdateReport(),
              "objectscancontroller:\n\t\t\t (interval = 1 ticks)\t 0 / 0 ms \tfor 0 of 3\t gameobjects\n");
    EXPECT_EQ(system->FormatBasicUpdateReport(),
              "objectscancontroller:\n\t\t\t (interval = 0 ticks)\t 0 / 0 ms \tfor 0\t gameobjects\n");

    RecordingController* decay = Register("decay");
    decay->SetUpdateInterval(25);
    AIController::UpdateStatistics& record = decay->UpdateStatisticsRecord();
    // The fields are samples, longest time, total time and objects. The report prints the longest
    // time and then the average, in milliseconds: 0.002 s gives 2, and 0.005 s over 4 samples
    // gives 1.25. It says "7 of 0" because the count comes from the record and nothing is
    // attached.
    record = {4, 0.002f, 0.005f, 7};
    // With no samples there is nothing to divide by, so the total of 0.25 s is printed as 250 ms.
    decay->BasicUpdateStatistics() = {0, 0.0f, 0.25f, 2};
    EXPECT_EQ(system->FormatUpdateReport(),
              "objectscancontroller:\n\t\t\t (interval = 1 ticks)\t 0 / 0 ms \tfor 0 of 3\t gameobjects\n"
              "decaycontroller:\n\t\t\t (interval = 25 ticks)\t 2 / 1.25 ms \tfor 7 of 0\t gameobjects\n");
    EXPECT_EQ(system->FormatBasicUpdateReport(),
              "objectscancontroller:\n\t\t\t (interval = 0 ticks)\t 0 / 0 ms \tfor 0\t gameobjects\n"
              "decaycontroller:\n\t\t\t (interval = 0 ticks)\t 0 / 250 ms \tfor 2\t gameobjects\n")
        << "no samples: the total stands for the average";

    system->UpdateControllers();
    EXPECT_EQ(scan->UpdateStatisticsRecord().sampleCount, 1u);
    EXPECT_EQ(scan->UpdateStatisticsRecord().objectCount, 3);
    // Resetting clears the samples and the times of both records but leaves the object counts,
    // which tell of the last update and are not summed up.
    system->ResetControllerStatistics();
    // The casts give both pointers one type, which the braced list needs.
    for (const AIController* controller : {static_cast<AIController*>(scan), static_cast<AIController*>(decay)})
    {
        EXPECT_EQ(controller->UpdateStatisticsRecord().sampleCount, 0u);
        EXPECT_EQ(controller->UpdateStatisticsRecord().maxSeconds, 0.0f);
        EXPECT_EQ(controller->UpdateStatisticsRecord().totalSeconds, 0.0f);
        EXPECT_EQ(controller->BasicUpdateStatistics().totalSeconds, 0.0f);
    }
    EXPECT_EQ(scan->UpdateStatisticsRecord().objectCount, 3) << "object counts stay";
    EXPECT_EQ(decay->BasicUpdateStatistics().objectCount, 2);
}

// The checks before the first Register depend on there being no AI system yet. Even one earlier
// use of AISYSTEM() would create it and make them meaningless.
TEST_F(AISystemTest, TheReportSourcesAndTheInfluenceLookupGoThroughTheSystem)
{
    MemoryReportSources sources;
    AddAIReportSources(sources);
    EXPECT_EQ(sources.aiUpdateTimeLog(), "") << "no AI system yet";
    EXPECT_EQ(FindInfluenceController("keeper"), nullptr);
    EXPECT_FALSE(SingletonExists<AISystemImpl>()) << "neither makes the system";

    Register("plain");
    auto* keeper = new ScanningController;
    AISYSTEM()->RegisterController("keeper", keeper, 0);
    EXPECT_EQ(FindInfluenceController("plain"), nullptr) << "a controller without influence answers";
    // Compared as the influence base, because a class with several bases may have a different
    // address for each of them.
    EXPECT_EQ(FindInfluenceController("keeper"), static_cast<InfluenceController*>(keeper));
    EXPECT_EQ(FindInfluenceController("unknown"), nullptr);

    // Starts from a copy of the installed hooks, so the data-store hooks from SetUp stay in place
    // when the AI ones are added. An empty set would replace them.
    GameObjectHooks hooks = GameObjectHooks::Get();
    AddAIGameObjectHooks(hooks);
    GameObjectHooks::Install(hooks);
    GameObjectPtr object = MakeObject(1);
    // The object only carries the controller's name. The radius call looks that name up through
    // the hook just installed and gets its answer from "keeper".
    object->controllerName = "keeper";
    EXPECT_FLOAT_EQ(GetInfluenceRadius(object), 42.0f);

    keeper->UpdateStatisticsRecord().objectCount = 5;
    EXPECT_NE(sources.aiUpdateTimeLog().find("keepercontroller:"), std::string::npos);
    EXPECT_NE(sources.aiBasicUpdateTimeLog().find("plaincontroller:"), std::string::npos);
    keeper->UpdateStatisticsRecord().sampleCount = 3;
    sources.resetAiUpdateTimes();
    EXPECT_EQ(keeper->UpdateStatisticsRecord().sampleCount, 0u);
}

TEST_F(AISystemTest, StartAndShutdownSteps)
{
    StepsApplication application;

    // The code tables come first: the animation keys, then the need keys.
    EXPECT_TRUE(StartAICodeTables(application));
    EXPECT_EQ(AnimCodes::GetCode("walk"), 114);
    EXPECT_EQ(NeedCodes::GetCode("eat"), 36);
    // The parameter keys are handed out in the order the tables start, so the need keys must lie
    // above the animation keys. Swapping the two steps would break this comparison.
    EXPECT_LT(AnimCodes::GetParameterKey(AnimParameterKey::Move, 1), NeedCodes::GetKey(NeedKey::Need, 0));

    // At 0.02 s per tick, 100 ticks make the 2 seconds expected from the terrain clock.
    AITIME()->m_TotalCount = 100;
    EXPECT_TRUE(StartAISystem(application));
    EXPECT_FLOAT_EQ(TERRAIN()->GetTime(), 2.0f) << "the terrain clock follows AI time";
    EXPECT_TRUE(AISYSTEM()->IsInitialized());
    EXPECT_EQ(CountConsole(L"Init AISystem"), 1);
    EXPECT_EQ(CountConsole(L"AISYSTEM initialized"), 1);
    // The object scan is registered by the start-up, in pass 0, and hears the notifications.
    auto* scan = dynamic_cast<ObjectScanController*>(AISYSTEM()->GetController("objectscan"));
    ASSERT_NE(scan, nullptr);
    EXPECT_EQ(scan->GetUpdatePass(), 0);
    GameObjectPtr leaving;
    GAMEOBJECTMANAGER()->CreateObject(leaving, L"leaving", L"test", 0);
    // Gives the object a scan centre and one interactor, so the removal has something to undo: the
    // centre goes back to -1 and the list is emptied.
    leaving->AddInt("objectscancenter", 7);
    leaving->AddULongList("newinteractorlist", {3u});
    AISYSTEM()->NotifyObjectRemoved(leaving);
    EXPECT_EQ(*leaving->IntAt(OBJECTSCANCENTER), -1);
    EXPECT_TRUE(leaving->ULongListAt(NEWINTERACTORLIST)->empty());
    const std::size_t controllers = AISYSTEM()->GetControllerCount();
    // The second start fails because Initialize refuses an initialized system. It must stop there
    // without adding controllers and log one error.
    EXPECT_FALSE(StartAISystem(application)) << "an initialized system stops the start";
    EXPECT_EQ(AISYSTEM()->GetControllerCount(), controllers);
    EXPECT_EQ(CountError(L"AISYSTEM()..Initialize() failed!"), 1);

    // With 500 ticks to the day, 1500 ticks are three full days, and since days count from 1 this
    // is day 4. The calendar uses 500 ticks to the minute and counts minutes from 0, so it stands
    // at 3.
    AITIME()->m_Count = 1500;
    EXPECT_TRUE(StartGlobalDate(application));
    CDateImpl* date = GLOBALDATE();
    EXPECT_EQ(date->m_TicksPerDay, 500);
    EXPECT_EQ(date->m_StartYear, 2012);
    EXPECT_EQ(date->m_Day, 4);
    EXPECT_EQ(CountConsole(L"GLOBALDATE initialized"), 1);
    EXPECT_TRUE(StartCalendarLogic(application));
    EXPECT_EQ(CALENDARLOGIC()->m_TicksPerMinute, 500);
    EXPECT_EQ(CALENDARLOGIC()->m_Minute, 3);
    EXPECT_EQ(CountConsole(L"Init CalendarLogic"), 1);
    EXPECT_EQ(CountConsole(L"CALENDARLOGIC initialized"), 1);

    Register("ticking");
    std::vector<std::string> calls;
    // Leaves a trace when the date reports a new day, so the end of the test can tell whether the
    // callback was still called after the shutdown.
    struct Note : Callback<void>
    {
        explicit Note(std::vector<std::string>* calls) : calls(calls) {}
        void Invoke() override { calls->push_back("day"); }
        void Execute() override { Invoke(); }
        std::vector<std::string>* calls;
    };
    date->SetDayChanged(NewCallback<Note>(&calls));

    ShutdownAISystem(application);
    ShutdownGlobalDate(application);
    ShutdownCalendarLogic(application);
    ShutdownAICodeTables(application);
    EXPECT_EQ(AnimCodes::GetCode("walk"), 0);
    EXPECT_EQ(NeedCodes::GetCode("eat"), 0);
    // The steps differ in what they leave: the AI system can still be asked but has lost its
    // controllers, the calendar singleton is gone, and the date object stays, which is why `date`
    // may be used below.
    EXPECT_EQ(AISYSTEM()->GetController("ticking"), nullptr);
    EXPECT_FALSE(SingletonExists<CalendarLogic>());
    // Tick 5000 lies seven days after tick 1500, so a callback that was still set would have had a
    // day change to report.
    AITIME()->m_Count = 5000;
    date->Update(false);
    EXPECT_TRUE(calls.empty()) << "the date's callbacks were freed";
    // A start that never reached the steps shuts down all the same.
    DeleteSingleton<AISystemImpl>();
    // With both singletons deleted, the steps must notice that there is nothing to shut down.
    // Calling the accessors blindly would create new ones, which the last two checks would catch.
    DeleteSingleton<CDateImpl>();
    ShutdownAISystem(application);
    ShutdownGlobalDate(application);
    ShutdownCalendarLogic(application);
    EXPECT_FALSE(SingletonExists<AISystemImpl>());
    EXPECT_FALSE(SingletonExists<CDateImpl>());
}

TEST_F(AISystemTest, TheBundledControllerSettingsReadCleanly)
{
    // The program's own data folder: its controller objects are typed as the base reads them.
    const std::wstring program = BundledDataFolder();
    // StartStore cannot be used here because it points the store at the temporary folder, so its
    // steps are repeated with the program's folder.
    DeleteSingleton<DataImpl>();
    DataImpl* store = DATA();
    store->SetProgramFolder(program);
    store->AddObjectFolder(L"init");
    store->AddTypeFolder(L"init");
    ASSERT_TRUE(store->Init());
    // Cleared after the store has started, so the empty logs expected at the end speak only for
    // the registration and the reading of the settings.
    console.clear();
    debug.clear();
    // Plain recording controllers stand in under the real names. The names are free because
    // StartAISystem has not run in this test, and the settings are found by name whatever the
    // class.
    RecordingController* objectScan = Register("objectscan");
    RecordingController* colliderScan = Register("colliderscan");
    EXPECT_EQ(objectScan->GetUpdateInterval(), 5);
    EXPECT_EQ(objectScan->GetMultiplicator(), 1);
    EXPECT_EQ(colliderScan->GetUpdateInterval(), 1);
    EXPECT_TRUE(console.empty()) << Lines(console);
    EXPECT_TRUE(debug.empty()) << Lines(debug);
}
