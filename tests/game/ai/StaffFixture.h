#pragma once
// A staff controller whose decisions and kind-specific operations answer as the test says and
// note that they were asked, over the actor fixture's world; members get a work-area object as
// their linked object 0 on request.
#include "ActorFixture.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/CollisionSystemImpl.h"
#include "game/ai/NavigationController.h"
#include "game/ai/StaffAIController.h"

#include <cstdint>
#include <string>
#include <vector>

class ProbeStaff : public StaffAIController
{
public:
    bool SeekNeedSatisfaction(const GameObjectPtr& object, NeedCode&, bool) override
    {
        asked.push_back("seek");
        if (seek && job)
        {
            *object->ULongAt(INTERACTORID) = job->GetId();
            *object->AnimCodeAt(TARGETANIM) = jobAnimation;
        }
        return seek;
    }
    bool IdleOrWander(const GameObjectPtr&) override
    {
        asked.push_back("wander");
        return wander;
    }
    void ChooseMovementAnimation(const GameObjectPtr&, bool hurry) override
    {
        asked.push_back(hurry ? "hurry" : "move");
    }
    void EquipItems(const GameObjectPtr&, AnimCode animation) override
    {
        asked.push_back("equip");
        equipped = animation;
    }
    bool ApplyWork(const GameObjectPtr&, const GameObjectPtr&) override
    {
        asked.push_back("work");
        return keepWorking;
    }
    AnimCode CanSatisfyNeed(const GameObjectPtr&, const GameObjectPtr&, NeedCode, float& amount) override
    {
        amount = jobAmount;
        return jobAnimation;
    }
    void UpdateStatusMessages(const GameObjectPtr&, std::int32_t maximum) override { statusModes.push_back(maximum); }
    void UpdateSatisfaction(const GameObjectPtr&) override { asked.push_back("satisfaction"); }

    bool seek = false;
    bool wander = false;
    bool keepWorking = false;
    GameObjectPtr job;
    AnimCode jobAnimation = 0;
    float jobAmount = 0.0f;
    AnimCode equipped = -1;
    std::vector<std::string> asked;
    std::vector<std::int32_t> statusModes;
};

class StaffFixture : public ActorFixture<ProbeStaff>
{
protected:
    // The variable of the key, made first when the object lacks it.
    template <VariableMap M> static void Put(const GameObjectPtr& object, KeyId key, const VariableValue<M>& value)
    {
        object->EmplaceVariable<M>(key).first->value = value;
    }
    // A member standing on the ground, in the state.
    GameObjectPtr Member(std::uint32_t id, std::int32_t state)
    {
        GameObjectPtr member = Actor(id, state);
        member->AddBool("staff", true);
        *member->BoolAt(GRAVITYMODE) = true;
        *member->AnimCodeAt(TARGETANIM) = kAnimStand;
        return member;
    }
    // The member's work area: an object at (x, y) linked as its linked object 0.
    GameObjectPtr WorkArea(const GameObjectPtr& member, std::uint32_t id, float x, float y, float radius)
    {
        GameObjectPtr area = MakeThing(id, x, y, 0.0f, Vec3f(10.0f, 10.0f, 5.0f));
        area->AddFloat("influenceradius", radius);
        area->AddFloat("maxinfluenceradius", radius * 2.0f);
        Link(member, area);
        return area;
    }
    // The ground's cells as the work area's centre sees them.
    void LayCells()
    {
        collision->SetGrid(9, 100);
        collision->MakeCellPositions();
    }
};
