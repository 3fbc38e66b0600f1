/*
 * Makes parks of objects that share one twenty-variable schema and moves their variables to and
 * from an XML document. The schema is installed as a global hook, so a SchemaScope has to be alive
 * before a park is created. Saving and loading both walk the manager's objects and name the
 * elements by object id, so a load fills objects that already exist and relies on their ids
 * matching those in the file.
 */
#include "bench/gameobjects/BenchPark.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/VariableSerialisation.h"
#include "base/utils/XMLDocument.h"

#include <string>
#include <sys/resource.h>
#include <vector>

namespace benchpark
{
namespace
{
// The &= does not short-circuit, so later variables are still added after one fails; the result is
// true only if all twenty succeeded.
bool RegisterTwentyVariables(GameObject& object)
{
    bool ok = true;
    ok &= object.AddFloat("speed", 1.5f);
    ok &= object.AddFloat("scale", 1.0f);
    ok &= object.AddFloat("weight", 80.0f);
    ok &= object.AddFloat("decay", 0.0f);
    ok &= object.AddFloat("satisfaction", 0.5f);
    ok &= object.AddFloat("rotation", 0.0f);
    ok &= object.AddLong("price", 250);
    ok &= object.AddLong("amount", 3);
    ok &= object.AddLong("index", 7);
    ok &= object.AddLong("lifecount", 1);
    ok &= object.AddBool("animal", true);
    ok &= object.AddBool("open", false);
    ok &= object.AddBool("active", true);
    ok &= object.AddULong("ownerid", 0u);
    ok &= object.AddULong("parentid", 0u);
    ok &= object.AddVec3("translation", Vec3f{10.0f, 20.0f, 0.5f});
    ok &= object.AddString("controller", std::string("animal"));
    ok &= object.AddWString("objectname", std::wstring(L"Leo"));
    ok &= object.AddULongList("linkedobjects", std::vector<std::uint32_t>{1, 2, 3});
    ok &= object.AddFloatList("skilllist", std::vector<float>{0.1f, 0.2f});
    return ok;
}
} // namespace

SchemaScope::SchemaScope()
{
    GameObjectHooks hooks;
    hooks.registerVariables = RegisterTwentyVariables;
    GameObjectHooks::Install(hooks);
}

// Resets the hooks instead of putting back earlier ones, so scopes are not meant to be nested.
SchemaScope::~SchemaScope()
{
    GameObjectHooks::Reset();
}

void CreatePark(GameObjectManager& manager, int count)
{
    GameObjectPtr object;
    for (int i = 0; i < count; ++i)
    {
        manager.CreateObject(object, L"lion", i % 2 ? L"animals\\lion" : L"animals\\zebra", 0);
    }
}

void SaveAll(const GameObjectManager& manager, XMLDocument& document)
{
    for (const auto& [id, object] : manager.GetObjects())
    {
        // Id 12 gives the element "object12". The Leave below pairs with this Enter; without it
        // the next object would be nested inside this one.
        document.Enter("object" + std::to_string(id));
        for (int map = 0; map < kVariableMapCount; ++map)
        {
            SaveVariablesOfType(static_cast<VariableMap>(map), *object, document);
        }
        document.Leave();
    }
}

void LoadAll(GameObjectManager& manager, XMLDocument& document)
{
    for (const auto& [id, object] : manager.GetObjects())
    {
        document.Enter("object" + std::to_string(id));
        for (int map = 0; map < kVariableMapCount; ++map)
        {
            LoadVariablesOfType(static_cast<VariableMap>(map), *object, document);
        }
        document.Leave();
    }
}

long PeakResidentKilobytes()
{
    // The peak does not fall when memory is freed, so only growth between two calls is
    // informative.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}
} // namespace benchpark
