// What the navigation hands on after a request: the change records of a recording, the update
// messages of a location service and of a client, and the quest events of a started action.
#include "NavigationFixture.h"

#include "MinimalApplication.h"

#include "base/Application/BaseApplication.h"
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/Network/ClientLocationManager.h"
#include "base/Network/GameObjectDataType.h"
#include "base/Network/LocationServiceLocationManager.h"
#include "base/Network/NetConnection.h"
#include "base/Network/NetMessageFactory.h"
#include "base/Network/NetMessages/ClientObjectMessages.h"
#include "base/Network/NetMessages/LocationServiceObjectMessages.h"
#include "base/Network/NetMessages/RecordUpdateGameObject.h"
#include "base/Network/NetStream.h"
#include "base/Network/RecordSystem.h"
#include "base/ai/AISystemImpl.h"
#include "base/ai/ActorController.h"
#include "base/quest/ActorMount.h"
#include "base/quest/ObjectStartAction.h"
#include "base/quest/Quest.h"
#include "base/quest/QuestHandle.h"
#include "base/quest/QuestSystem.h"
#include "base/utils/BitStream.h"
#include "base/utils/Callback.h"
#include "base/utils/XMLDocument.h"
#include "game/ai/NavigationController.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
using Nav = NavigationController;
using Entries = GameObjectDataChanges;

// The fixture points the recorder at an in-memory stream, so a test makes a navigation request and
// then asks Played for the entries that were written. Played reads the same stream from where it
// last stopped, which makes each expectation cover just the requests since the previous call.
// Requests that go to network peers are collected by Catcher, and quest events by
// CountingObjective, in the tests that need them.
class NavigationSyncTest : public NavigationFixture
{
protected:
    void SetUp() override
    {
        NavigationFixture::SetUp();
        NetMessageFactory::Instance().Initialize();
        // Played needs this creator: it casts what the factory makes for the record id to
        // RecordUpdateGameObject and reports a failure when the cast gives null.
        ASSERT_TRUE(NetMessageFactory::Instance().SetCreator(kRecordUpdateGameObjectId, CreateRecordUpdateGameObject));
        RECORDSYSTEM()->SetRecordStream(&recording);
    }
    void TearDown() override
    {
        // The recorder was given the address of a fixture member, so it has to let go of it before
        // the fixture is destroyed.
        RECORDSYSTEM()->SetRecordStream(nullptr);
        NavigationFixture::TearDown();
    }

    // The records written since the last call, each read back through the message factory.
    // Reading a record applies it and marks its variables changed again: those marks go.
    std::vector<Entries> Played(const GameObjectPtr& object = nullptr)
    {
        std::vector<Entries> played;
        // The recorder appends to the stream that is read here, so reading resumes at the bit
        // where the last call ended.
        recording.bitStream->SetReadOffset(readBits);
        while (recording.BitsLeft() > 0)
        {
            // Each record starts with a 64-bit tick and an 8-bit message id, and the message body
            // follows. The tick is read to get past it and is not compared.
            std::int64_t tick = -1;
            std::uint8_t id = 0;
            EXPECT_TRUE(recording.Read(tick) && recording.Read(id));
            std::unique_ptr<NetMessage> message(NetMessageFactory::Instance().Create(id, &recording));
            auto* record = dynamic_cast<RecordUpdateGameObject*>(message.get());
            // The length of a record that was not read back is unknown, so the start of the next
            // one cannot be found and the loop has to stop.
            if (!record)
            {
                ADD_FAILURE() << "record " << int(id) << " not read back";
                break;
            }
            played.push_back(record->changes);
        }
        // Taking the end of the written bits, not the read position, also skips whatever a failed
        // record left unread.
        readBits = recording.bitStream->GetBitsUsed();
        // The recorder is detached while the marks are cleared, or this synchronisation would
        // itself write a record that the next call would return. Tests that go on to check an
        // actor's change flags call Played without the object, so that those flags are not touched
        // here.
        RECORDSYSTEM()->SetRecordStream(nullptr);
        Nav::SyncNavigationVariables(object);
        RECORDSYSTEM()->SetRecordStream(&recording);
        return played;
    }

    // The five entries that describe where an actor stands. The tests compare whole vectors, so
    // the order counts as much as the content; the same run of five appears inside the longer list
    // expected for a path request.
    static Entries Place(bool withPath = false)
    {
        Entries place = {{kDataPosition, POSITION},
                         {kDataVec3, TRANSLATION},
                         {kDataFloat, FINEPOSX},
                         {kDataFloat, FINEPOSY},
                         {kDataVec3, ROTATION}};
        (void)withPath;
        return place;
    }

    NetStream recording{new BitStream(), false, false};
    // Bit offset up to which Played has consumed the recording; it moves forward with each call,
    // so no record is returned twice.
    std::int32_t readBits = 0;
};

// Takes every message of one id that reaches a connection.
struct Catcher
{
    // Sorts by the dynamic type of the message and ignores other types. Both kinds go into the one
    // list, so a test that hooks two connections to the same catcher sees the order of arrival
    // across both.
    void Take(NetMessage* message)
    {
        if (auto* client = dynamic_cast<ClientUpdateLocationObject*>(message))
        {
            changes.push_back(client->changes);
            // A bit-stream round trip of what arrived.
            NetStream stream(new BitStream(), false, false);
            client->Write(&stream);
            // Writing and reading share one stream, so the copy has to start from the first bit.
            stream.bitStream->SetReadOffset(0);
            ClientUpdateLocationObject copy;
            EXPECT_TRUE(copy.Read(&stream));
            EXPECT_EQ(copy.changes, client->changes);
            EXPECT_EQ(copy.objectId, client->objectId);
        }
        else if (auto* service = dynamic_cast<LocationServiceUpdateObject*>(message))
        {
            changes.push_back(service->changes);
            NetStream stream(new BitStream(), false, false);
            service->Write(&stream);
            stream.bitStream->SetReadOffset(0);
            LocationServiceUpdateObject copy;
            EXPECT_TRUE(copy.Read(&stream));
            EXPECT_EQ(copy.changes, service->changes);
        }
    }
    std::vector<Entries> changes;
};

// An objective that counts the events of its code.
class CountingObjective : public Objective
{
public:
    explicit CountingObjective(std::int32_t code) : Objective(code) {}
    // The two casts are independent, which lets one class serve for either code. A start event is
    // kept as its action and "object|marker", a mount event as "object|folder"; the answer is
    // false whether or not the event matched.
    bool OnEvent(Objective* event) override
    {
        if (auto* started = dynamic_cast<ObjectStartAction*>(event))
        {
            actions.push_back(started->GetAction());
            names.push_back(started->GetObjectName() + L"|" + started->GetMarker());
        }
        if (auto* mount = dynamic_cast<ActorMount*>(event))
        {
            names.push_back(mount->GetObjectName() + L"|" + mount->GetFolderName());
        }
        return false;
    }
    bool HasValue() override { return false; }
    void DeclareParameters() override {}
    std::vector<std::int32_t> actions;
    std::vector<std::wstring> names;
};

class ReplacingController : public ActorController
{
public:
    // The animation comes in by reference, so writing it changes what the caller goes on with: a
    // request for 411 comes back as 215 until a test sets another replacement.
    void OnStartAction(const GameObjectPtr&, const GameObjectPtr&, std::int32_t& animation) override
    {
        ++calls;
        animation = replacement;
    }
    int calls = 0;
    std::int32_t replacement = 215;
};
} // namespace

TEST_F(NavigationSyncTest, RequestsTravelWithThePlaceAndClearTheirFlags)
{
    GameObjectPtr actor = MakeActor(10, 100.0f, 100.0f);
    // Empties the recording of whatever creating the actor wrote, so the next expectation sees the
    // heading alone.
    Played();

    // A heading sends the whole place.
    Nav::SetHeading(actor, 1.0f);
    // The flags have to be checked before Played(actor), because that call synchronises the actor
    // itself and would hide flags the setter left standing.
    EXPECT_FALSE(actor->IsVec3Changed(ROTATION));
    EXPECT_FALSE(actor->IsPositionChanged(POSITION));
    EXPECT_EQ(Played(actor), std::vector<Entries>{Place()});

    // Only the walk animation.
    Nav::SetWalkAnim(actor, 121);
    EXPECT_EQ(Played(actor), (std::vector<Entries>{{{kDataAnimCode, WALKANIM}}}));

    // Nothing changed: nothing recorded, the setter does not even synchronise.
    Nav::SetWalkAnim(actor, 121);
    Nav::SyncNavigationVariables(actor);
    EXPECT_TRUE(Played(actor).empty());

    // A path request: its target, the path and the place, in the fixed order.
    ASSERT_TRUE(Nav::GoTo(actor, At(600, 100), 0.5f, 113, nullptr, -1, true));
    // The three target entries come first, then the five of the place, and the path last. One
    // request gives one record holding all nine, not several records.
    const Entries expected = {{kDataFloat, TARGETDIR},   {kDataPosition, TARGETPOS}, {kDataAnimCode, TARGETANIM},
                              {kDataPosition, POSITION}, {kDataVec3, TRANSLATION},   {kDataFloat, FINEPOSX},
                              {kDataFloat, FINEPOSY},    {kDataVec3, ROTATION},      {kDataPath, IPATHPOINTER}};
    EXPECT_EQ(actor->navigationChanged, 0);
    EXPECT_EQ(Played(actor), std::vector<Entries>{expected});

    // A camera-driven actor keeps its flags and sends nothing; so does scenery.
    actor->AddBool("camera", true);
    // The rotation flag must survive here, in contrast to the first heading above. Played gets no
    // object in this part, so a cleared flag could only come from the setter.
    Nav::SetHeading(actor, 2.0f);
    EXPECT_TRUE(Played().empty());
    EXPECT_TRUE(actor->IsVec3Changed(ROTATION));
    GameObjectPtr scenery = MakeThing(40, 300.0f, 300.0f, 0.0f, Vec3f(1.0f, 1.0f, 1.0f));
    scenery->AddAnimCode("animation", 0);
    Nav::PlayAnimation(scenery, nullptr, 0, "", 215);
    EXPECT_TRUE(Played().empty());
    EXPECT_TRUE(scenery->IsAnimCodeChanged(ANIMATION));

    // While a replay plays nothing is recorded.
    *actor->BoolAt(CAMERA) = false;
    RECORDSYSTEM()->SetReplayActive(true);
    // The camera flag was taken back first, so the replay is the one thing that can keep this
    // heading out of the recording. The flag is still cleared, unlike in the camera case, where
    // the change stays marked.
    Nav::SetHeading(actor, 3.0f);
    RECORDSYSTEM()->SetReplayActive(false);
    EXPECT_TRUE(Played().empty());
    EXPECT_FALSE(actor->IsVec3Changed(ROTATION));
}

// Plays both network roles in one process: a connection registered as a client of the location
// service and another set as the client's location service, with one catcher behind both.
TEST_F(NavigationSyncTest, PeersGetTheSameEntriesAsTheirMessages)
{
    GameObjectPtr actor = MakeActor(10, 100.0f, 100.0f);
    Nav::SyncNavigationVariables(actor);
    // Synchronising and draining first leaves no older change that could be sent or recorded along
    // with the three setters below.
    Played(actor);
    Catcher caught;
    NetConnection client;
    ASSERT_TRUE(
        client.SetHandler(MID_CLIENT_UPDATELOCATIONOBJECT,
                          NewCallback<MethodCallback1Param<Catcher, void, NetMessage*>>(&caught, &Catcher::Take)));
    NetConnection service;
    ASSERT_TRUE(
        service.SetHandler(MID_LOCATIONSERVICE_UPDATEOBJECT,
                           NewCallback<MethodCallback1Param<Catcher, void, NetMessage*>>(&caught, &Catcher::Take)));
    LOCATIONSERVICELOCATIONMANAGER()->AddClient(&client);
    CLIENTLOCATIONMANAGER()->SetLocationService(&service);

    {
        // The application is a local of this block, so the global pointer to it is reset before
        // the block ends. The mode flags are switched between the calls to take the sending
        // through both roles.
        MinimalApplication application;
        SetBaseApplication(&application);
        application.SetAppModeFlags(kAppModeLocationService);
        Nav::SetWaterMode(actor, true);
        application.SetAppModeFlags(kAppModeClient);
        Nav::SetDiveMode(actor, true);
        Nav::SetSmoothMode(actor, 2);
        SetBaseApplication(nullptr);
    }
    // Three setters, three lists of one entry: each change arrives exactly once and carries no
    // place or path with it.
    const std::vector<Entries> expected = {
        {{kDataBool, WATERMODE}}, {{kDataBool, DIVEMODE}}, {{kDataUShort, SMOOTHMODE}}};
    EXPECT_EQ(caught.changes, expected);
    // The recorder took the same entries.
    EXPECT_EQ(Played(actor), expected);
    // Both connections are locals whose addresses the managers hold, so they are withdrawn before
    // the test returns.
    LOCATIONSERVICELOCATIONMANAGER()->RemoveClient(&client);
    CLIENTLOCATIONMANAGER()->SetLocationService(nullptr);
}

TEST_F(NavigationSyncTest, StartedActionsReachTheQuestsAndTheRecording)
{
    // The pointer is kept because the replay part below changes the controller's replacement after
    // it has been registered.
    auto* controller = new ReplacingController;
    AISYSTEM()->RegisterController("replacing", controller, 0);
    GameObjectPtr actor = MakeActor(10, 100.0f, 100.0f);
    *actor->WStringAt(OBJECTMARKER) = L"hero";
    GameObjectPtr horse = MakeThing(20, 300.0f, 300.0f, 0.0f, Vec3f(40.0f, 20.0f, 30.0f));
    *actor->ULongAt(INTERACTORID) = horse->GetId();

    // One objective for each event code, so start events and mount events are counted apart
    // although they spring from the same action.
    auto* started = new CountingObjective(kObjectStartActionTypeCode);
    auto* mounted = new CountingObjective(kActorMountTypeCode);
    auto* quest = new Quest(L"riding", 5);
    quest->AddObjective(started);
    quest->AddObjective(mounted);
    // A quest element with nothing more to load: the objectives are there.
    folder.Write("riding.xml", "<quest></quest>");
    XMLDocument empty;
    ASSERT_TRUE(empty.Open(folder.ProgramPath() + L"\\riding.xml", XMLDocument::kRead));
    empty.Enter("quest", true); // the root may be the quest element already
    // AddQuest has to answer with the quest's own id, 5; without the quest in place the objectives
    // would hear of nothing and the later checks would mean little.
    ASSERT_EQ(QUESTSYSTEM()->AddQuest(L"test", QuestHandle(quest), false, &empty), 5)
        << testing::PrintToString(console);

    // Without a controller nothing at all happens.
    std::int32_t animation = 411;
    Nav::StartTargetAction(actor, animation);
    EXPECT_TRUE(started->actions.empty());
    EXPECT_EQ(animation, 411);

    actor->controllerName = "replacing";
    Played(actor);
    Nav::StartTargetAction(actor, animation);
    // The quests hear of the requested 411, while the caller gets the controller's 215 back. The
    // mount event names the horse, which was linked through the interactor id, and the folder the
    // quest was added to.
    EXPECT_EQ(started->actions, std::vector<std::int32_t>{411});
    EXPECT_EQ(started->names, std::vector<std::wstring>{L"thing10|hero"});
    EXPECT_EQ(mounted->names, std::vector<std::wstring>{L"thing20|test"});
    EXPECT_EQ(animation, 215);
    // The controller's choice is recorded for a replay, which plays it back.
    EXPECT_EQ(Played(), (std::vector<Entries>{{{kDataAnimCode, ONACTIONANIM}}}));
    EXPECT_EQ(*actor->AnimCodeAt(ONACTIONANIM), 215);
    RECORDSYSTEM()->SetReplayActive(true);
    // The controller would now choose 300, so the 215 that comes back can only be the recorded
    // choice. The variable is 0 afterwards: a recorded choice is used up by one action.
    controller->replacement = 300;
    std::int32_t replayed = 411;
    Nav::StartTargetAction(actor, replayed);
    EXPECT_EQ(replayed, 215);
    EXPECT_EQ(*actor->AnimCodeAt(ONACTIONANIM), 0);
    RECORDSYSTEM()->SetReplayActive(false);
    // No mount event for an animation that is not a mount.
    const std::size_t mounts = mounted->names.size();
    std::int32_t walking = 114;
    // Calls the notification directly with an animation outside the mounted class: the start event
    // still comes, the mount event does not.
    Nav::NotifyStartAction(actor, horse, walking);
    EXPECT_EQ(mounted->names.size(), mounts);
    EXPECT_EQ(started->actions.back(), 114);
}

TEST_F(NavigationSyncTest, AMountedActionPlaysTheMountedAnimationTheDataGives)
{
    // The data types ANIMMOUNTED as an unsigned long; code may set it as an animation code.
    GameObjectPtr actor = MakeActor(10, 100.0f, 100.0f);
    GameObjectPtr stable = MakeThing(20, 300.0f, 300.0f, 0.0f, Vec3f(40.0f, 20.0f, 30.0f));
    *actor->ULongAt(INTERACTORID) = stable->GetId();
    stable->AddULong("animmounted", 349);
    // The rest of the test relies on 411 being a mounted animation; if the table changed, this
    // would say so before the target animations are compared.
    ASSERT_TRUE(AnimCodes::IsMountedClass(411));
    std::int32_t animation = 411;
    Nav::StartTargetAction(actor, animation);
    EXPECT_EQ(Nav::GetTargetAnim(actor), 349);

    GameObjectPtr coded = MakeThing(21, 300.0f, 100.0f, 0.0f, Vec3f(40.0f, 20.0f, 30.0f));
    // Stores the variable in the map for animation codes, where AddULong above used the one for
    // unsigned longs. The lookup has to find the value under either type: 349 from the first
    // object, 352 from the second.
    coded->EmplaceVariable<VariableMap::AnimCode>(ANIMMOUNTED).first->value = 352;
    *actor->ULongAt(INTERACTORID) = coded->GetId();
    // The call takes the animation by reference and may have changed it, so the request is set
    // afresh.
    animation = 411;
    Nav::StartTargetAction(actor, animation);
    EXPECT_EQ(Nav::GetTargetAnim(actor), 352);
}
