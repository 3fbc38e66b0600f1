// Building the billboard set of 64 objects headless (each object drawn into its image, the page
// compressed to DXT3 and written as DDS) and loading the set again from "sprites.def".
#include "ShaderFactoryStandIn.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/graphic/data/GraphicData.h"
#include "base/graphic/shaders/ShaderSystem.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/graphic/system/SpriteRepository.h"
#include "base/guidx/TextureFunctions.h"
#include "base/utils/PathHelpers.h"
#include "bench/support/BenchCast.h"
#include "bench/support/OffscreenRenderer.h"
#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/geometry/NiTriShapeData.h"
#include "engine/main/scene/NiNode.h"
#include "engine/renderer/textures/NiDX9Direct3DTexture.h"
#include "tools/scenegen/ImageFiles.h"
#include "tools/spritegen/SpritePictures.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace
{
// Times the making and the loading of sprite atlases with an offscreen renderer. SpriteWorld is
// set up once through World(): it moves the home folder, writes a model and the icon pictures
// there, registers them and starts the systems. Build() fills a repository from that model for the
// billboard benchmarks, while the two icon benchmarks go through the shared graphic system. Each
// benchmark asks for the world first and skips with the stored reason if it has no renderer,
// because the constructor then stops before the rest of the set-up.
constexpr int kObjects = 64;

// Every object of the benchmark is a billboard with the model "bench\tree" at its own scale.
bool ReadBenchParameters(GameObject& object, bool)
{
    object.AddBool("graphic", true);
    // Has to match the folder and name under which the SpriteWorld constructor registers tree.nif.
    object.AddString("cast", std::string("bench\\tree"));
    const std::wstring& name = object.GetName();
    // Build() names the objects obj0 to obj63, and the number after the three letters picks one of
    // seven scales: obj10 gets 1 + 10 % 7 = 4. The name must have at least three characters; one
    // without a number after them reads as 0 and gets scale 1.
    object.AddFloat("scale", 1.0f + static_cast<float>(std::wcstol(name.c_str() + 3, nullptr, 10) % 7));
    return true;
}

// A tree of two crossed quads, 200 units high.
std::string TreeSceneBytes()
{
    NiNodePtr root = new NiNode;
    root->SetName("tree");
    for (int side = 0; side < 2; ++side)
    {
        // The first quad runs along X and the second along Y, each 100 wide, so they cross on the
        // Z axis.
        const float x = side == 0 ? 50.0f : 0.0f;
        const float y = side == 0 ? 0.0f : 50.0f;
        auto* positions = new NiPoint3[4]{{-x, -y, 0}, {x, y, 0}, {-x, -y, 200}, {x, y, 200}};
        auto* colours =
            new NiColorA[4]{{0.1f, 0.6f, 0.1f, 1}, {0.1f, 0.6f, 0.1f, 1}, {0.2f, 0.8f, 0.2f, 1}, {0.2f, 0.8f, 0.2f, 1}};
        auto* triangles = new std::uint16_t[6]{0, 1, 2, 2, 1, 3};
        root->AttachChild(
            new NiTriShape(new NiTriShapeData(4, positions, nullptr, colours, nullptr, 0, 0, 2, triangles)));
    }
    return bench::BenchCast::SceneFileBytes(root);
}

// The renderer, a private home for the settings folder, the model and the systems, made once.
struct SpriteWorld
{
    SpriteWorld()
    {
        // The reason is kept for the benchmarks to report. On the early return home is still
        // empty, which the destructor checks.
        renderer = bench::CreateOffscreenRenderer(reason);
        if (!renderer)
        {
            return;
        }
        NiRenderer::SetCurrent(renderer);
        char pattern[] = "/tmp/menagerie-sprite-bench-XXXXXX";
        // mkdtemp writes the final name into pattern itself, so this has to be a writable array
        // and not a string literal.
        home = mkdtemp(pattern);
        // The variables change before the base folders are reset and set up, so that those are
        // worked out from the temporary home and not from the user's own.
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
        ResetBaseFolders();
        SetBaseFolderName(L"Menagerie", kBaseFolderCompany);
        SetBaseFolderName(L"Menagerie", kBaseFolderUser);
        SetBaseFolderName(L"Settings", kBaseFolderSettings);
        SetBaseFolderName(L"log", kBaseFolderLog);
        SetBaseFolderName(L"Screenshots", kBaseFolderScreenshots);
        InitBaseFolders(true);
        std::filesystem::create_directories(home / "cast" / "bench");
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before it is registered.
        std::ofstream(home / "cast" / "bench" / "tree.nif", std::ios::binary) << TreeSceneBytes();
        GRAPHICDATA()->AddEntry(bench::BenchCast::ProgramPathOf(home / "cast" / "bench" / "tree.nif"), L"bench",
                                L"tree", L"NIF", 0);
        GameObjectHooks hooks;
        hooks.readDataParameters = &ReadBenchParameters;
        // Has to be in place before Build() adds objects, since their model and scale come from
        // ReadBenchParameters.
        GameObjectHooks::Install(hooks);
        // The status icons of the game, as the build makes them, for the icon atlas.
        for (const SpritePicture& picture : BuildSpritePictures())
        {
            const std::filesystem::path file = home / "cast" / picture.folder / (picture.name + ".png");
            std::filesystem::create_directories(file.parent_path());
            const std::vector<std::uint8_t> bytes = EncodePng(picture.image);
            std::ofstream(file, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            // Widening the names character by character is right for plain ASCII only.
            GRAPHICDATA()->AddEntry(bench::BenchCast::ProgramPathOf(file),
                                    std::wstring(picture.folder.begin(), picture.folder.end()),
                                    std::wstring(picture.name.begin(), picture.name.end()), L"PNG", 0);
        }
        shaders = std::make_unique<ShaderFactoryStandIn>(
            std::vector<std::string>{"Billboard", "BillboardUnlit", "BillboardPick"});
        SHADERSYSTEM()->Initialize({});
        // Called for its effect alone: the graphic system is brought up here, outside the timed
        // loops.
        GRAPHICSYSTEM();
    }
    ~SpriteWorld()
    {
        std::error_code ignored;
        // The error code keeps a failed removal from throwing out of the destructor.
        if (!home.empty())
        {
            std::filesystem::remove_all(home, ignored);
        }
    }
    // A repository holding the billboard set of all objects, rendered and packed.
    std::unique_ptr<SpriteRepository> Build() const
    {
        auto repository = std::make_unique<SpriteRepository>();
        const std::uint16_t set = repository->CreateTextureSet(1, L"Billboard", 128, 1024, 1024);
        for (int i = 0; i < kObjects; ++i)
        {
            repository->AddObject(set, L"obj" + std::to_wstring(i), L"deco");
        }
        // Comes after the loop so that all 64 objects are in the set when it is drawn.
        repository->RenderTextureSet(set);
        return repository;
    }

    const char* reason = "";
    NiDX9RendererPtr renderer;
    std::filesystem::path home;
    std::unique_ptr<ShaderFactoryStandIn> shaders;
};

SpriteWorld& World()
{
    static SpriteWorld world;
    return world;
}

void BuildBillboardSetOf64Objects(benchmark::State& run)
{
    SpriteWorld& world = World();
    if (!world.renderer)
    {
        run.SkipWithError(world.reason);
        return;
    }
    std::size_t sprites = 0;
    for (auto _ : run)
    {
        std::unique_ptr<SpriteRepository> repository = world.Build();
        // The 1 is the value Build() gave to CreateTextureSet, and LoadCache is called with the
        // same one. The repository is destroyed at the end of the pass, inside the measured time.
        repository->SaveCache(1);
        sprites = repository->GetSpriteCount();
    }
    run.counters["sprites"] = static_cast<double>(sprites);
}
// The pass count is fixed at three because a single build is slow. Real time also counts waiting,
// such as for the disk, which CPU time would leave out.
BENCHMARK(BuildBillboardSetOf64Objects)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);

void LoadBillboardSetFromTheCache(benchmark::State& run)
{
    SpriteWorld& world = World();
    if (!world.renderer)
    {
        run.SkipWithError(world.reason);
        return;
    }
    // The building repository is a temporary and gone after this statement, so the loop's
    // repository has to get its sprites from what was saved.
    world.Build()->SaveCache(1);
    SpriteRepository repository;
    bool loaded = false;
    for (auto _ : run)
    {
        // One repository serves all passes, so from the second pass on the call runs on one that
        // has been loaded before. Only the last result is checked below.
        loaded = repository.LoadCache(1, false);
    }
    if (!loaded)
    {
        run.SkipWithError("the cache did not load");
    }
    run.counters["sprites"] = static_cast<double>(repository.GetSpriteCount());
}
BENCHMARK(LoadBillboardSetFromTheCache)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

namespace
{
void LoadOneAtlas(benchmark::State& run)
{
    SpriteWorld& world = World();
    if (!world.renderer)
    {
        run.SkipWithError(world.reason);
        return;
    }
    std::unique_ptr<SpriteRepository> built = world.Build();
    // Copies the path of the first texture; at() throws if the set has none.
    const std::wstring path = built->GetSet(0)->texturePaths.at(0);
    for (auto _ : run)
    {
        // The texture is let go at the end of the pass, so its release is timed along with the
        // load.
        NiDX9Direct3DTexturePtr texture = LoadTextureFromFile(path);
        benchmark::DoNotOptimize(texture.Get());
    }
}
BENCHMARK(LoadOneAtlas)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

namespace
{
// The graphic system's atlases (icons, indication sprites and the light ray) built from their
// pictures, ignoring the cache, and then loaded from the cache they left.
void BuildTheIconAtlasesCold(benchmark::State& run)
{
    SpriteWorld& world = World();
    if (!world.renderer)
    {
        run.SkipWithError(world.reason);
        return;
    }
    GraphicSystemImpl* system = GRAPHICSYSTEM();
    // A new repository drops the sprites an earlier benchmark left in the shared system, so they
    // do not enter the count. It stays in place afterwards.
    system->spriteRepository = std::make_unique<SpriteRepository>();
    for (auto _ : run)
    {
        system->LoadBillboardSprites(L"", {}, true);
    }
    run.counters["sprites"] = static_cast<double>(system->spriteRepository->GetSpriteCount());
}
BENCHMARK(BuildTheIconAtlasesCold)->Unit(benchmark::kMillisecond)->UseRealTime();

void LoadTheIconAtlasesFromTheCache(benchmark::State& run)
{
    SpriteWorld& world = World();
    if (!world.renderer)
    {
        run.SkipWithError(world.reason);
        return;
    }
    GraphicSystemImpl* system = GRAPHICSYSTEM();
    system->spriteRepository = std::make_unique<SpriteRepository>();
    // This untimed build leaves a cache behind, so the benchmark also works when a filter leaves
    // out the cold one.
    system->LoadBillboardSprites(L"", {}, true);
    for (auto _ : run)
    {
        // With false the cache may be used; the true above passes it by.
        system->LoadBillboardSprites(L"", {}, false);
    }
    run.counters["sprites"] = static_cast<double>(system->spriteRepository->GetSpriteCount());
}
BENCHMARK(LoadTheIconAtlasesFromTheCache)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
