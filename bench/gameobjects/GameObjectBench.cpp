// Creating, destroying, reading and saving game objects at park scale.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/VariableSerialisation.h"
#include "base/utils/XMLDocument.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
// Twenty variables of mixed types, as the game's schema registers them for every object.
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

struct SchemaScope
{
    SchemaScope()
    {
        GameObjectHooks hooks;
        hooks.registerVariables = RegisterTwentyVariables;
        InstallGameObjectHooks(hooks);
    }
    ~SchemaScope() { InstallGameObjectHooks(GameObjectHooks{}); }
};

void CreatePark(GameObjectManager& manager, int count)
{
    GameObjectPtr object;
    for (int i = 0; i < count; ++i)
    {
        manager.CreateObject(object, L"lion", i % 2 ? L"animals\\lion" : L"animals\\zebra", 0);
    }
}

// Registered first, so it runs on a fresh heap: the first park a process creates pays for every
// page it touches, later ones reuse freed memory.
void BM_CreateParkOnFreshHeap(benchmark::State& state)
{
    SchemaScope schema;
    GameObjectManager manager;
    manager.AddIndexFlag(ANIMAL);
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        CreatePark(manager, count);
    }
    state.SetItemsProcessed(state.iterations() * count);
    manager.Clear();
}
BENCHMARK(BM_CreateParkOnFreshHeap)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CreateAndDestroyObjects(benchmark::State& state)
{
    SchemaScope schema;
    GameObjectManager manager;
    manager.AddIndexFlag(ANIMAL);
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        CreatePark(manager, count);
        manager.Clear();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_CreateAndDestroyObjects)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CreatePark(benchmark::State& state)
{
    SchemaScope schema;
    GameObjectManager manager;
    manager.AddIndexFlag(ANIMAL);
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        CreatePark(manager, count);
        state.PauseTiming();
        manager.Clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_CreatePark)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_VariableLookupById(benchmark::State& state)
{
    SchemaScope schema;
    GameObjectManager manager;
    CreatePark(manager, 1000);
    std::vector<GameObject*> objects;
    for (const auto& [id, object] : manager.GetObjects())
    {
        objects.push_back(object.Get());
    }
    std::size_t next = 0;
    for (auto _ : state)
    {
        GameObject* object = objects[next++ % objects.size()];
        benchmark::DoNotOptimize(*object->FloatAt(SPEED) + *object->FloatAt(WEIGHT));
        benchmark::DoNotOptimize(object->TestBool(ANIMAL));
        benchmark::DoNotOptimize(object->Vec3At(TRANSLATION)->x);
    }
    state.SetItemsProcessed(state.iterations() * 4);
    manager.Clear();
}
BENCHMARK(BM_VariableLookupById);

void BM_VariableLookupByName(benchmark::State& state)
{
    SchemaScope schema;
    GameObject object(L"lion", L"animals");
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(*object.FloatAtByName("speed"));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VariableLookupByName);

// A host folder for the saved documents, removed when the program ends.
struct BenchFolder
{
    std::filesystem::path path;
    BenchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "menagerie-gobench-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~BenchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

std::wstring TemporaryDocument()
{
    static const BenchFolder folder;
    std::wstring path = L"Z:";
    for (char ch : (folder.path / "objects.xml").string())
    {
        path.push_back(ch == '/' ? L'\\' : static_cast<wchar_t>(ch));
    }
    return path;
}

void SaveAll(GameObjectManager& manager, XMLDocument& document)
{
    for (const auto& [id, object] : manager.GetObjects())
    {
        document.Enter("object" + std::to_string(id));
        for (int map = 0; map < kVariableMapCount; ++map)
        {
            SaveVariablesOfType(static_cast<VariableMap>(map), *object, document);
        }
        document.Leave();
    }
}

void BM_SerialiseObjects(benchmark::State& state)
{
    SchemaScope schema;
    GameObjectManager manager;
    const int count = static_cast<int>(state.range(0));
    const std::int32_t mode = static_cast<std::int32_t>(state.range(1));
    CreatePark(manager, count);
    const std::wstring file = TemporaryDocument();
    for (auto _ : state)
    {
        XMLDocument document;
        document.SetCompress(false);
        document.Open(file, mode);
        SaveAll(manager, document);
        document.Close();
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.SetLabel(mode == XMLDocument::kStream ? "streamed" : "tree");
    manager.Clear();
}
BENCHMARK(BM_SerialiseObjects)
    ->Args({100000, XMLDocument::kStream})
    ->Args({100000, XMLDocument::kCreate})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

void BM_LoadObjects(benchmark::State& state)
{
    SchemaScope schema;
    GameObjectManager manager;
    const int count = static_cast<int>(state.range(0));
    CreatePark(manager, count);
    const std::wstring file = TemporaryDocument();
    {
        XMLDocument document;
        document.SetCompress(false);
        document.Open(file, XMLDocument::kStream);
        SaveAll(manager, document);
        document.Close();
    }
    for (auto _ : state)
    {
        XMLDocument document;
        document.Open(file, XMLDocument::kRead);
        for (const auto& [id, object] : manager.GetObjects())
        {
            document.Enter("object" + std::to_string(id));
            for (int map = 0; map < kVariableMapCount; ++map)
            {
                LoadVariablesOfType(static_cast<VariableMap>(map), *object, document);
            }
            document.Leave();
        }
        document.Close();
    }
    state.SetItemsProcessed(state.iterations() * count);
    manager.Clear();
}
BENCHMARK(BM_LoadObjects)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);
} // namespace
