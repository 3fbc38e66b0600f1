#pragma once
// The plant system's renderer of objects that stand in the grass (the grass bends away from
// them). So far the objects it was told of; their drawing comes with the grass.
#include "base/GameObject/GameObjectPtr.h"

#include <cstdint>
#include <set>

class NiCamera;

class PlantObjectRenderer
{
public:
    // Every object that gets a graphic, and every one that loses it.
    void RegisterObject(const GameObjectPtr& object);
    void UnregisterObject(const GameObjectPtr& object);
    bool IsRegistered(std::uint32_t objectId) const { return m_objects.count(objectId) != 0; }
    std::size_t GetObjectCount() const { return m_objects.size(); }
    // The frame's update for the camera (not in the reflection and shadow passes); so far it
    // keeps the time, the bending grass comes with the grass.
    void Update(NiCamera* /*camera*/, float time)
    {
        lastUpdateTime = time;
        ++updateCount;
    }
    float lastUpdateTime = 0.0f;
    std::uint32_t updateCount = 0;
    bool depthPass = false;

private:
    std::set<std::uint32_t> m_objects;
};
