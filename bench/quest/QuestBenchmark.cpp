// The quest engine's hot paths: loading a packed quest file of 50 objectives and 150 commands,
// the once-a-second check over 200 quests of 10 objectives, one event dispatched to 1,000
// objective handlers, and a quest-file lookup among 2,000 cached files. The objective and
// command classes do no work of their own, so the figures are the engine's.
#include "base/Application/EventData.h"
#include "base/quest/Command.h"
#include "base/quest/Objective.h"
#include "base/quest/Quest.h"
#include "base/quest/QuestFactory.h"
#include "base/quest/QuestSystem.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "base/utils/XMLDocument.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
// Each benchmark makes a BenchQuests, lets it write files into a private temporary folder, and
// then calls Start, because the quest system is to find those files when it is initialised.
// WriteQuest saves through the same codes that the constructor registers creators for, so
// LoadQuestFile can turn the file back into BenchObjective and BenchCommand objects. The checks
// ahead of the timed loops compare the system's counts with the expected ones, so a failed set-up
// is reported and not timed.
constexpr std::int32_t kObjectiveCode = 424;
constexpr std::int32_t kCommandCode = 110;

std::wstring ProgramPathOf(const std::filesystem::path& path)
{
    // The whole absolute path goes behind the drive, so /tmp/a becomes Z:\tmp\a. Each char is
    // widened by itself without decoding UTF-8, so the path is expected to be plain ASCII.
    std::wstring program = L"Z:";
    for (char ch : path.string())
    {
        program.push_back(ch == '/' ? L'\\' : static_cast<wchar_t>(ch));
    }
    return program;
}

// An objective with a few parameters of the common kinds.
class BenchObjective : public Objective
{
public:
    BenchObjective() : Objective(kObjectiveCode) {}
    // Counts the call and answers false: the counter is raised before the test, so the first call
    // compares 1 with 0, and 64 bits do not wrap within a run.
    bool OnEvent(Objective*) override { return ++events == 0; }
    bool HasValue() override { return false; }
    void DeclareParameters() override
    {
        // Each parameter is tied to a member by its address, so the kind named here must match the
        // member's type.
        AddParameter("objectname", ParamWString, &name);
        AddParameter("objectfolder", ParamWString, &folder);
        AddParameter("amount", ParamLong, &amount);
        AddParameter("factor", ParamFloat, &factor);
    }

    std::wstring name = L"lion";
    std::wstring folder = L"animal";
    std::int32_t amount = 3;
    float factor = 0.5f;
    std::uint64_t events = 0;
};

class BenchCommand : public Command
{
public:
    BenchCommand() : Command(kCommandCode) {}
    bool Execute() override { return true; }
    bool LoadParameters(XMLDocument* document) override
    {
        // The chain stops at the first failure: a null document is never dereferenced, and value
        // is not read when target is missing.
        return document && document->GetString("target", target) && document->GetLong("value", value);
    }
    bool SaveParameters(XMLDocument* document) override
    {
        return document && document->SetString("target", target) && document->SetLong("value", value);
    }

    std::string target = "deposit";
    std::int32_t value = 1000;
};

Objective* CreateBenchObjective()
{
    auto* objective = new BenchObjective();
    // Called on the finished object, since a virtual call made from the Objective constructor
    // would not yet reach the overrides of BenchObjective.
    objective->InitParameters();
    return objective;
}

Command* CreateBenchCommand(XMLDocument* document)
{
    return CreateLoadedCommand<BenchCommand>(document);
}

// A private data folder with its quest folder, the quest system started on it.
class BenchQuests
{
public:
    BenchQuests()
    {
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer that ends
        // with them.
        std::string pattern = (std::filesystem::temp_directory_path() / "menagerie-questbench-XXXXXX").string();
        m_folder = mkdtemp(pattern.data());
        std::filesystem::create_directories(m_folder / "data" / "quest");
        // The log folder lies inside the private folder, so the destructor removes the log with
        // everything else.
        SetLogFolder(ProgramPathOf(m_folder) + L"\\");
        ERROR()->consoleEnabled = false;
        QuestFactory::RegisterObjectiveCreator(kObjectiveCode, &CreateBenchObjective);
        QuestFactory::RegisterCommandCreator(kCommandCode, &CreateBenchCommand);
    }

    ~BenchQuests()
    {
        // The singletons go before the folder they were started on. The error_code overload keeps
        // remove_all from throwing on a file system error, which would end the program from inside
        // a destructor.
        DestroySingletons();
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    void Start() { QUESTSYSTEM()->Initialize({ProgramPathOf(m_folder / "data")}, false); }

    // Writes data/quest/<name>.qst with that many objectives and pre, post and abort commands.
    void WriteQuest(const std::string& name, int objectives, int commandsPerList, bool packed) const
    {
        // Build the quest through the factory, so the file is what the game writes.
        QuestHandle built(new Quest(std::wstring(name.begin(), name.end()), 1));
        for (int i = 0; i < objectives; ++i)
        {
            built->AddObjective(CreateBenchObjective());
        }
        XMLDocument document;
        document.SetCompress(packed);
        const std::filesystem::path path = m_folder / "data" / "quest" / (name + ".qst");
        document.Open(ProgramPathOf(path), XMLDocument::kCreate);
        document.Enter("quest");
        built->Save(&document, true);
        // The entries of a list are named after the part before "command": "precommandlist" gives
        // pre0, pre1 and so on, "abortcommandlist" gives abort0. With commandsPerList 0 the three
        // lists are still written, each with a count of 0.
        for (const char* list : {"precommandlist", "postcommandlist", "abortcommandlist"})
        {
            const std::string prefix = std::string(list).substr(0, std::string(list).find("command"));
            document.Enter(list);
            document.SetULong("count", static_cast<std::uint32_t>(commandsPerList));
            for (int i = 0; i < commandsPerList; ++i)
            {
                document.Enter(prefix + std::to_string(i));
                document.SetString("type", QuestFactory::GetCommandKeyword(kCommandCode));
                BenchCommand command;
                command.Save(&document);
                // Each Enter needs its Leave; without this one the next command would be nested
                // inside the current one.
                document.Leave();
            }
            document.Leave();
        }
        document.Leave();
        document.Close();
    }

    void TouchFiles(int count) const
    {
        for (int i = 0; i < count; ++i)
        {
            // The files are spread evenly over 20 folders: 2,000 files make 100 in each, and
            // quest45 lands in folder5. Creating a folder that exists already is no error.
            const std::filesystem::path sub = m_folder / "data" / "quest" / ("folder" + std::to_string(i % 20));
            std::filesystem::create_directories(sub);
            std::ofstream(sub / ("quest" + std::to_string(i) + ".qst")) << "<quest></quest>\n";
        }
    }

private:
    std::filesystem::path m_folder;
};

void BM_LoadPackedQuestFile(benchmark::State& state)
{
    BenchQuests quests;
    quests.WriteQuest("campaign", 50, 50, true);
    quests.Start();
    QuestSystem* system = QUESTSYSTEM();
    for (auto _ : state)
    {
        const std::int32_t id = system->LoadQuestFile(L"campaign", L"player", false, L"");
        if (id == 0)
        {
            state.SkipWithError("the quest did not load");
            break;
        }
        // The removal is part of the measured time. It brings the system back to the same state,
        // so later rounds do not load into a growing list.
        system->RemoveQuest(id);
    }
}
BENCHMARK(BM_LoadPackedQuestFile)->Unit(benchmark::kMicrosecond);

void BM_UpdateQuests(benchmark::State& state)
{
    BenchQuests quests;
    quests.WriteQuest("daily", 10, 0, true);
    quests.Start();
    QuestSystem* system = QUESTSYSTEM();
    for (int i = 0; i < 200; ++i)
    {
        // Every load names another player, player0 to player199, and the size check below confirms
        // that all 200 quests were kept.
        system->LoadQuestFile(L"daily", L"player" + std::to_wstring(i), false, L"");
    }
    if (system->GetQuests().size() != 200)
    {
        // There is no return here: after SkipWithError the timed loop that follows runs no rounds.
        state.SkipWithError("the quests were not given");
    }
    system->OnQuestCompleted = [](QuestHandle) { return false; };
    system->OnQuestProgress = [](QuestHandle) { return false; };
    const EventData tick{};
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(system->Update(tick));
    }
}
BENCHMARK(BM_UpdateQuests)->Unit(benchmark::kMicrosecond);

void BM_DispatchObjectiveEvent(benchmark::State& state)
{
    BenchQuests quests;
    quests.WriteQuest("watch", 10, 0, false);
    quests.Start();
    QuestSystem* system = QUESTSYSTEM();
    for (int i = 0; i < 100; ++i)
    {
        system->LoadQuestFile(L"watch", L"player" + std::to_wstring(i), false, L"");
    }
    // 100 quests of 10 objectives each make the 1,000 handlers.
    if (system->CountObjectiveHandlers() != 1000)
    {
        state.SkipWithError("the handlers were not registered");
    }
    // This objective serves as the event itself and is not part of a quest, so it adds no handler.
    BenchObjective event;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(system->DispatchObjectiveEvent(&event));
    }
}
BENCHMARK(BM_DispatchObjectiveEvent)->Unit(benchmark::kMicrosecond);

void BM_FindQuestFile(benchmark::State& state)
{
    BenchQuests quests;
    quests.TouchFiles(2000);
    quests.Start();
    QuestSystem* system = QUESTSYSTEM();
    system->FindQuestFile(L"", L"quest0"); // fills the cache
    if (system->GetCachedFileCount() != 2000)
    {
        state.SkipWithError("the files were not cached");
    }
    std::int32_t i = 0;
    for (auto _ : state)
    {
        // The names asked for begin with a capital Q and the files with a small one, so an exact
        // comparison of the strings would not find them.
        benchmark::DoNotOptimize(system->FindQuestFile(L"", L"Quest" + std::to_wstring(i)));
        // 997 shares no factor with 2,000, so the index visits every file once before it repeats:
        // 0, 997, 1994, 991. The lookups thus do not follow the order in which the files were
        // made.
        i = (i + 997) % 2000;
    }
}
BENCHMARK(BM_FindQuestFile)->Unit(benchmark::kMicrosecond);
} // namespace
