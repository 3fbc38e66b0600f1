// Scene graphic objects: DeformToSlopes on a segment of 1,000 vertices (the ends moving and
// leaning, u stretched), and loading one graphic object of every generated scene file.
#include "base/Application/EncryptionImpl.h"
#include "base/Application/LanguageImpl.h"
#include "base/graphic/data/GraphicData.h"
#include "base/graphic/objects/GraphicObjectNIF.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "bench/support/BenchCast.h"
#include "engine/libraries/EngineLibraries.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/geometry/NiTriShapeData.h"
#include "platform/win32/TextEncoding.h"
#include "tools/scenegen/SceneSet.h"
#include "tools/scenegen/SceneWriter.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// Times GraphicObjectNIF against a temporary cast folder that is made once per process. Both
// benchmarks call TheCast, whose first call writes the scene files and their label table to disk
// and then starts the singletons on them. The ribbon built by SegmentBytes takes the same road as
// the generated scenes: it is serialised, written as a file and loaded back by folder and label.
// The engine libraries have to be up before the first node is built, and they go down after the
// singletons at exit.
constexpr std::uint16_t kSegmentVertices = 1000;

// The path keeps its forward slashes and gains a drive letter, so /tmp/a becomes Z:/tmp/a. The
// string goes to program code that expects Windows paths, while the std::filesystem calls here use
// the plain path.
std::wstring ProgramPathOf(const std::filesystem::path& path)
{
    return L"Z:" + win32::Utf8ToWide(path.string());
}

// A ribbon of 500 vertex pairs across its width, half at the back end (x = -1), half at the front
// (x = +1), at rising heights; u follows x.
std::string SegmentBytes()
{
    // The three arrays are handed as raw pointers to NiTriShapeData below and are not deleted
    // here.
    auto* positions = new NiPoint3[kSegmentVertices];
    auto* uvs = new TexCoord[kSegmentVertices];
    for (std::uint16_t i = 0; i < kSegmentVertices; ++i)
    {
        // Even vertices lie at the back end and odd ones at the front. Vertex 47 gets x = 1, y =
        // 11 % 10 * 0.1 - 0.5 = -0.4 and z = 0.01, so its texture coordinate is (0.5, -0.39).
        const float x = i % 2 == 0 ? -1.0f : 1.0f;
        const float y = static_cast<float>(i / 4 % 10) * 0.1f - 0.5f;
        const float z = static_cast<float>(i / 40) * 0.01f;
        positions[i] = NiPoint3(x, y, z);
        uvs[i] = TexCoord(x * 0.5f, y + z);
    }
    // Each triangle after the first adds one vertex, so 1,000 vertices give 998 triangles. The
    // strip is written out as a list: triangle 0 is 0, 1, 2 and triangle 1 is 1, 2, 3.
    const std::uint16_t triangles = kSegmentVertices - 2;
    auto* indices = new std::uint16_t[triangles * 3];
    for (std::uint16_t t = 0; t < triangles; ++t)
    {
        indices[t * 3] = t;
        indices[t * 3 + 1] = static_cast<std::uint16_t>(t + 1);
        indices[t * 3 + 2] = static_cast<std::uint16_t>(t + 2);
    }
    NiNodePtr top = new NiNode;
    top->SetName("segment");
    auto* shape = new NiTriShape(
        new NiTriShapeData(kSegmentVertices, positions, nullptr, nullptr, uvs, 1, 0, triangles, indices));
    shape->SetName("ribbon");
    top->AttachChild(shape);
    return bench::BenchCast::SceneFileBytes(top);
}

// The generated scenes and the segment in a cast folder, labelled; made once, removed at exit.
class Cast
{
public:
    Cast()
    {
        // The process id keeps two runs at the same time apart, since the destructor deletes the
        // whole folder.
        m_root = std::filesystem::temp_directory_path() / ("bench_graphic_object_nif_" + std::to_string(getpid()));
        std::filesystem::create_directories(m_root / "text");
        std::filesystem::create_directories(m_root / "cast" / "bench");
        RegisterEngineLibraries();
        LibraryLifecycleRegistry::RunInits();

        // The byte order mark stands in a literal of its own because a hex escape takes every hex
        // digit that follows, and the f of "folder" would become part of it.
        std::wstring table = L"\xfeff"
                             L"folder\tlabel\ttextual\n";
        SceneWriteReport report;
        std::string error;
        for (const GeneratedScene& scene : BuildSceneSet())
        {
            WriteScene(scene, m_root / "cast", report, error);
            const std::wstring folder = win32::Utf8ToWide(scene.m_kFolder);
            const std::wstring name = win32::Utf8ToWide(scene.m_kName);
            m_scenes.emplace_back(folder, name);
            table += folder + L"\t" + name + L"\tx\n";
        }
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the graphic data is started.
        std::ofstream(m_root / "cast" / "bench" / "segment.nif", std::ios::binary) << SegmentBytes();
        table += L"bench\tsegment\tx\n";
        const std::vector<std::uint8_t> bytes = win32::WideToUtf16Le(table);
        std::ofstream(m_root / "text" / "en.txt", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

        SetLogFolder(ProgramPathOf(m_root / "log") + L"\\");
        ERROR()->consoleEnabled = false;
        ENCRYPTION()->Initialize({}, false, L"");
        LANGUAGE()->SetLanguage(L"en", {ProgramPathOf(m_root / "text")}, false);
        GRAPHICDATA()->AddCastFolder(ProgramPathOf(m_root / "cast"));
        GRAPHICDATA()->Initialize(false);
    }
    ~Cast()
    {
        // The singletons go while the engine libraries are still up. The folder is removed with an
        // error code, so that a failure cannot throw out of the destructor.
        DestroySingletons();
        LibraryLifecycleRegistry::RunShutdowns();
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    const std::vector<std::pair<std::wstring, std::wstring>>& Scenes() const { return m_scenes; }

private:
    std::filesystem::path m_root;
    std::vector<std::pair<std::wstring, std::wstring>> m_scenes;
};

Cast& TheCast()
{
    static Cast cast;
    return cast;
}

void BM_DeformToSlopes1000Vertices(benchmark::State& state)
{
    TheCast();
    NiPointer<GraphicObjectNIF> segment = new GraphicObjectNIF(L"bench", L"segment");
    segment->objectFlags |= GraphicObject::kObjectSlopeDeformation;
    if (!segment->Load(L""))
    {
        state.SkipWithError("the segment did not load");
        return;
    }
    segment->halfExtents = NiPoint3(5.0f, 0.5f, 0.5f);
    segment->slopeAngles = {0.2f, -0.1f, 0.05f, 0.1f};
    float height = 0.0f;
    for (auto _ : state)
    {
        segment->DeformToSlopes(2.0f + height, 3.0f - height);
        // The height changes after each call, so no call gets the arguments of the one before.
        // They drift from (2, 3) to about (3, 2) and then start again.
        height = height < 1.0f ? height + 0.01f : 0.0f;
        benchmark::DoNotOptimize(segment->geometries[0]->GetModelData()->GetVertices());
    }
    state.counters["vertices"] = kSegmentVertices;
    // 1 when the back end really moved out to the half extent (the pass did its work).
    const NiPoint3& first = segment->geometries[0]->GetModelData()->GetVertices()[0];
    // Vertex 0 starts at x = -1 and the half extent is 5, so a value below -4 is out of reach
    // unless the deformation moved it.
    state.counters["deformed"] = first.x < -4.0f ? 1.0 : 0.0;
}
BENCHMARK(BM_DeformToSlopes1000Vertices)->Unit(benchmark::kMicrosecond);

void BM_LoadEveryGeneratedScene(benchmark::State& state)
{
    Cast& cast = TheCast();
    std::size_t loaded = 0;
    for (auto _ : state)
    {
        std::vector<NiPointer<GraphicObjectNIF>> objects;
        // Reset in each iteration, so that the counter gives the scenes of one pass and not a sum
        // over all of them. A scene that fails to load lowers the count but does not stop the run.
        loaded = 0;
        for (const auto& [folder, name] : cast.Scenes())
        {
            NiPointer<GraphicObjectNIF> object = new GraphicObjectNIF(folder, name);
            loaded += object->Load(L"") ? 1 : 0;
            objects.push_back(object);
        }
        // The objects live until the pass is over and are released with the clock stopped, which
        // keeps their destruction out of the loading time.
        state.PauseTiming();
        objects.clear();
        state.ResumeTiming();
    }
    state.counters["scenes"] = static_cast<double>(loaded);
}
BENCHMARK(BM_LoadEveryGeneratedScene)->Unit(benchmark::kMillisecond);
} // namespace
