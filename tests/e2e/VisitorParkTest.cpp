// Visitors in the real program, headless, in the test's own park (written by the visitorpark tool
// into the test's copy of the run folder): the gate lets the campaign's visitors in, they walk off
// along the ways, use the toilet, buy at the kiosk and get rid of what they used up, run from the
// lion and come back to the ways. The program's event log ("EventLog")
// traces what they do; the replay holds every tick, so two runs save the same park at the same AI step, and the saved
// documents hash alike but for the leaves that follow the frames rather than the AI. No "does not exist" line and no
// error line may be written.
#include "DocumentLeaves.h"
#include "EventReplay.h"
#include "ProgramRun.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Game seconds of AI ticks: the first day ends after 10 s and starts the park's campaign, which
// sends a visitor every tenth tick from then on; the visitors have 40 s to walk to the toilet and
// past the lion. The replay gives them kTickSpeed times as fast as the program's timer would. Then
// the ticks stop, and the save follows with nothing left to step.
constexpr float kAISeconds = 50.0f;
constexpr int kTickSpeed = 4;
// The park is entered well before the first tick, so that no tick falls into the load.
constexpr float kParkEntered = 1.0f;
constexpr float kTickedSeconds = kParkEntered + kAISeconds / static_cast<float>(kTickSpeed);
const std::string kSaveName = "visitors";

// The visitors of this park get thirsty, need the toilet and want to be rid of their rubbish
// within seconds rather than hours (a used cup is dropped two seconds after it is empty, when no
// bin is at hand), a visit to the toilet or a drink takes two seconds and the throw one, so that
// a run of 50 s sees it all (the test's own copy of the visitor types; the start checks no digest
// of them).
struct NeedRate
{
    const char* file;
    const char* key;
    const char* rate;
};
const NeedRate kNeedRates[] = {
    {"init/visitor/visitor.ini", "needtoilet", "0.1"},  {"init/visitor/visitor.ini", "needdrink", "0.1"},
    {"init/visitor/visitor.ini", "speedtoilet", "0.5"}, {"init/visitor/visitor.ini", "speeddrink", "0.5"},
    {"init/visitor/visitor.ini", "needeat", "0.1"},     {"init/visitor/visitor.ini", "speedeat", "0.5"},
    {"init/visitor/visitor.ini", "speedgarbage", "1"},  {"init/visitor/adult.ini", "needgarbage", "0.5"},
    {"init/visitor/child.ini", "needgarbage", "0.5"},
};

// Sets the key's value in the data file; false when the file has no such key.
bool SetDataValue(const std::filesystem::path& file, const std::string& key, const std::string& value)
{
    const std::string text = testsupport::ReadFile(file);
    const std::regex line("(^|\\n)" + key + " = [^\\n]*");
    if (!std::regex_search(text, line))
    {
        return false;
    }
    const std::string changed = std::regex_replace(text, line, "$1" + key + " = " + value);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << changed;
    return static_cast<bool>(out.flush());
}

using Leaf = e2e::DocumentLeaf;

// FNV-1a over the state's leaves.
std::uint64_t StateHash(const std::vector<std::string>& state)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const std::string& leaf : state)
    {
        for (const unsigned char ch : leaf)
        {
            hash = (hash ^ ch) * 1099511628211ull;
        }
        hash = (hash ^ 0xFF) * 1099511628211ull;
    }
    return hash;
}

// One run of the program in the park: its own copy of the run folder with the park written into
// it, its home with the replay and the start options.
class ParkRun
{
public:
    bool Prepare(std::string& problem)
    {
        const std::filesystem::path executable = e2e::CopyRunFolderStartingIn(m_root.Path(), "ingame", "visitorpark");
        if (executable.empty())
        {
            problem = "packdef refused the version file";
            return false;
        }
        const std::filesystem::path run = m_root.Path() / "run";
        const std::string make = std::string(MENAGERIE_VISITORPARK_TOOL) + " " + run.string() + " " +
                                 (run / "levels" / "visitorpark.loc").string();
        if (std::system(make.c_str()) != 0)
        {
            problem = "the park could not be written";
            return false;
        }
        for (const NeedRate& rate : kNeedRates)
        {
            if (!SetDataValue(run / rate.file, rate.key, rate.rate))
            {
                problem = std::string(rate.file) + " has no " + rate.key;
                return false;
            }
        }
        const std::filesystem::path documents = Home() / "Documents" / "Menagerie";
        e2e::EventReplay replay;
        replay.QuickSave(kTickedSeconds + 0.5f, kSaveName);
        replay.SetTickSpeed(kTickSpeed);
        replay.SetTicksFrom(kParkEntered);
        replay.Write(documents / "log" / "visitors.rec", kTickedSeconds + 2.5f, kTickedSeconds);
        std::filesystem::create_directories(documents / "Settings");
        std::ofstream(documents / "Settings" / "config.ini") << "replay=visitors.rec\neventlog=events.log\n";
        m_program = std::make_unique<e2e::ProgramRun>(Home(), run);
        m_program->SetExecutable(executable);
        return true;
    }

    e2e::ProgramRun& Program() { return *m_program; }
    std::filesystem::path Home() const { return m_root.Path() / "home"; }
    std::filesystem::path Console() const { return m_program->LogFolder() / "console.log"; }

    // The saved park's document; empty when it was not saved or cannot be unpacked.
    std::string SavedDocument() const { return e2e::ReadSavedDocument(Home(), kSaveName + ".sav"); }

private:
    testsupport::TempFolder m_root;
    std::unique_ptr<e2e::ProgramRun> m_program;
};

std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    {
        ++count;
    }
    return count;
}
// The lines of the text that name a shader as missing.
std::string MissingShaderLines(const std::string& text)
{
    std::string found;
    std::size_t start = 0;
    while (start < text.size())
    {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end;
        const std::string line = text.substr(start, end - start);
        if (line.find("Shader ") != std::string::npos && line.find(" not found") != std::string::npos)
        {
            found += line + "\n";
        }
        start = end + 1;
    }
    return found;
}

// Starts the runs side by side (each takes a core), waits for each to save the park and ends them.
// The wait is generous: on a loaded machine a run steps its crowd of visitors well below the
// replay's pace.
void RunToTheSave(ParkRun* runs, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
    {
        std::string problem;
        ASSERT_TRUE(runs[i].Prepare(problem)) << problem;
        ASSERT_TRUE(runs[i].Program().Start());
    }
    for (std::size_t i = 0; i < count; ++i)
    {
        ParkRun& run = runs[i];
        ASSERT_TRUE(run.Program().WaitFor(
            [&] { return testsupport::FileContains(run.Console(), "\\" + kSaveName + ".sav' succeed."); },
            2 * e2e::kProgramWait + std::chrono::seconds(static_cast<int>(kTickedSeconds))))
            << testsupport::ReadFile(run.Console()) << testsupport::ReadFile(run.Program().StderrFile());
    }
    for (std::size_t i = 0; i < count; ++i)
    {
        runs[i].Program().Signal(SIGTERM);
        const e2e::RunResult result = runs[i].Program().Wait(e2e::kProgramWait);
        EXPECT_TRUE(result.exited) << testsupport::ReadFile(runs[i].Console());
    }
}
} // namespace

TEST(VisitorPark, TwoRunsOfOneReplaySaveTheSameParkWithVisitorsAndWriteNoErrorLine)
{
    ParkRun runs[2];
    RunToTheSave(runs, 2);
    if (HasFatalFailure())
    {
        return;
    }
    std::vector<std::string> states[2];
    for (std::size_t i = 0; i < 2; ++i)
    {
        const std::filesystem::path logs = runs[i].Program().LogFolder();
        EXPECT_EQ(testsupport::ReadFile(logs / "error.log"), "");
        for (const char* file : {"console.log", "debug.log"})
        {
            const std::string text = testsupport::ReadFile(logs / file);
            EXPECT_FALSE(e2e::TextHolds(text, "does not exist")) << file << ":\n" << text;
            // The park is drawn with the shadow map, whose pass finds its shaders.
            EXPECT_EQ(MissingShaderLines(text), "") << file;
        }
        EXPECT_TRUE(e2e::TextHolds(testsupport::ReadFile(logs / "console.log"), "SHADOWMAPPING initialized"));
        const std::string document = runs[i].SavedDocument();
        const std::vector<Leaf> leaves = e2e::ReadDocumentLeaves(document);
        ASSERT_FALSE(leaves.empty()) << "the park was saved and unpacks";
        // The gate let the campaign's visitors in.
        EXPECT_GT(Count(document, "<folder.st>visitor</folder.st>"), 0u);
        states[i] = e2e::StateLeaves(leaves);
    }
    EXPECT_EQ(StateHash(states[0]), StateHash(states[1]))
        << "two runs of one replay and seed save the same park; first difference at "
        << e2e::FirstDifference(states[0], states[1]);
}

// The list entry of an object in the saved document that holds the leaf: the first two nodes of
// its path ("list/entry/"); empty for a leaf above that.
std::string EntryOf(const Leaf& leaf)
{
    const std::size_t first = leaf.path.find('/');
    const std::size_t second = first == std::string::npos ? first : leaf.path.find('/', first + 1);
    return second == std::string::npos ? std::string() : leaf.path.substr(0, second + 1);
}

// The x and y of the translation of every saved object that holds a direct leaf of that value
// (its folder or its name), in the document's order.
std::vector<std::pair<float, float>> PlacesOf(const std::vector<Leaf>& leaves, const std::string& value)
{
    std::vector<std::string> entries;
    for (const Leaf& leaf : leaves)
    {
        const std::string entry = EntryOf(leaf);
        if (!entry.empty() && leaf.value == value && leaf.path.find('/', entry.size()) == std::string::npos)
        {
            entries.push_back(entry);
        }
    }
    std::vector<std::pair<float, float>> places;
    for (const std::string& entry : entries)
    {
        float x = 0.0f;
        float y = 0.0f;
        int found = 0;
        for (const Leaf& leaf : leaves)
        {
            if (leaf.path == entry + "translation/x.f")
            {
                x = std::stof(leaf.value);
                found |= 1;
            }
            else if (leaf.path == entry + "translation/y.f")
            {
                y = std::stof(leaf.value);
                found |= 2;
            }
        }
        if (found == 3)
        {
            places.emplace_back(x, y);
        }
    }
    return places;
}

// The lines of the event log that tell what visitors did ("visitor <id>: <what>"), "<what>" only.
std::vector<std::string> VisitorDeeds(const std::string& eventLog)
{
    const std::regex deed("visitor [0-9]+: ([^\\r\\n]*)");
    std::vector<std::string> deeds;
    for (auto it = std::sregex_iterator(eventLog.begin(), eventLog.end(), deed); it != std::sregex_iterator(); ++it)
    {
        deeds.push_back((*it)[1].str());
    }
    return deeds;
}

std::size_t CountMatching(const std::vector<std::string>& deeds, const std::regex& pattern)
{
    return static_cast<std::size_t>(std::count_if(
        deeds.begin(), deeds.end(), [&](const std::string& deed) { return std::regex_search(deed, pattern); }));
}

// The visitors come in on the gate's spot and walk off along the ways; on the way from the gate
// they use the toilet block (its door leads them in), run from the lion beside the way (it is
// stronger than they are and eats meat; its fence does not matter to them) and come back to the
// ways afterwards; a guest let in at the kiosk's door buys there, uses what it bought outside and
// throws the rest into a bin or drops it as litter. The event log says so.
TEST(VisitorPark, TheVisitorsUseTheParkFleeFromTheLionAndComeBackToTheWays)
{
    ParkRun run;
    RunToTheSave(&run, 1);
    if (HasFatalFailure())
    {
        return;
    }
    const std::vector<Leaf> leaves = e2e::ReadDocumentLeaves(run.SavedDocument());
    const std::vector<std::pair<float, float>> gates = PlacesOf(leaves, "entrance");
    ASSERT_EQ(gates.size(), 1u) << "the park's one gate";
    const std::vector<std::pair<float, float>> visitors = PlacesOf(leaves, "visitor");
    ASSERT_GE(visitors.size(), 5u);
    std::size_t onTheSpot = 0;
    std::size_t wentOff = 0;
    for (const auto& [x, y] : visitors)
    {
        const float distance = std::hypot(x - gates[0].first, y - gates[0].second);
        onTheSpot += distance < 1.0f ? 1 : 0;
        wentOff += distance > 300.0f ? 1 : 0;
    }
    // Only the latest arrivals may still stand where they came in.
    EXPECT_LE(onTheSpot, 2u) << visitors.size() << " visitors";
    EXPECT_GE(wentOff, 1u) << visitors.size() << " visitors";

    const std::string eventLog = testsupport::ReadFile(run.Program().LogFolder() / "events.log");
    const std::vector<std::string> deeds = VisitorDeeds(eventLog);
    std::string all;
    for (const std::string& deed : deeds)
    {
        all += deed + "\n";
    }
    struct Deed
    {
        const char* what;
        const char* pattern;
    };
    const Deed expected[] = {
        {"a toilet used (need 35)", "^need 35 satisfied at building\\\\(door|toiletblock) "},
        {"a flight", "^flees$"},
        {"a return to the ways", "^returns to the ways"},
        {"rubbish thrown or dropped", "^(throws|drops) "},
    };
    for (const Deed& deed : expected)
    {
        EXPECT_GE(CountMatching(deeds, std::regex(deed.pattern)), 1u) << deed.what << "; the visitors did:\n" << all;
    }
}
