// The whole game document of a 50,000-object park (twenty variables each) and a log of 10,000
// messages: Save into a streamed document (goal 0.5 s, no tree built: the memory that saving adds
// is reported), parsing and Load of that document cold (goal 0.6 s; the first round is reported
// apart), and the message log saved and loaded (goal 50 ms).
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "base/utils/XMLDocument.h"
#include "bench/gameobjects/BenchPark.h"
#include "game/services/LoadSaveImpl.h"
#include "game/services/MessageSystem.h"

#include "TempFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
constexpr int kParkObjects = 50000;
constexpr int kMessages = 10000;

// The park's types in a private data folder, the park made (inactive, so that loading does not
// need the game's systems), everything removed at the end.
class DocumentPark
{
public:
    DocumentPark()
    {
        SetLogFolder(folder.ProgramPath() + L"\\");
        ERROR()->consoleEnabled = false;
        folder.Write("init/datatypes.ini", "comfort = long\n");
        folder.Write("init/animals/lion/lion.ini", "comfort = 1\n");
        folder.Write("init/animals/zebra/lion.ini", "comfort = 1\n");
        GameObjectHooks hooks = GameObjectHooks::Get();
        AddDataStoreHooks(hooks);
        GameObjectHooks::Install(hooks);
        DataImpl* store = DATA();
        store->SetProgramFolder(folder.ProgramPath());
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        ready = store->Init();
        benchpark::CreatePark(*GAMEOBJECTMANAGER(), kParkObjects);
        for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetObjects())
        {
            *object->BoolAt(ACTIVE) = false;
        }
        LOADSAVE()->compress = false;
        path = folder.ProgramPath() + L"\\park.sav";
    }
    ~DocumentPark() { DestroySingletons(); }

    testsupport::TempFolder folder;
    benchpark::SchemaScope schema;
    std::wstring path;
    bool ready = false;
};

void SaveStreamedDocument(benchmark::State& state)
{
    DocumentPark park;
    const long before = benchpark::PeakResidentKilobytes();
    for (auto _ : state)
    {
        XMLDocument document;
        if (!document.Open(park.path, XMLDocument::kStream) || !LOADSAVE()->Save(document) || !document.Close())
        {
            state.SkipWithError("the document could not be written");
            break;
        }
    }
    state.counters["objects"] = kParkObjects;
    state.counters["addedPeakMB"] = static_cast<double>(benchpark::PeakResidentKilobytes() - before) / 1024.0;
}
BENCHMARK(SaveStreamedDocument)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void ParseAndLoadDocument(benchmark::State& state)
{
    DocumentPark park;
    XMLDocument written;
    if (!park.ready || !written.Open(park.path, XMLDocument::kStream) || !LOADSAVE()->Save(written) || !written.Close())
    {
        state.SkipWithError("the park could not be prepared");
        return;
    }
    // The first load of the process is the coldest (the heap's pages are fresh too); the tree's
    // memory is fresh in every round, as each document gives it back to the system.
    double firstMs = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        GAMEOBJECTMANAGER()->Clear();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        XMLDocument document;
        if (!document.Open(park.path, XMLDocument::kRead) || !LOADSAVE()->Load(document, L"sav"))
        {
            state.SkipWithError("the park did not load");
            break;
        }
        if (firstMs == 0)
        {
            firstMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        }
    }
    state.counters["firstMs"] = firstMs;
    // Every object, and the master camera the loader makes for a park without one.
    if (GAMEOBJECTMANAGER()->GetObjectCount() < static_cast<std::size_t>(kParkObjects))
    {
        state.SkipWithError("not every object came back");
    }
    state.counters["objects"] = kParkObjects;
}
BENCHMARK(ParseAndLoadDocument)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void MessageLogSavedAndLoaded(benchmark::State& state)
{
    testsupport::TempFolder folder;
    SetLogFolder(folder.ProgramPath() + L"\\");
    ERROR()->consoleEnabled = false;
    MessageSystem* messages = MESSAGESYSTEM();
    for (int i = 0; i < kMessages; ++i)
    {
        messages->AddMessageWithParams(L"animaldied", static_cast<std::uint32_t>(i + 1), true,
                                       std::vector<std::wstring>{L"Leo", std::to_wstring(i)});
    }
    const std::wstring path = folder.ProgramPath() + L"\\messages.sav";
    for (auto _ : state)
    {
        XMLDocument written;
        const bool saved = written.Open(path, XMLDocument::kStream) && messages->Save(written) && written.Close();
        XMLDocument read;
        if (!saved || !read.Open(path, XMLDocument::kRead) || !messages->Load(read) ||
            messages->GetLogCount() != static_cast<std::size_t>(kMessages))
        {
            state.SkipWithError("the log did not come back");
            break;
        }
    }
    state.counters["messages"] = kMessages;
    DestroySingletons();
}
BENCHMARK(MessageLogSavedAndLoaded)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
} // namespace
