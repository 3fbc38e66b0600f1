// Any bytes as a quest file: LoadQuestFile must log and refuse what it cannot use, and whatever
// it gives must check, take an event, save and leave again without leaving a quest, a handler,
// an objective or a command behind. Every class the game has is registered as the game registers
// it; the test classes stand for the rest: one objective with a parameter of every value type
// and one command that gives and removes quests.
#include "TestQuestClasses.h"

#include "base/Application/EventData.h"
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/NeedCodes.h"
#include "base/quest/Quest.h"
#include "base/quest/QuestSystem.h"
#include "base/utils/XMLDocument.h"
#include "game/quests/AppQuestSystemInit.h"
#include "platform/win32/PathResolver.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

void QuietFuzzLogs();

namespace
{
std::filesystem::path g_folder;

void RemoveFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(g_folder, ignored);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietFuzzLogs();
    g_folder = std::filesystem::temp_directory_path() / ("menagerie-questfuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(g_folder / "data" / "quest");
    std::atexit(RemoveFolder);
    // The need objectives read the need tables' keys.
    AnimCodes::InitializeTables();
    NeedCodes::InitializeTables();
    QuestSystem* quests = QUESTSYSTEM();
    quests->Initialize({win32::ToProgramPath((g_folder / "data").string())}, false);
    // Every class the game registers; the test classes take the codes the game has no class for.
    AppQuestSystemInit();
    RegisterTestCreators();
    quests->OnQuestCompleted = [](QuestHandle) { return true; };
    quests->OnQuestAborted = [](QuestHandle) { return true; };
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path file = g_folder / "data" / "quest" / "fuzz.qst";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    QuestSystem* quests = QUESTSYSTEM();
    const std::int32_t id = quests->LoadQuestFile(L"fuzz", L"u", true, L"");
    if (id != 0)
    {
        TestObjective event;
        quests->DispatchObjectiveEvent(&event);
        QuestHandle quest;
        if (quests->FindQuest(id, quest))
        {
            XMLDocument document;
            if (document.Open(win32::ToProgramPath((g_folder / "saved.qst").string()), XMLDocument::kCreate))
            {
                document.Enter("quest");
                quest->Save(&document, false);
                document.Leave();
                document.Close();
            }
        }
        quest.Release();
        quests->Update(EventData{});
    }
    std::vector<std::int32_t> given;
    for (const auto& entry : quests->GetQuests())
    {
        given.push_back(entry.first);
    }
    for (const std::int32_t active : given)
    {
        quests->RemoveQuest(active);
    }
    if (!quests->GetQuests().empty() || quests->CountObjectiveHandlers() != 0 || TestObjective::alive != 0 ||
        TestCommand::alive != 0)
    {
        std::abort(); // something outlived its quest
    }
    TestCommand::executed.clear();
    return 0;
}
