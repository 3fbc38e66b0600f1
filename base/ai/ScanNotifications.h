#pragma once
// What the AI system tells the scan controllers of the world: the object scan hears of objects
// that appear or go and of rising water, the collider scan of objects that go. The controllers
// registered as "objectscan" and "colliderscan" implement these beside AIController; a
// controller under those names that does not is told nothing.
#include "base/GameObject/GameObjectPtr.h"

class ObjectScanNotifications
{
public:
    virtual void OnObjectAdded(const GameObjectPtr& object) = 0;
    virtual void OnObjectRemoved(const GameObjectPtr& object) = 0;
    virtual void OnWaterRose(const GameObjectPtr& object) = 0;

protected:
    ~ObjectScanNotifications() = default;
};

class ColliderScanNotifications
{
public:
    virtual void OnObjectRemoved(const GameObjectPtr& object) = 0;

protected:
    ~ColliderScanNotifications() = default;
};
