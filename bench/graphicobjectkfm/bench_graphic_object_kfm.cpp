// Actor graphics over the generated meerkat (two bone levels, three sequences): one frame of
// 300 walking actors with two bent bones each, timed against the engine's own share of that
// frame (the actor managers' update and the flagged tree update) on 300 other actors of the
// same files, and loading 300 actor graphics from five actor files. The game's animation-code
// table gives its walking kinds the foot-down keys, as in the game.
#include "base/Application/EncryptionImpl.h"
#include "base/Application/LanguageImpl.h"
#include "base/graphic/data/GraphicData.h"
#include "base/graphic/objects/GraphicHooks.h"
#include "base/graphic/objects/GraphicObjectKFM.h"
#include "base/GameObject/AnimCodes.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "engine/libraries/EngineLibraries.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "platform/win32/TextEncoding.h"
#include "tools/scenegen/MeerkatActor.h"
#include "tools/scenegen/SceneWriter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int kActorFiles = 5;
constexpr int kActors = 300;
constexpr float kFrame = 1.0f / 30.0f;

std::wstring ProgramPathOf(const std::filesystem::path& path)
{
    return L"Z:" + win32::Utf8ToWide(path.string());
}

std::wstring FolderOf(int file)
{
    return L"herd" + std::to_wstring(file) + L"\\animal";
}

// Five copies of the meerkat's files in their own folders, the language table and the engine,
// made once and removed at exit.
class Cast
{
public:
    Cast()
    {
        m_root = std::filesystem::temp_directory_path() / ("bench_graphic_object_kfm_" + std::to_string(getpid()));
        std::filesystem::create_directories(m_root / "text");
        SetLogFolder(ProgramPathOf(m_root / "log") + L"\\");
        ERROR()->consoleEnabled = false;
        RegisterEngineLibraries();
        LibraryLifecycleRegistry::RunInits();

        std::wstring table = L"\xfeff"
                             L"folder\tlabel\ttextual\n";
        SceneWriteReport report;
        for (int file = 0; file < kActorFiles; ++file)
        {
            WriteMeerkatActorFiles(m_root / "cast" / ("herd" + std::to_string(file)), report);
            for (const wchar_t* label : {L"meerkat", L"meerkat_fur", L"meerkat_motion"})
            {
                table += FolderOf(file) + L"\t" + label + L"\tx\n";
            }
        }
        const std::vector<std::uint8_t> bytes = win32::WideToUtf16Le(table);
        std::ofstream(m_root / "text" / "en.txt", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

        ENCRYPTION()->Initialize({}, false, L"");
        LANGUAGE()->SetLanguage(L"en", {ProgramPathOf(m_root / "text")}, false);
        GRAPHICDATA()->AddCastFolder(ProgramPathOf(m_root / "cast"));
        GRAPHICDATA()->Initialize(false);
        // The game's animation-code table: its walking kinds get the foot-down keys.
        AnimCodes::InitializeTables();
    }
    ~Cast()
    {
        AnimCodes::ReleaseTables();
        DestroySingletons();
        LibraryLifecycleRegistry::RunShutdowns();
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

private:
    std::filesystem::path m_root;
};

Cast& TheCast()
{
    static Cast cast;
    return cast;
}

std::vector<NiPointer<GraphicObjectKFM>> LoadActors(int count)
{
    std::vector<NiPointer<GraphicObjectKFM>> actors;
    actors.reserve(static_cast<std::size_t>(count));
    for (int index = 0; index < count; ++index)
    {
        NiPointer<GraphicObjectKFM> actor = new GraphicObjectKFM(FolderOf(index % kActorFiles), L"meerkat");
        actor->Load(L"");
        actors.push_back(actor);
    }
    return actors;
}

// Walking actors, each a little further into its walk, with the body and neck bent.
std::vector<NiPointer<GraphicObjectKFM>> WalkingActors()
{
    std::vector<NiPointer<GraphicObjectKFM>> actors = LoadActors(kActors);
    for (std::size_t index = 0; index < actors.size(); ++index)
    {
        GraphicObjectKFM& actor = *actors[index];
        actor.RequestSequence(MeerkatWalk, false);
        actor.bendBonesA = {"body", "neck"};
        actor.bendAnglesA = NiPoint3(0.0f, 0.1f, 0.3f);
        actor.bendBonesB = {"neck"};
        actor.bendAnglesB = NiPoint3(0.05f, 0.0f, 0.0f);
        actor.translation = NiPoint3(static_cast<float>(index), 0.0f, 0.0f);
        actor.Update(0.01f * static_cast<float>(index % 17), nullptr, false);
    }
    return actors;
}

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_Update300ActorsWithBendsBeyondTheEngine(benchmark::State& state)
{
    TheCast();
    std::vector<NiPointer<GraphicObjectKFM>> measured = WalkingActors();
    std::vector<NiPointer<GraphicObjectKFM>> engineOnly = WalkingActors();
    std::vector<double> full;
    std::vector<double> engine;
    float time = 1.0f;
    for (auto _ : state)
    {
        time += kFrame;
        const float scaled = time;
        auto start = std::chrono::steady_clock::now();
        for (const auto& actor : measured)
        {
            actor->Update(time, nullptr, false);
        }
        const double fullSeconds = Seconds(start);
        start = std::chrono::steady_clock::now();
        for (const auto& actor : engineOnly)
        {
            actor->GetActorManager()->UpdateAtTime(scaled);
            actor->root->UpdateTreeFlagged(scaled);
        }
        const double engineSeconds = Seconds(start);
        full.push_back(fullSeconds);
        engine.push_back(engineSeconds);
        state.SetIterationTime(fullSeconds);
    }
    const auto median = [](std::vector<double> values)
    {
        std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
        return values[values.size() / 2];
    };
    const double fullMedian = median(full);
    const double engineMedian = median(engine);
    state.counters["full_us_per_actor"] = fullMedian * 1e6 / kActors;
    state.counters["engine_us_per_actor"] = engineMedian * 1e6 / kActors;
    state.counters["beyond_us_per_actor"] = (fullMedian - engineMedian) * 1e6 / kActors;
}
BENCHMARK(BM_Update300ActorsWithBendsBeyondTheEngine)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_Load300ActorsOf5Files(benchmark::State& state)
{
    TheCast();
    // The files themselves load once, as the game's graphic data keeps them while used.
    std::vector<NiPointer<GraphicObjectKFM>> holders = LoadActors(kActorFiles);
    std::size_t loaded = 0;
    for (auto _ : state)
    {
        std::vector<NiPointer<GraphicObjectKFM>> actors = LoadActors(kActors);
        loaded = 0;
        for (const auto& actor : actors)
        {
            loaded += actor->IsLoaded() ? 1 : 0;
        }
        state.PauseTiming();
        actors.clear();
        state.ResumeTiming();
    }
    state.counters["loaded"] = static_cast<double>(loaded);
}
BENCHMARK(BM_Load300ActorsOf5Files)->Unit(benchmark::kMillisecond);
} // namespace
