#pragma once
// Members of staff on the collision system's benchmark location, shared by the staff controller's
// benchmark and the whole park's AI step: each with its work-area object (linked object 0, a
// square of five cells around it) and its work list.
#include "bench/collisionsystem/CollisionBenchScene.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/GameObject/ObjectLinks.h"
#include "game/ai/StaffAIController.h"
#include "game/objects/AppGameObject.h"

#include <cstdint>
#include <string>
#include <vector>

namespace benchstaff
{
struct Member
{
    // Where it stands, its work area's middle.
    float x = 0.0f;
    float y = 0.0f;
    const char* kind = "keeper";
    const char* controllerName = "staffai";
    // The work list: job ids and their values.
    std::vector<std::uint32_t> jobs;
    std::vector<float> values;
    // At work (state 16, the animation running at the interactor) or deciding at its post
    // (state 2, standing).
    bool working = false;
    AnimCode animation = 110;
    std::uint32_t interactor = 0;
    std::vector<std::string> skills;
};

// The member of that description, known to the collision system and to the manager's staff index.
inline GameObjectPtr MakeMember(const Member& description)
{
    collisionbench::BenchWorld& world = collisionbench::World();
    const auto key = [](const char* name) { return collisionbench::Scene::KeyOf(name); };
    GameObjectPtr area = world.MakeActor(description.x, description.y);
    *area->BoolAt(key("actor")) = false;
    area->AddFloat("influenceradius", 5.0f * collisionbench::kCellSize);
    area->AddFloat("maxinfluenceradius", 10.0f * collisionbench::kCellSize);
    area->AddVec3("influenceoffset", Vec3f());

    GameObjectPtr member = world.MakeActor(description.x, description.y);
    *member->StringAt(key("collisiontype")) = "staff";
    member->AddBool("staff", true);
    member->AddString("kind", description.kind);
    member->AddBool("active", true);
    member->AddFloat("satisfaction", 1.0f);
    member->AddFloat(NeedCodes::MakeKeyName("need", StaffAIController::kNeedWork).c_str(), 1.0f);
    member->AddFloat(NeedCodes::MakeKeyName("sat", StaffAIController::kNeedWork).c_str(), 0.3f);
    member->AddULongList("listwork", description.jobs);
    member->AddFloatList("listworkvalue", description.values);
    member->AddULongList("listworkactor", {});
    member->AddFloatList("listworkactorvalue", {});
    if (!description.skills.empty())
    {
        member->AddStringList("skilllist", description.skills);
        member->AddFloatList("skillprogresslist", std::vector<float>(description.skills.size(), 1.0f));
        member->AddBoolList("skillactivelist", std::vector<bool>(description.skills.size(), true));
    }
    member->AddFloat("turntolerance", 5.0f);
    member->AddVec3("movewalk", Vec3f(2.5f, 0.0f, 0.0f));
    member->AddVec3("moverun", Vec3f(6.0f, 0.0f, 0.0f));
    member->AddVec3("moveturnleft", Vec3f(0.0f, 0.0f, -0.1f));
    member->AddVec3("moveturnright", Vec3f(0.0f, 0.0f, 0.1f));
    const std::int32_t state = description.working ? 16 : 2;
    member->AddLong("aistate", state);
    member->AddLong("aistatetarget", state);
    member->AddBool("aistatechange", false);
    AppGameObject::RegisterVariables(member.Get());
    *member->AnimCodeAt(TARGETANIM) = description.animation;
    *member->AnimCodeAt(ANIMATION) = description.animation;
    *member->FloatAt(ANIMTIME) = 2.0f;
    *member->BoolAt(GRAVITYMODE) = true;
    *member->ULongAt(INTERACTORID) = description.interactor;
    member->AddULongList("linkedobjects", {});
    member->AddBoolList("linkeddirections", {});
    area->AddULongList("linkedobjects", {});
    area->AddBoolList("linkeddirections", {});
    LinkObjectPtrs(member, area);
    member->controllerName = description.controllerName;
    world.collision->AddGameObject(member);
    // Entered again so that the manager's staff index holds it.
    world.collision->UnregisterObject(member);
    GAMEOBJECTMANAGER()->RemoveObject(member->GetId());
    GAMEOBJECTMANAGER()->AddObject(member);
    world.collision->AddGameObject(member);
    return member;
}
} // namespace benchstaff
