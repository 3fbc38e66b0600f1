#pragma once
// All variables of a game object in a document, inside the element the caller entered for the
// object: every saved map in its fixed order, and the object's current path as the hexadecimal
// leaf "path" (read from files of version 67 on), turned into bytes and back by the collision
// system's ground mesh (GameObjectHooks::savePath and loadPath; without them no path is written
// or read). Data-store parameters are left out: their values come from the ini data.
#include <cstdint>
#include <string>
#include <vector>

class GameObject;
class XMLDocument;

// Stops at the first write that fails.
bool SaveGameObjectVariables(const GameObject& object, XMLDocument& document);
// Reads only variables the object already has; missing leaves keep their values. Always true.
bool LoadGameObjectVariables(XMLDocument& document, GameObject& object, std::int32_t fileVersion);

// The file version from which saved games carry paths.
constexpr std::int32_t kFirstVersionWithPaths = 67;
