#pragma once
// The animals of the collision system's benchmark location, shared by the animal controller's
// benchmark and the whole park's AI step: lions drinking at troughs (state 16: the interaction is
// watched, the trough's offer is judged again, the global state looks for death, birth and rest).
#include "bench/collisionsystem/CollisionBenchScene.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "game/objects/AppGameObject.h"

#include <random>

namespace benchanimals
{
constexpr NeedCode kDrink = 16;
constexpr NeedCode kRest = 10;
constexpr AnimCode kDrinking = 204;

// A trough offering drink, placed by the generator (two draws).
inline GameObjectPtr MakeTrough(std::mt19937& random)
{
    collisionbench::BenchWorld& world = collisionbench::World();
    std::uniform_real_distribution<float> place(1200.0f, 50000.0f);
    GameObjectPtr trough = world.MakeActor(place(random), place(random));
    *trough->BoolAt(collisionbench::Scene::KeyOf("actor")) = false;
    trough->AddBool("active", true);
    trough->AddBool("interactorfront", true);
    trough->AddFloat(NeedCodes::MakeKeyName("offer", kDrink).c_str(), 1.0f);
    trough->AddFloat("decay", 0.1f);
    return trough;
}

// A lion drinking at the trough, placed by the generator (two draws), known to the collision
// system under "animalai".
inline GameObjectPtr MakeAnimal(std::mt19937& random, const GameObjectPtr& trough)
{
    collisionbench::BenchWorld& world = collisionbench::World();
    std::uniform_real_distribution<float> place(1200.0f, 50000.0f);
    GameObjectPtr animal = world.MakeActor(place(random), place(random));
    *animal->StringAt(collisionbench::Scene::KeyOf("collisiontype")) = "animal";
    animal->AddBool("animal", true);
    animal->AddString("kind", "lion");
    animal->AddAnimCode("animation", kDrinking);
    for (const NeedCode need : {kDrink, kRest})
    {
        animal->AddFloat(NeedCodes::MakeKeyName("need", need).c_str(), 1.0f);
        animal->AddFloat(NeedCodes::MakeKeyName("sat", need).c_str(), 0.8f);
    }
    animal->AddFloat("glossiness", 1.0f);
    animal->AddLong("aistate", 16);
    animal->AddLong("aistatetarget", 16);
    animal->AddBool("aistatechange", false);
    animal->AddInt64("lifecount", 1000);
    animal->AddInt64("gestationcount", -1);
    AppGameObject::RegisterVariables(animal.Get());
    *animal->FloatAt(INFLUENCERADIUS) = 2000.0f;
    *animal->AnimCodeAt(TARGETANIM) = kDrinking;
    *animal->BoolAt(GRAVITYMODE) = true;
    *animal->ULongAt(INTERACTORID) = trough->GetId();
    animal->controllerName = "animalai";
    world.collision->AddGameObject(animal);
    return animal;
}
} // namespace benchanimals
