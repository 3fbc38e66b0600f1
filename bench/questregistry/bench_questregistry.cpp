// A level load's day events: every one of 50,000 objects that joins the systems sends a day event
// without the day flag, and each reaches the 50 value objectives of the park's quests (the
// game's classes, registered by the game's quest registry). Goal: 50 ms for the whole load.
#include "base/quest/DayChange.h"
#include "base/quest/Objective.h"
#include "base/quest/Quest.h"
#include "base/quest/QuestFactory.h"
#include "base/quest/QuestHandle.h"
#include "base/quest/QuestSystem.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "base/utils/XMLDocument.h"
#include "game/quests/AppQuestSystemInit.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
constexpr int kRegistrations = 50'000;
constexpr int kValueObjectives = 50;
// The value objectives of the game, all registered under the day's type code.
constexpr std::int32_t kValueCodes[] = {425, 437, 438, 439, 440, 441, 442, 443, 444, 445, 446, 447};

std::wstring ProgramPathOf(const std::filesystem::path& path)
{
    std::wstring program = L"Z:";
    for (char ch : path.string())
    {
        program.push_back(ch == '/' ? L'\\' : static_cast<wchar_t>(ch));
    }
    return program;
}

void BM_LevelLoadDayEvents(benchmark::State& state)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "menagerie-registrybench-XXXXXX").string();
    const std::filesystem::path folder = mkdtemp(pattern.data());
    std::filesystem::create_directories(folder / "data" / "quest");
    SetLogFolder(ProgramPathOf(folder) + L"\\");
    ERROR()->consoleEnabled = false;
    QuestSystem* quests = QUESTSYSTEM();
    quests->Initialize({ProgramPathOf(folder / "data")}, false);
    AppQuestSystemInit();
    {
        // The quest as the game writes it, so that loading registers what a park holds.
        QuestHandle built(new Quest(L"park", 1));
        for (int i = 0; i < kValueObjectives; ++i)
        {
            built->AddObjective(QuestFactory::CreateObjectiveByCode(kValueCodes[i % std::size(kValueCodes)]));
        }
        XMLDocument document;
        document.Open(ProgramPathOf(folder / "data" / "quest" / "park.qst"), XMLDocument::kCreate);
        document.Enter("quest");
        built->Save(&document, true);
        document.Leave();
        document.Close();
    }
    quests->LoadQuestFile(L"park", L"player", false, L"");
    if (quests->CountObjectiveHandlers() != kValueObjectives)
    {
        state.SkipWithError("the value objectives were not registered");
    }
    for (auto _ : state)
    {
        for (int i = 0; i < kRegistrations; ++i)
        {
            DayChange event(false);
            benchmark::DoNotOptimize(quests->DispatchObjectiveEvent(&event));
        }
    }
    DestroySingletons();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(BM_LevelLoadDayEvents)->Unit(benchmark::kMillisecond);
} // namespace
