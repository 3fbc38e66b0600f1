#pragma once
// All variables of a game object in a document, inside the element the caller entered for the
// object: every saved map in its fixed order, and the object's current path as the hexadecimal
// leaf "path" (read from files of version 67 on). Data-store parameters are left out: their
// values come from the ini data.
#include <cstdint>
#include <string>
#include <vector>

class GameObject;
class XMLDocument;

// The ground mesh turns a path into bytes and back; the collision system installs these once it
// has its mesh. Without them no path is written or read.
struct PathSerialisationHooks
{
    // False when there is no path to write (no mesh, or the object has none).
    bool (*save)(const GameObject& object, std::vector<std::uint8_t>& bytes) = nullptr;
    // Builds the path from the bytes and makes it the object's current path.
    void (*load)(GameObject& object, const std::vector<std::uint8_t>& bytes) = nullptr;
};
void SetPathSerialisationHooks(const PathSerialisationHooks& hooks);

// Stops at the first write that fails.
bool SaveGameObjectVariables(const GameObject& object, XMLDocument& document);
// Reads only variables the object already has; missing leaves keep their values. Always true.
bool LoadGameObjectVariables(XMLDocument& document, GameObject& object, std::int32_t fileVersion);

// The file version from which saved games carry paths.
constexpr std::int32_t kFirstVersionWithPaths = 67;
