// The news list's RebuildEntries, which runs every second while the list is shown, over a log of
// 30 messages, and the quest list's Refresh over 40 objectives of four quests; both on their
// bundled layouts, every row made anew from the row layout read once.
#include "RecordingRenderer.h"
#include "TempFolder.h"

#include "base/quest/Objective.h"
#include "base/quest/Quest.h"
#include "base/quest/QuestHandle.h"
#include "base/quest/QuestSystem.h"
#include "base/utils/Singleton.h"
#include "base/utils/XMLDocument.h"
#include "bench/support/BenchScreen.h"
#include "bench/support/QuietBenchLogs.h"
#include "game/screens/GuiAvatarStatusQuestlist.h"
#include "game/screens/GuiIcons.h"
#include "game/screens/GuiNewsList.h"
#include "game/screens/ScreensHooks.h"
#include "platform/win32/PathResolver.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// These sizes also serve as the check after each benchmark: 30 news entries, and 4 times 10 quest
// entries.
constexpr std::size_t kMessages = 30;
constexpr std::int32_t kQuests = 4;
constexpr std::int32_t kObjectivesPerQuest = 10;

// An objective that carries a text for its row and nothing else: it reacts to no event, has no
// value and declares no parameters.
class BenchObjective : public Objective
{
public:
    explicit BenchObjective(const std::wstring& text) : Objective(424) { SetText(text); }
    bool OnEvent(Objective* /*event*/) override { return false; }
    bool HasValue() override { return false; }
    void DeclareParameters() override {}
};

// The hooks capture nothing and read these two lists on each call. They outlive a fixture, so its
// destructor must clear them; otherwise a second fixture would log 60 messages and fail the size
// check.
std::vector<GuiNewsMessage> g_log;
std::vector<std::int32_t> g_quests;

// Returns the file's bytes as they are; a file that cannot be opened gives an empty string.
std::string BundledTable(const std::string& layer)
{
    std::ifstream in(std::filesystem::path(MENAGERIE_SOURCE_DIR) / "data" / "init" / "menu" / (layer + ".txt.utf8"));
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class Fixture
{
public:
    Fixture()
    {
        benchsupport::QuietBenchLogs(temp.ProgramPath());
        screen.Install({Path(temp.Path() / "menu")}, {Path(temp.Path() / "cast")});
        // Must exist before the first AddTexture, which registers its files with it.
        renderer = std::make_unique<RecordingRenderer>();
        temp.WriteUtf16("menu/iconsize.txt", L"Type|Name|Parent|Texture|UVPosX|UVPosY|UVSizeX|UVSizeY|TextureOffsetX|"
                                             L"TextureOffsetY|TextureScaleX|TextureScaleY\n"
                                             L"Picture|icon||cell|0|0|0.1|0.1|0|0|0.25|0.25\n");
        // The texture named in the row just written, under the layer folder that carries the
        // table's name.
        AddTexture("iconsize", "cell");
        AddTexture("icon/quest", "default");
        for (const char* layer : {"newslist", "newslistentry", "objectivelist", "objectivelistentry"})
        {
            StageLayout(layer);
        }
        // By now the icon table, its texture and the four layouts are all in the temporary folder.
        GuiLoadGameIcons();
        ScreensHooks hooks;
        hooks.getMessageLogSize = [] { return g_log.size(); };
        hooks.readLogMessage = [](std::size_t index, GuiNewsMessage& out)
        {
            // An index past the end returns false and leaves the output message untouched.
            if (index >= g_log.size())
            {
                return false;
            }
            out = g_log[index];
            return true;
        };
        hooks.getUserQuests = [](std::vector<QuestHandle>& out)
        {
            for (std::int32_t id : g_quests)
            {
                QuestHandle quest;
                // An id the quest system does not know is passed over, and the hook still reports
                // success with the quests it found.
                if (QUESTSYSTEM()->FindQuest(id, quest))
                {
                    out.push_back(quest);
                }
            }
            return true;
        };
        ScreensHooks::Install(hooks);
        // Filling the log after the hooks are installed is fine, because they look at the list
        // when called and keep no copy.
        for (std::size_t i = 0; i < kMessages; ++i)
        {
            GuiNewsMessage message;
            // Numbers fall as the index rises: the first message gets 30 and the last gets 1.
            message.number = static_cast<std::int32_t>(kMessages - i);
            message.text = L"A new lion arrived at enclosure " + std::to_wstring(i);
            g_log.push_back(message);
        }
        for (std::int32_t q = 0; q < kQuests; ++q)
        {
            GiveQuest(q);
        }
    }
    // The hooks go first, before the data they read. The singletons are destroyed while the
    // renderer still exists, and the renderer is released after them.
    ~Fixture()
    {
        ScreensHooks::Reset();
        g_log.clear();
        g_quests.clear();
        DestroySingletons();
        renderer.reset();
        gui::SetGuiApplication(nullptr);
    }

    void StageLayout(const std::string& layer)
    {
        const std::string table = BundledTable(layer);
        // Each byte becomes one wide character, which carries ASCII text over unchanged.
        temp.WriteUtf16("menu/" + layer + ".txt", std::wstring(table.begin(), table.end()));
        std::istringstream lines(table);
        std::string line;
        // The first line holds the column titles and is skipped.
        std::getline(lines, line);
        std::set<std::string> textures;
        while (std::getline(lines, line))
        {
            std::istringstream cells(line);
            std::string cell;
            for (int column = 0; column < 4 && std::getline(cells, cell, '|'); ++column)
            {
                // The fourth column holds the texture. A row such as Picture|icon||cell yields
                // cell; rows with an empty or missing fourth column add nothing, and the set lets
                // a repeated name through once.
                if (column == 3 && !cell.empty() && textures.insert(cell).second)
                {
                    AddTexture(layer, cell);
                }
            }
        }
    }
    void AddTexture(const std::string& layer, const std::string& name)
    {
        // The file itself is empty; the size of 64 by 64 is told to the renderer directly.
        renderer->AddFile(Path(temp.Write("cast/menu/" + layer + "/" + name + ".tga", std::string())), 64, 64);
    }
    void GiveQuest(std::int32_t index)
    {
        QuestHandle quest(new Quest(L"quest" + std::to_wstring(index), QUESTSYSTEM()->NextQuestId()));
        XMLDocument definition;
        // The definition lists zero objectives, so the quest starts empty and the loop below
        // supplies all ten.
        definition.OpenText("<quest><objectivelist><count.ul>0</count.ul></objectivelist></quest>\n");
        definition.Enter("quest");
        const std::int32_t id = QUESTSYSTEM()->AddQuest(L"u", quest, false, &definition);
        quest->kind = 13;
        for (std::int32_t o = 0; o < kObjectivesPerQuest; ++o)
        {
            quest->AddObjective(new BenchObjective(L"Keep " + std::to_wstring(o + 1) + L" animals happy"));
        }
        // The id returned by AddQuest is kept, since the quest hook looks the quest up by it.
        g_quests.push_back(id);
    }

    static std::wstring Path(const std::filesystem::path& path) { return win32::ToProgramPath(path.string()); }

    // Declared first and so destroyed last, after the screen and the renderer that were given
    // paths inside this folder.
    testsupport::TempFolder temp;
    benchsupport::BenchScreen screen;
    std::unique_ptr<RecordingRenderer> renderer;
};

void BM_NewsListRebuildEntries30(benchmark::State& state)
{
    // Each benchmark has a fixture of its own, and the list is fetched after it is built. The
    // fixture's end destroys the singletons, so the list pointer must not be kept beyond this
    // function.
    Fixture fixture;
    GuiNewsList* list = GUINEWSLIST();
    if (!list->Init(false))
    {
        state.SkipWithError("the news list did not load");
        return;
    }
    list->Show();
    for (auto _ : state)
    {
        list->RebuildEntries();
        benchmark::DoNotOptimize(list->GetEntries().data());
    }
    // Checked after the timing, so that a list which stayed empty is reported as an error and not
    // as a very fast rebuild.
    if (list->GetEntries().size() != kMessages)
    {
        state.SkipWithError("the news list did not fill");
    }
}
BENCHMARK(BM_NewsListRebuildEntries30)->Unit(benchmark::kMillisecond);

void BM_QuestListRefresh40(benchmark::State& state)
{
    Fixture fixture;
    GuiAvatarStatusQuestlist* list = GUIAVATARSTATUSQUESTLIST();
    if (!list->Init(false))
    {
        state.SkipWithError("the quest list did not load");
        return;
    }
    // Loading and showing happen once before the loop, which leaves the refresh alone to be
    // measured.
    list->Show();
    for (auto _ : state)
    {
        list->Refresh();
        benchmark::DoNotOptimize(list->GetEntries().data());
    }
    // Expects 40 rows, one per objective over all quests, so a quest lost in the hook or a missing
    // objective shows up here.
    if (list->GetEntries().size() != static_cast<std::size_t>(kQuests * kObjectivesPerQuest))
    {
        state.SkipWithError("the quest list did not fill");
    }
}
BENCHMARK(BM_QuestListRefresh40)->Unit(benchmark::kMillisecond);
} // namespace
