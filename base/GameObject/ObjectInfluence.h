#pragma once
// Which area an object serves (a keeper's enclosure, a shop's catchment): a radius or a rectangle
// around its influence position. An object's AI controller (found by name through
// GameObjectHooks::findInfluenceController) may answer instead; a STAFF object without its own
// values answers with those of its first linked object.
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/VariableTypes.h"

#include <string>

class GameObject;

// The influence queries an AI controller can answer for the objects it serves. Each returns
// false when the controller leaves the query to the object.
class InfluenceController
{
public:
    virtual bool HasInfluenceRadius(GameObject& object, bool& result) = 0;
    virtual bool GetInfluencePosition(GameObject& object, PathPosition& result) = 0;
    virtual bool GetInfluenceRadius(GameObject& object, float& result) = 0;
    virtual bool SetInfluenceRadius(GameObject& object, float value) = 0;
    virtual bool GetMaxInfluenceRadius(GameObject& object, float& result) = 0;
    virtual bool HasInfluenceRect(GameObject& object, bool& result) = 0;
    virtual bool GetInfluenceRectWidth(GameObject& object, float& result) = 0;
    virtual bool GetInfluenceRectHeight(GameObject& object, float& result) = 0;
    virtual bool SetInfluenceRectWidth(GameObject& object, float value) = 0;
    virtual bool SetInfluenceRectHeight(GameObject& object, float value) = 0;
    virtual bool IsInInfluence(GameObject& object, const PathPosition& position, bool& result) = 0;

protected:
    ~InfluenceController() = default;
};

bool HasInfluenceRadius(const GameObjectPtr& object);
float GetInfluenceRadius(const GameObjectPtr& object);
void SetInfluenceRadius(const GameObjectPtr& object, float radius);
float GetMaxInfluenceRadius(const GameObjectPtr& object);
bool HasInfluenceRect(const GameObjectPtr& object);
float GetInfluenceRectWidth(const GameObjectPtr& object);
float GetInfluenceRectHeight(const GameObjectPtr& object);
void SetInfluenceRectWidth(const GameObjectPtr& object, float width);
void SetInfluenceRectHeight(const GameObjectPtr& object, float height);
PathPosition GetInfluencePosition(const GameObjectPtr& object);
// Inside a square of half-width radius around the influence position (mesh units).
bool IsInInfluence(const GameObjectPtr& object, const PathPosition& position);
bool IsObjectInInfluence(const GameObjectPtr& object, const GameObjectPtr& other);
