#pragma once
// The visitors of the collision system's benchmark location, shared by the visitor controller's
// benchmark and the whole park's AI step: each rates its satisfaction, its weather items and its
// hand layer on every update; nine in ten walk a planned path to a spot nearby (one in ten of all
// in way mode on a way cell of the location's columns 7, 47, 87 ...), one in ten stands deciding.
#include "bench/collisionsystem/CollisionBenchScene.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "game/ai/NavigationController.h"
#include "game/objects/AppGameObject.h"

#include <cstdint>
#include <random>

namespace benchvisitors
{
constexpr NeedCode kDrink = 37;
constexpr NeedCode kToilet = 35;

// What the satisfaction, the weather items and the hand layer read on every update: a visit
// planned over days, a wait limit, the diversity and park ratings of the bundled grown-up (some of
// them lacking, so that the factors apply and the ratings recover), the weather minded and the
// layered animations.
inline void AddSatisfactionVariables(GameObject& visitor)
{
    visitor.AddFloat("satisfaction", 1.0f);
    visitor.AddFloatList("listsatisfaction", {});
    visitor.AddLong("maxdurationvisit", 4);
    visitor.AddLong("durationvisit", 2);
    visitor.AddFloat("maxwaittime", 30.0f);
    visitor.AddFloat("mindiversity", 0.5f);
    visitor.AddFloat("satdiversitydrink", 0.6f);
    visitor.AddFloat("satdiversitycomfort", 1.0f);
    visitor.AddFloat("satdiversityeat", 0.8f);
    visitor.AddFloat("satanimaldiversity", 0.7f);
    visitor.AddFloat("animalworld", 0.4f);
    visitor.AddFloat("satdecoration", 1.0f);
    visitor.AddFloat("satplants", 0.9f);
    visitor.AddFloat("satcleanness", 1.0f);
    visitor.AddFloat("maxweather", 0.5f);
    visitor.AddULongList("layeranimtypelist", {});
    visitor.AddFloatList("layeranimweightlist", {});
}

// The i-th visitor, placed by the generator (two draws, and two more for its walk's goal unless
// it stands), known to the collision system under "visitorai"; walking tells whether its path was
// planned.
inline GameObjectPtr MakeVisitor(int i, std::mt19937& random, bool& walking)
{
    using collisionbench::kCellSize;
    collisionbench::BenchWorld& world = collisionbench::World();
    std::uniform_real_distribution<float> place(1200.0f, 50000.0f);
    std::uniform_real_distribution<float> step(-1500.0f, 1500.0f);
    float x = place(random);
    float y = place(random);
    const int kind = i % 10;
    if (kind == 1)
    {
        // On the way of the location's columns 7, 47, 87 ...
        x = static_cast<float>((7 + 40 * (i / 10 % 6)) * kCellSize);
    }
    GameObjectPtr visitor = world.MakeActor(x, y);
    *visitor->StringAt(collisionbench::Scene::KeyOf("collisiontype")) = "visitor";
    visitor->AddBool("visitor", true);
    visitor->AddLong("defaultage", i % 3 == 0 ? 10 : 35);
    visitor->AddULongList("inventorylist", {});
    for (const NeedCode need : {kDrink, kToilet})
    {
        visitor->AddFloat(NeedCodes::MakeKeyName("need", need).c_str(), 1.0f);
        visitor->AddFloat(NeedCodes::MakeKeyName("sat", need).c_str(), 0.9f);
    }
    visitor->AddNeedCodeList("needlist", {kDrink, kToilet});
    visitor->AddFloat("turntolerance", 5.0f);
    visitor->AddAnimCode("animation", kAnimStand);
    visitor->AddVec3("movewalk", Vec3f(2.5f, 0.0f, 0.0f));
    visitor->AddVec3("moverun", Vec3f(6.0f, 0.0f, 0.0f));
    visitor->AddVec3("moveturnleft", Vec3f(0.0f, 0.0f, -0.1f));
    visitor->AddVec3("moveturnright", Vec3f(0.0f, 0.0f, 0.1f));
    visitor->AddLong("aistate", 2);
    visitor->AddLong("aistatetarget", 2);
    visitor->AddBool("aistatechange", false);
    AppGameObject::RegisterVariables(visitor.Get());
    *visitor->FloatAt(INFLUENCERADIUS) = 2000.0f;
    *visitor->AnimCodeAt(TARGETANIM) = kAnimStand;
    *visitor->BoolAt(GRAVITYMODE) = true;
    const std::int32_t cell = world.collision->CellAtPoint(x, y);
    visitor->AddInt("cell", cell);
    // The last way cell comes from the way-cell memory as the visitor walks the ways.
    visitor->AddInt("lastwaycell", -1);
    visitor->AddFloat("lastwaycelldirection", -1.0f);
    visitor->AddInt64("visittime", 0);
    AddSatisfactionVariables(*visitor);
    visitor->controllerName = "visitorai";
    world.collision->AddGameObject(visitor);
    walking = false;
    if (kind != 0)
    {
        // Walking a planned path to a spot nearby.
        const cPosition target = world.collision->MeshPositionAtFloat(x + step(random), y + step(random));
        if (target.cell != -1 &&
            NavigationController::GoTo(visitor, target, -1.0f, kAnimStand, GameObjectPtr(), 0, false))
        {
            *visitor->AnimCodeAt(ANIMATION) = kAnimWalk;
            *visitor->LongAt(AISTATE) = 5;
            *visitor->LongAt(AISTATETARGET) = 5;
            walking = true;
        }
    }
    if (kind == 1)
    {
        *visitor->BoolAt(WAYMODE) = true;
    }
    return visitor;
}
} // namespace benchvisitors
