#pragma once
// A heat radiator or cooling unit for the environment tests: of that id at (x, y) with that
// influence radius, open or shut, filed by the cell partition (which must be initialised with its
// heater and cooler groups).
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/terrain/CCellPartitionSystemImpl.h"

#include <gtest/gtest.h>

#include <cstdint>

inline GameObjectPtr PlaceTemperatureSource(std::uint32_t id, const char* kind, float x, float y, float radius,
                                            bool open)
{
    GameObjectPtr source;
    GAMEOBJECTMANAGER()->CreateObject(source, L"source", L"test", id);
    source->AddBool(kind, true);
    source->AddBool("open", open);
    source->AddFloat("maxinfluenceradius", 1000.0f);
    source->AddFloat("influenceradius", radius);
    source->AddVec3("translation", Vec3f(x, y, 0.0f));
    source->AddVec3("dimension", Vec3f(10.0f, 10.0f, 10.0f));
    source->AddVec3("rotation", Vec3f(0.0f, 0.0f, 0.0f));
    source->AddInt("cell", -1);
    EXPECT_TRUE(CELLPARTITIONSYSTEM()->AddObject(source));
    return source;
}
