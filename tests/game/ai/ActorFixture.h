#pragma once
// The navigation's world with an actor controller of the test's class named "actor", a running
// application in local play (made after the fixture's start-up, so that it is the running one),
// and actors placed apart in state machines of their own. States known only by name stand in for
// the game's location states.
#include "NavigationFixture.h"

#include "MinimalApplication.h"

#include "base/Application/ApplicationState.h"
#include "base/Application/BaseApplication.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/Network/RecordSystem.h"
#include "base/ai/StateMachine.h"

#include <cstdint>
#include <memory>
#include <string>

class NamedTestState : public ApplicationState
{
public:
    explicit NamedTestState(const char* name) : ApplicationState(name) {}
    void Enter(const std::string&) override {}
    void Leave(const std::string&, bool) override {}
};

template <class Controller> class ActorFixture : public NavigationFixture
{
protected:
    void SetUp() override
    {
        NavigationFixture::SetUp();
        controller.SetName("actor");
        controller.SetUpdateInterval(8);
        application = std::make_unique<MinimalApplication>();
        SetBaseApplication(application.get());
        application->SetAppModeFlags(kAppModeLocal);
    }
    void TearDown() override
    {
        RECORDSYSTEM()->SetReplayActive(false);
        SetBaseApplication(nullptr);
        application.reset();
        NavigationFixture::TearDown();
    }

    // Apart, so that no actor stands in another's way: 12 to a row, 4 rows.
    GameObjectPtr Actor(std::uint32_t id, std::int32_t state)
    {
        GameObjectPtr actor = MakeActor(id, 60.0f + 60.0f * static_cast<float>(id % 12),
                                        100.0f + 150.0f * static_cast<float>(id / 12 % 4));
        *actor->LongAt(AISTATE) = state;
        *actor->LongAt(AISTATETARGET) = state;
        *actor->BoolAt(AISTATECHANGE) = false;
        actor->controllerName = "actor";
        return actor;
    }
    // Links the two both ways, giving each its link lists first.
    static void Link(const GameObjectPtr& a, const GameObjectPtr& b)
    {
        for (const GameObjectPtr& object : {a, b})
        {
            if (!object->HasULongList(LINKEDOBJECTS))
            {
                object->AddULongList("linkedobjects", {});
                object->AddBoolList("linkeddirections", {});
            }
        }
        LinkObjectPtrs(a, b);
    }
    static std::int32_t State(const GameObjectPtr& actor) { return *actor->LongAt(AISTATE); }
    static std::int32_t Target(const GameObjectPtr& actor) { return StateMachine::GetAIStateTarget(actor); }

    std::unique_ptr<MinimalApplication> application;
    Controller controller;
};
