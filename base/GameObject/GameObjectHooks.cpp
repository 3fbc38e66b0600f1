/*
 * Forwards the object layer's calls to whatever functions are installed in GameObjectHooks. Ask
 * returns the given default when an entry is empty, and Tell simply does nothing then. Placement
 * is the exception: its two functions fetch the entry themselves, because without one they write
 * the object's variables directly.
 */
#include "base/GameObject/GameObjectHooks.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"

bool ReadDataParameters(GameObject& object, bool loadFile)
{
    return GameObjectHooks::Ask(&GameObjectHooks::readDataParameters, true, object, loadFile);
}

bool IsDataParameter(const char* keyName)
{
    return GameObjectHooks::Ask(&GameObjectHooks::isDataParameter, false, keyName ? keyName : "");
}

bool RegisterGameVariables(GameObject& object)
{
    return GameObjectHooks::Ask(&GameObjectHooks::registerVariables, true, object);
}

bool SetUpObjectGraphics(GameObject& object)
{
    return GameObjectHooks::Ask(&GameObjectHooks::setUpGraphics, false, object);
}

// With no hook installed the result is false and position and rotation keep what the caller put in
// them, so they may be read only after true.
bool FindParentNode(const GameObject& parent, const std::string& node, Vec3f& position, Vec3f& rotation)
{
    return GameObjectHooks::Ask(&GameObjectHooks::findNode, false, parent, node, position, rotation);
}

void PlaceObject(GameObject& object, const Vec3f& position, float heading)
{
    if (const auto place = GameObjectHooks::Get().place)
    {
        place(object, position, heading);
        return;
    }
    *object.Vec3At(TRANSLATION) = position;
    // Only the heading is replaced; the x and y angles of ROTATION stay as they were.
    object.Vec3At(ROTATION)->z = heading;
}

bool PlaceObjectXY(GameObject& object, float x, float y)
{
    if (const auto placeXY = GameObjectHooks::Get().placeXY)
    {
        return placeXY(object, x, y);
    }
    // The reference points into the object's own variable, so the two writes below move it in
    // place and leave z, its height, alone.
    Vec3f& translation = *object.Vec3At(TRANSLATION);
    translation.x = x;
    translation.y = y;
    // A direct write cannot be refused, so this path reports success.
    return true;
}

void TellGraphicsChanged(GameObject& object)
{
    GameObjectHooks::Tell(&GameObjectHooks::graphicsChanged, object);
}

void TellObjectRemoved(std::uint32_t objectId)
{
    GameObjectHooks::Tell(&GameObjectHooks::objectRemoved, objectId);
}

bool SaveObjectPathBytes(const GameObject& object, std::vector<std::uint8_t>& bytes)
{
    return GameObjectHooks::Ask(&GameObjectHooks::savePath, false, object, bytes);
}

void LoadObjectPathBytes(GameObject& object, const std::vector<std::uint8_t>& bytes)
{
    GameObjectHooks::Tell(&GameObjectHooks::loadPath, object, bytes);
}

InfluenceController* FindInfluenceControllerByName(const std::string& controllerName)
{
    return GameObjectHooks::Ask(&GameObjectHooks::findInfluenceController, nullptr, controllerName);
}
