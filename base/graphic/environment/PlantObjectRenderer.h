#pragma once
// The plant system's renderer of objects that stand in the grass (the grass bends away from
// them). So far the objects it was told of and the drawing of the grass scene it holds; building
// the grass comes with the grass renderers.
#include "base/GameObject/GameObjectPtr.h"
#include "engine/main/core/NiPointer.h"
#include "engine/main/scene/NiAVObject.h"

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

    // The grass as a scene, null until the grass is built.
    NiPointer<NiAVObject> grass;
    // Draws the grass for the camera; withShadowMap: the shadow map is bound for it to read.
    void Render(NiCamera* camera, bool withShadowMap);
    // Whether the last draw had the shadow map bound, and the draws since the start.
    bool shadowMapBound = false;
    std::uint32_t drawCount = 0;

private:
    std::set<std::uint32_t> m_objects;
};
