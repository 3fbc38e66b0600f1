// Activation over a recording double of the systems: the order of the system calls, the
// conditions of each step, the messages per mode, effects, opening and the hierarchy sync.
#include "ActivationTestSupport.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/graphic/focus/IndicationSystem.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/utils/Singleton.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectHooks.h"

#include <gtest/gtest.h>

#include <memory>

using activationtest::MakeObject;
using activationtest::ModeApplication;
using activationtest::RecordingSystems;
using activationtest::SentMessage;
using Strings = std::vector<std::string>;

namespace
{
// Start of the ids a client treats as local. The range runs to 0xFFFFFFFF, which makes 0x2710, or
// 10000, ids with both ends included.
constexpr std::uint32_t kFirstLocalId = 0xFFFFD8F0u;

// Each test gets its own fixture, so the call lists start empty and the AI speed starts at 1. The
// hooks, the systems pointer and the singletons are shared by the process, which is why they are
// set and undone around each test.
class AppGameObjectActivationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Starts from the default hooks, so the objects a test makes carry just the variables it
        // adds itself.
        GameObjectHooks::Reset();
        AppGameObject::SetObjectSystems(&systems);
    }
    void TearDown() override
    {
        // The pointer goes first because the double it names is a member that dies with the
        // fixture, right after TearDown. The application member is still installed while the
        // singletons are destroyed.
        AppGameObject::SetObjectSystems(nullptr);
        DestroySingletons();
        GameObjectHooks::Reset();
    }

    RecordingSystems systems;
    ModeApplication application;
};

using Entries = std::vector<std::pair<std::uint8_t, KeyId>>;
} // namespace

// Runs registration on objects with different flags and compares the whole call list, so a
// missing, extra or misplaced call fails. The second half does the same for unregistering.
TEST_F(AppGameObjectActivationTest, RegistrationCallsTheSystemsInOrderUnderTheirConditions)
{
    struct Case
    {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*setUp)(GameObject&);
        Strings expected;
    };
    // The nine calls expected of an object without any flags. The last case expects the same list,
    // which shows that a false flag adds no step.
    const Strings plain = {"graphicvariables", "collision+", "soundset+", "ai+",      "light+",
                           "camera+",          "graphic+",   "scan+",     "daychange"};
    const Case cases[] = {
        {"a bare object: the fixed steps, the day change last", [](GameObject&) {}, plain},
        {"every condition met",
         [](GameObject& o)
         {
             o.AddBool("fence", true);
             // With started set, particle leads to "particles on" and loop to "sound loop";
             // without loop the sound is recorded as plain "sound", as the test of starting
             // effects expects.
             o.AddBool("started", true);
             o.AddBool("particle", true);
             o.AddBool("loop", true);
             o.AddAnimCode("animation", 110);
             o.AddBool("terraformer", true);
             o.AddBool("obstacle", true);
             // A value of false means the fixing is still due, so "groundfix+" is expected. The
             // next case has true here and the step drops out.
             o.AddBool("groundfixed", false);
             o.AddBool("heatradiator", true);
         },
         {"graphicvariables", "fence", "collision+", "soundset+", "ai+", "light+", "camera+", "graphic+",
          "particles on", "sound loop", "animsound 110", "terraformer+", "groundfix+", "climate", "scan+",
          "daychange"}},
        {"closed: no animation sound; fixed already: no fixing; a rail rebuilds, a cooler cools",
         [](GameObject& o)
         {
             // Leads to the "fence" step although the fence key itself is absent.
             o.AddBool("jamblessrail", true);
             o.AddBool("open", false);
             o.AddAnimCode("animation", 110);
             // "terraformer+" is expected in this case without a terraformer key, so the step has
             // to follow from the other ground flags set here.
             o.AddBool("groundlocker", true);
             o.AddBool("obstacle", true);
             o.AddBool("groundfixed", true);
             o.AddBool("coolingunit", true);
         },
         {"graphicvariables", "fence", "collision+", "soundset+", "ai+", "light+", "camera+", "graphic+",
          "terraformer+", "climate", "scan+", "daychange"}},
        {"flags present but false count as absent",
         [](GameObject& o)
         {
             o.AddBool("fence", false);
             o.AddBool("started", false);
             o.AddBool("obstacle", false);
             // An explicit true for open behaves like a missing open key: nothing is added to the
             // plain list.
             o.AddBool("open", true);
         },
         plain},
    };
    for (const Case& c : cases)
    {
        // A new object per case, so no flag of an earlier case carries over.
        const GameObjectPtr object = MakeObject(L"thing");
        c.setUp(*object);
        // The list is shared by all cases; clearing it after the setup leaves just the calls of
        // the registration to compare.
        systems.calls.clear();
        AppGameObject::RegisterWithSystems(object);
        EXPECT_EQ(systems.calls, c.expected) << c.what;
    }

    const GameObjectPtr fixed = MakeObject(L"rock");
    fixed->AddBool("groundfixed", true);
    systems.calls.clear();
    AppGameObject::UnregisterFromSystems(fixed);
    // Apart from the ground steps, the order is the reverse of registration: the scan, added last,
    // goes first, and the collision goes last. The one groundfixed flag brings both "groundfix-"
    // and "groundlock-".
    EXPECT_EQ(systems.calls, (Strings{"scan-", "graphic-", "groundfix-", "groundlock-", "camera-", "light-", "ai-",
                                      "sounds-", "collision-"}));
    systems.calls.clear();
    AppGameObject::UnregisterFromSystems(MakeObject(L"loose"));
    // Without groundfixed the two ground steps drop out and the other seven stay in the same
    // order.
    EXPECT_EQ(systems.calls, (Strings{"scan-", "graphic-", "camera-", "light-", "ai-", "sounds-", "collision-"}));
}

// Separates two effects of Activate: the systems are called every time, while a message goes out
// just when ACTIVE changes and the mode and id allow it.
TEST_F(AppGameObjectActivationTest, OnlyTheChangeOfActiveIsToldAndOnlyToPeers)
{
    struct Case
    {
        const char* what;
        std::uint32_t mode;
        std::uint32_t id;
        bool told;
        bool toClients;
    };
    // An id of 0 asks the manager for a new one; the other ids lie in the local range. That range
    // silences a client but makes no difference to the location service.
    const Case cases[] = {
        {"local play tells no one", kAppModeLocal, 0, false, false},
        {"the location service tells its clients", kAppModeLocationService, 0, true, true},
        {"a client tells the location service", kAppModeClient, 0, true, false},
        {"a client keeps its local objects to itself", kAppModeClient, kFirstLocalId, false, false},
        {"the last local id too", kAppModeClient, 0xFFFFFFFFu, false, false},
        {"the location service tells about local ids too", kAppModeLocationService, kFirstLocalId + 5, true, true},
    };
    for (const Case& c : cases)
    {
        // Set before the object is made, so its creation and its activation both run under the
        // mode of the case.
        application.SetAppModeFlags(c.mode);
        const GameObjectPtr object = MakeObject(L"kiosk", c.id);
        systems.calls.clear();
        systems.messages.clear();

        AppGameObject::Activate(object, false);
        // The second call finds ACTIVE already set. It registers again, giving two "collision+"
        // calls, but must not send a second message.
        AppGameObject::Activate(object, false);
        EXPECT_TRUE(AppGameObject::IsActive(object)) << c.what;
        EXPECT_EQ(std::count(systems.calls.begin(), systems.calls.end(), "collision+"), 2)
            << c.what << ": registered on every activation";
        // An ASSERT, since it leaves the test on failure and front() below must not be called on
        // an empty list.
        ASSERT_EQ(systems.messages.size(), c.told ? 1u : 0u) << c.what << ": only the change is sent";
        if (c.told)
        {
            const SentMessage& sent = systems.messages.front();
            EXPECT_EQ(sent.toClients, c.toClients) << c.what;
            EXPECT_EQ(sent.objectId, object->GetId()) << c.what;
            EXPECT_EQ(sent.entries, (Entries{{0, ACTIVE}})) << c.what;
            // 77 is what the double returns as the location service's connection id, and it
            // arrives through the message's locationId. The 0 is written by the recorder for
            // messages going the other way.
            EXPECT_EQ(sent.connectionId, c.toClients ? 77 : 0) << c.what;
        }

        systems.messages.clear();
        // Called twice for the same reason as above: the second call finds the object inactive and
        // may add no message.
        AppGameObject::Deactivate(object, false);
        AppGameObject::Deactivate(object, false);
        EXPECT_FALSE(AppGameObject::IsActive(object)) << c.what;
        EXPECT_EQ(systems.messages.size(), c.told ? 1u : 0u) << c.what << ": deactivation mirrors it";
        // Leaves no object of this case in the manager when the next one begins.
        GAMEOBJECTMANAGER()->RemoveObject(object->GetId());
    }
}

// Builds a horse with one child, one limb and one layer, plus a buckle below the saddle, and
// switches the flag for children on and off in both directions.
TEST_F(AppGameObjectActivationTest, ChildrenLimbsAndLayersFollowOnlyWhenAsked)
{
    const GameObjectPtr parent = MakeObject(L"horse");
    const GameObjectPtr child = MakeObject(L"saddle");
    const GameObjectPtr limb = MakeObject(L"leg");
    const GameObjectPtr layer = MakeObject(L"spots");
    const GameObjectPtr grandchild = MakeObject(L"buckle");
    // Activation and deactivation with children both walk this list, so both have to get past the
    // id that has no object.
    parent->AddULongList("childidlist", {child->GetId(), 999999u}); // an unknown id is passed over
    parent->AddULongList("limbidlist", {limb->GetId()});
    parent->AddULongList("layeridlist", {layer->GetId()});
    child->AddULongList("childidlist", {grandchild->GetId()});

    // With false, just the horse changes; the four others are checked to be still inactive.
    AppGameObject::ActivateById(parent->GetId(), false);
    EXPECT_TRUE(AppGameObject::IsActiveById(parent->GetId()));
    for (const GameObjectPtr& other : {child, limb, layer, grandchild})
    {
        EXPECT_FALSE(AppGameObject::IsActive(other));
    }
    // The horse is active already, so the walk down to the others can't depend on its own ACTIVE
    // changing.
    AppGameObject::Activate(parent, true);
    for (const GameObjectPtr& other : {child, limb, layer, grandchild})
    {
        EXPECT_TRUE(AppGameObject::IsActive(other)) << "children at every depth";
    }
    // Takes just the horse out again. The limb stands for the others, which stay active without
    // their parent.
    AppGameObject::DeactivateById(parent->GetId(), false);
    EXPECT_FALSE(AppGameObject::IsActive(parent));
    EXPECT_TRUE(AppGameObject::IsActive(limb)) << "without children only the object";
    // The horse is already inactive here, yet the others must still be reached, as in the
    // activation above.
    AppGameObject::Deactivate(parent, true);
    for (const GameObjectPtr& other : {child, limb, layer, grandchild})
    {
        EXPECT_FALSE(AppGameObject::IsActive(other)) << "limbs and layers as well as children";
    }
}

// The table checks how time, MAXTIME, play and the AI speed decide the state of one started
// object. The part after it checks how starting and stopping spread to children.
TEST_F(AppGameObjectActivationTest, StartingEffectsFollowTheirRules)
{
    struct Case
    {
        const char* what;
        bool morph;
        bool play;
        float time;
        bool hasMaxTime;
        std::int32_t aiSpeed;
        float expectedTime;
        bool expectedCopy;
    };
    // Where MAXTIME exists it is 5. So a time of 5 wraps to 0, 3 stays, and a morph at 1 jumps to
    // 5 when the AI speed is 0. The jump replaces the temporary copy; without MAXTIME there is no
    // end to jump to and the copy is used after all.
    const Case cases[] = {
        {"a negative time starts at 0", false, false, -2.0f, true, 1, 0.0f, false},
        {"a time at its end starts again", false, false, 5.0f, true, 1, 0.0f, false},
        {"a running time stays", false, false, 3.0f, true, 1, 3.0f, false},
        {"a playing object keeps even a negative time", false, true, -2.0f, true, 1, -2.0f, false},
        {"without MAXTIME only the negative rule", false, false, 9.0f, false, 1, 9.0f, false},
        {"a morph runs on a temporary copy", true, false, 1.0f, true, 1, 1.0f, true},
        {"with the AI time standing still a morph shows its end", true, false, 1.0f, true, 0, 5.0f, false},
        {"standing still without MAXTIME changes nothing more", true, false, 1.0f, false, 0, 1.0f, true},
    };
    for (const Case& c : cases)
    {
        systems.aiSpeed = c.aiSpeed;
        const GameObjectPtr object = MakeObject(L"fountain");
        object->AddBool("morphanimation", c.morph);
        object->AddBool("play", c.play);
        // Starts as false, so a true afterwards can come just from the start.
        object->AddBool("temporarycopy", false);
        object->AddBool("autostarter", true);
        object->AddFloat("time", c.time);
        if (c.hasMaxTime)
        {
            object->AddFloat("maxtime", 5.0f);
        }
        AppGameObject::StartObject(object);
        EXPECT_FLOAT_EQ(*object->FloatAt(TIME), c.expectedTime) << c.what;
        EXPECT_EQ(*object->BoolAt(TEMPORARYCOPY), c.expectedCopy) << c.what;
        // False is expected in a single case, the morph with AI speed 0 and a MAXTIME: it is shown
        // at its end and AUTOSTARTER is cleared. In the other seven cases the flag keeps its true.
        EXPECT_EQ(*object->BoolAt(AUTOSTARTER), !(c.morph && c.aiSpeed == 0 && c.hasMaxTime)) << c.what;
    }

    // Children follow, also in a cycle a broken hierarchy may hold; stopping ends the copy.
    const GameObjectPtr parent = MakeObject(L"volcano");
    // The AI speed is still 0 from the last case of the table. That doesn't matter here, because
    // the child has no MAXTIME and so can't jump to an end.
    const GameObjectPtr child = MakeObject(L"smoke");
    parent->AddBool("particle", true);
    child->AddBool("particle", true);
    child->AddBool("morphanimation", true);
    child->AddBool("temporarycopy", true);
    parent->AddULongList("childidlist", {child->GetId()});
    // Closes the cycle: the child lists its own parent as a child.
    child->AddULongList("childidlist", {parent->GetId()});
    systems.calls.clear();
    AppGameObject::StartObject(parent);
    // Two calls for each of the two objects, the parent's first. A walk without a guard against
    // the cycle would add further pairs or not end.
    EXPECT_EQ(systems.calls, (Strings{"particles on", "sound", "particles on", "sound"}));
    systems.calls.clear();
    AppGameObject::StopObject(parent);
    EXPECT_EQ(systems.calls, (Strings{"particles off", "sound stop", "particles off", "sound stop"}));
    // It was set to true before the start, so the false comes from the stop reaching the child.
    EXPECT_FALSE(*child->BoolAt(TEMPORARYCOPY));
}

// Closing and opening a shop has to stop and start everything below it, tell the clients, show the
// closed indication and do nothing when the state is already right.
TEST_F(AppGameObjectActivationTest, OpeningAndClosingReachEveryDescendant)
{
    // Closing asks for the indication "closed" by name, so the graphic system gets an indication
    // system with that entry first.
    GRAPHICSYSTEM()->indications = std::make_unique<IndicationSystem>();
    GRAPHICSYSTEM()->indications->AddIndicationEntry(L"closed", false);
    application.SetAppModeFlags(kAppModeLocationService);

    const GameObjectPtr shop = MakeObject(L"shop");
    shop->AddBool("open", true);
    shop->AddBool("started", true);
    // Makes the change of state count for the climate; the single "climate" call is checked after
    // closing.
    shop->AddBool("heatradiator", true);
    shop->AddWString("indicationobjectvisualisation", L"");
    shop->AddBool("indicationobjectchange", false);
    // Filled as a chain, not as siblings: the shop holds the first part as a child, that part
    // holds the second as a limb, and the second holds the third as a layer.
    std::vector<GameObjectPtr> descendants;
    GameObjectPtr holder = shop;
    // A child, its limb, the limb's layer: every depth and every list.
    for (const char* list : {"childidlist", "limbidlist", "layeridlist"})
    {
        const GameObjectPtr next = MakeObject(L"part");
        // Started from the beginning, so closing has a change to make and to tell for each part.
        next->AddBool("started", true);
        holder->AddULongList(list, {next->GetId()});
        descendants.push_back(next);
        // The next part hangs below this one, which makes the chain one level deeper per list.
        holder = next;
    }

    systems.messages.clear();
    AppGameObject::SetOpen(shop, false);
    EXPECT_TRUE(AppGameObject::IsClosed(shop));
    EXPECT_FALSE(*shop->BoolAt(STARTED));
    for (const GameObjectPtr& part : descendants)
    {
        EXPECT_FALSE(*part->BoolAt(STARTED)) << "every descendant stops";
    }
    EXPECT_EQ(*shop->WStringAt(INDICATIONOBJECTVISUALISATION), L"closed");
    EXPECT_EQ(std::count(systems.calls.begin(), systems.calls.end(), "climate"), 1);
    // One for the shop and three for the parts. The change of OPEN adds no message of its own.
    EXPECT_EQ(systems.messages.size(), 4u) << "STARTED told for the shop and each descendant";

    systems.messages.clear();
    // The shop is closed already, so the call must end before it touches the parts or sends
    // anything.
    AppGameObject::SetOpen(shop, false);
    EXPECT_TRUE(systems.messages.empty()) << "no change, nothing done";

    *shop->BoolAt(INDICATIONOBJECTCHANGE) = false; // the graphic system took the change
    // The parts were stopped by the closing above, so finding them started again shows that
    // opening walks the same chain.
    AppGameObject::SetOpen(shop, true);
    EXPECT_FALSE(AppGameObject::IsClosed(shop));
    EXPECT_TRUE(*shop->BoolAt(STARTED));
    for (const GameObjectPtr& part : descendants)
    {
        EXPECT_TRUE(*part->BoolAt(STARTED)) << "every descendant starts";
    }
    EXPECT_EQ(*shop->WStringAt(INDICATIONOBJECTVISUALISATION), L"");

    const GameObjectPtr bench = MakeObject(L"bench"); // without OPEN: always open
    EXPECT_FALSE(AppGameObject::IsClosed(bench));
    AppGameObject::SetOpen(bench, false);
    EXPECT_FALSE(AppGameObject::IsClosed(bench));
    // SetOpen must not add the key. If it did, an object that can't be closed would become one
    // that can.
    EXPECT_FALSE(bench->HasBool(OPEN));
}

// Marks some hierarchy variables as changed, syncs, and checks both the message and the flags. The
// flags are cleared even where no one is told, so old changes don't wait for a later sync.
TEST_F(AppGameObjectActivationTest, HierarchyChangesAreSentOnceAndClearedInEveryMode)
{
    struct Case
    {
        const char* what;
        std::uint32_t mode;
        std::uint32_t id;
        bool told;
    };
    const Case cases[] = {
        {"local play clears without telling", kAppModeLocal, 0, false},
        {"the location service tells its clients", kAppModeLocationService, 0, true},
        {"a client tells the location service", kAppModeClient, 0, true},
        {"a client keeps a local object's changes", kAppModeClient, kFirstLocalId + 1, false},
    };
    for (const Case& c : cases)
    {
        application.SetAppModeFlags(c.mode);
        const GameObjectPtr object = MakeObject(L"cart", c.id);
        object->AddULong("parentid", 4u);
        object->AddVec3("translation", Vec3f());
        object->AddULongList("childidlist", {});
        object->AddULongList("limbidlist", {});
        // Present but never marked as changed, so it must be missing from the message.
        object->AddULongList("layeridlist", {});
        object->AddFloat("speed", 1.0f);
        // Marked with the limbs first, while the message is expected to list the children first:
        // the order comes from the sync and not from the marking.
        for (KeyId key : {LIMBIDLIST, CHILDIDLIST})
        {
            object->SetULongListChanged(key);
        }
        object->SetULongChanged(PARENTID);
        object->SetVec3Changed(TRANSLATION);
        // Stands for a variable outside the hierarchy. Its flag must survive, since clearing it
        // here would lose a change that the sync did not send.
        const KeyId speed = KEYREGISTRY()->GetKeyId("speed");
        object->SetFloatChanged(speed);
        systems.messages.clear();

        EXPECT_TRUE(AppGameObject::SyncHierarchyChanges(object->GetId())) << c.what;
        ASSERT_EQ(systems.messages.size(), c.told ? 1u : 0u) << c.what;
        if (c.told)
        {
            // Both lists carry the type 22, so just the key tells their entries apart.
            EXPECT_EQ(systems.messages.front().entries,
                      (Entries{{6, PARENTID}, {12, TRANSLATION}, {22, CHILDIDLIST}, {22, LIMBIDLIST}}))
                << c.what << ": in their fixed order, only the changed ones";
        }
        EXPECT_FALSE(object->IsULongChanged(PARENTID)) << c.what;
        EXPECT_FALSE(object->IsVec3Changed(TRANSLATION)) << c.what;
        EXPECT_FALSE(object->IsULongListChanged(CHILDIDLIST)) << c.what;
        EXPECT_FALSE(object->IsULongListChanged(LIMBIDLIST)) << c.what;
        EXPECT_TRUE(object->IsFloatChanged(speed)) << c.what << ": other variables keep their flags";

        systems.messages.clear();
        // Still true with nothing left to send: the result says that the object was found, not
        // that a message went out. The unknown id after the loop gives false.
        EXPECT_TRUE(AppGameObject::SyncHierarchyChanges(object->GetId()));
        EXPECT_TRUE(systems.messages.empty()) << c.what << ": nothing changed, nothing sent";
        GAMEOBJECTMANAGER()->RemoveObject(object->GetId());
    }
    EXPECT_FALSE(AppGameObject::SyncHierarchyChanges(123456u));
    EXPECT_FALSE(AppGameObject::OnSubordinationChanged(123456u, 654321u));
}

// Uses the real hook installation and checks its effect from outside: attaching through the
// subordinator sends the hierarchy changes, and removing an object from the manager unregisters
// it.
TEST_F(AppGameObjectActivationTest, InstalledHooksUnregisterLeaversAndSyncAttachments)
{
    application.SetAppModeFlags(kAppModeLocationService);
    // Filled as a local set first and then installed as a whole; InstallHooks is called on top of
    // that.
    GameObjectHooks installed;
    AddAppGameObjectHooks(installed);
    GameObjectHooks::Install(installed);
    AppGameObject::InstallHooks();
    EXPECT_EQ(GameObjectHooks::Get().registerVariables, &AppGameObject::RegisterVariablesHook);
    // Takes the hooks now in force, drops one and installs the rest again, so the hooks for
    // attaching and removing stay in place.
    GameObjectHooks::Install(
        []
        {
            // The bare objects of this test carry only what it gives them.
            GameObjectHooks hooks = GameObjectHooks::Get();
            hooks.registerVariables = nullptr;
            return hooks;
        }());
    const GameObjectPtr horse = MakeObject(L"horse");
    const GameObjectPtr saddle = MakeObject(L"saddle");
    saddle->AddString("parentnodename", "back");
    for (const GameObjectPtr& object : {horse, saddle})
    {
        object->AddVec3("translation", Vec3f());
        object->AddVec3("rotation", Vec3f());
        // The parent id and the child list are the two variables that the attachment changes, so
        // they must exist on both objects before it.
        object->AddULong("parentid", 0u);
        object->AddULongList("childidlist", {});
    }

    systems.messages.clear();
    ASSERT_TRUE(OBJECTSUBORDINATOR()->Attach(horse->GetId(), saddle->GetId()));
    // Leaves the test on a wrong count, because both messages are read by index below.
    ASSERT_EQ(systems.messages.size(), 2u) << "the parent's, then the child's changes";
    EXPECT_EQ(systems.messages[0].objectId, horse->GetId());
    // The parent's message has just its child list and the child's has just its parent id;
    // translation exists on both but did not change.
    EXPECT_EQ(systems.messages[0].entries, (Entries{{22, CHILDIDLIST}}));
    EXPECT_EQ(systems.messages[1].objectId, saddle->GetId());
    EXPECT_EQ(systems.messages[1].entries, (Entries{{6, PARENTID}}));
    EXPECT_FALSE(saddle->IsULongChanged(PARENTID));

    systems.calls.clear();
    GAMEOBJECTMANAGER()->RemoveObject(saddle->GetId());
    // "collision-" is the last step of unregistering, so finding it at the end shows that the
    // sequence ran through.
    EXPECT_EQ(systems.calls.back(), "collision-") << "an object leaving the manager leaves the systems";
    // Still set after the second installation, which replaced just registerVariables.
    EXPECT_EQ(GameObjectHooks::Get().objectRemoved, &AppGameObject::OnRemoveObject);
}

// Each entry point gets either an empty handle or an id that no object of this test has. One look
// at the call list afterwards covers all these calls.
TEST_F(AppGameObjectActivationTest, NullHandlesAndUnknownIdsAreIgnored)
{
    const GameObjectPtr none;
    AppGameObject::Activate(none, true);
    AppGameObject::ActivateById(4242u, true);
    AppGameObject::Deactivate(none, true);
    AppGameObject::DeactivateById(4242u, true);
    AppGameObject::RegisterWithSystems(none);
    AppGameObject::UnregisterFromSystems(none);
    AppGameObject::PrepareGraphic(none);
    AppGameObject::StartObject(none);
    AppGameObject::StopObject(none);
    AppGameObject::SetOpen(none, true);
    AppGameObject::OnRemoveObject(4242u);
    EXPECT_TRUE(systems.calls.empty());
    EXPECT_FALSE(AppGameObject::IsActive(none));
    EXPECT_FALSE(AppGameObject::IsActiveById(4242u));
    // An empty handle counts as not closed, the same answer as for an object without OPEN.
    EXPECT_FALSE(AppGameObject::IsClosed(none));
    EXPECT_FALSE(AppGameObject::GetAIState(none));
}

// GetAIState gives a bool that is true for a dead actor. It needs both keys, and it is the target
// that decides.
TEST_F(AppGameObjectActivationTest, OnlyAnActorWithAnAIStateCanBeDead)
{
    struct Case
    {
        const char* what;
        bool hasState;
        bool hasTarget;
        std::int32_t target;
        bool dead;
    };
    // 18 is the one target here that counts as dead, and just when AISTATE exists. In the last
    // case the target column is not used, because the key is never added.
    const Case cases[] = {
        {"target 18 with a state", true, true, 18, true},
        {"another target", true, true, 3, false},
        {"no AISTATE, even with target 18", false, true, 18, false},
        {"no target", true, false, 0, false},
    };
    for (const Case& c : cases)
    {
        const GameObjectPtr actor = MakeObject(L"lion");
        if (c.hasState)
        {
            // The value 2 is the same in each case that has the key, so the differing results come
            // from the key's presence and from the target.
            actor->AddLong("aistate", 2);
        }
        if (c.hasTarget)
        {
            actor->AddLong("aistatetarget", c.target);
        }
        EXPECT_EQ(AppGameObject::GetAIState(actor), c.dead) << c.what;
    }
}
