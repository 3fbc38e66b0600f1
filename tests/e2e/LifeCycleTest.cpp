// An animal's life in the real program, headless, on the bundled life-cycle level ("lifecycle",
// started in "ingame"): the pair mates, the lioness gives birth, her cubs grow into lions and
// lionesses, the old lion dies of old age, its body rots into a cadaver and the hungry lion eats.
// The replay gives every tick sped up and saves the park at a fixed AI step; the player's message
// log and the animals are read from the saved document. Two runs of one replay save the same park
// (but for the leaves that follow the frames); no "does not exist" line and no error line.
//
// The "Debug" start option is not set: headless it asks for the display device in a dialog nobody
// answers and the program ends ("Could not create the renderer!"). The debug log is read as it is.
#include "DocumentLeaves.h"
#include "EventReplay.h"
#include "ProgramRun.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace lifecyclerun
{
// AI seconds of ticks (50 ticks a second, a game day in 10 s): in process the whole life cycle
// takes about 1,200 ticks; 40 s give it room. The replay gives them four times as fast.
constexpr float kLifeCycleAISeconds = 40.0f;
constexpr int kLifeCycleTickSpeed = 4;
// The park is entered well before the first tick, so that no tick falls into the load.
constexpr float kLifeCycleEntered = 1.0f;
constexpr float kLifeCycleTicked = kLifeCycleEntered + kLifeCycleAISeconds / static_cast<float>(kLifeCycleTickSpeed);
const std::string kLifeCycleSave = "lifecycle";
const std::string kLifeCycleHungryLion = "4";

using Leaf = e2e::DocumentLeaf;

// A wide text as the document may hold it: plain, or as UTF-16LE hexadecimal digits.
bool DocumentHoldsLabel(const std::string& document, const std::string& label)
{
    if (document.find(">" + label + "<") != std::string::npos)
    {
        return true;
    }
    for (const char* digits : {"%02x00", "%02X00"})
    {
        std::string hex;
        for (const unsigned char ch : label)
        {
            char pair[5] = {};
            std::snprintf(pair, sizeof(pair), digits, ch);
            hex += pair;
        }
        if (document.find(hex) != std::string::npos)
        {
            return true;
        }
    }
    return false;
}

// The values of the leaves whose path ends in the tail, for the objects of the element whose
// direct leaf names the folder and whose name leaf is the name.
std::vector<std::string> ValuesOfAnimals(const std::vector<Leaf>& leaves, const std::string& name,
                                         const std::string& tail)
{
    std::set<std::size_t> elements;
    std::set<std::size_t> named;
    for (const Leaf& leaf : leaves)
    {
        if (leaf.path.ends_with("folder.st") && leaf.value == "animal\\lifecycle")
        {
            elements.insert(leaf.element);
        }
        if (leaf.path.ends_with("/name.st") && leaf.value == name)
        {
            named.insert(leaf.element);
        }
    }
    std::vector<std::string> values;
    for (const Leaf& leaf : leaves)
    {
        if (elements.count(leaf.element) != 0 && named.count(leaf.element) != 0 && leaf.path.ends_with(tail))
        {
            values.push_back(leaf.value);
        }
    }
    return values;
}

// The values of the leaves whose path ends in the tail, of the object with that id.
std::vector<std::string> ValuesOfObject(const std::vector<Leaf>& leaves, const std::string& id, const std::string& tail)
{
    std::set<std::size_t> elements;
    for (const Leaf& leaf : leaves)
    {
        if (leaf.path.ends_with("/id.ul") && leaf.value == id)
        {
            elements.insert(leaf.element);
        }
    }
    std::vector<std::string> values;
    for (const Leaf& leaf : leaves)
    {
        if (elements.count(leaf.element) != 0 && leaf.path.ends_with(tail))
        {
            values.push_back(leaf.value);
        }
    }
    return values;
}

class LifeCycleRun
{
public:
    bool Prepare(std::string& problem)
    {
        const std::filesystem::path executable = e2e::CopyRunFolderStartingIn(m_root.Path(), "ingame", "lifecycle");
        if (executable.empty())
        {
            problem = "packdef refused the version file";
            return false;
        }
        if (!std::filesystem::exists(m_root.Path() / "run" / "levels" / "lifecycle.loc"))
        {
            problem = "the run folder holds no levels/lifecycle.loc";
            return false;
        }
        const std::filesystem::path documents = Home() / "Documents" / "Menagerie";
        e2e::EventReplay replay;
        replay.QuickSave(kLifeCycleTicked + 0.5f, kLifeCycleSave);
        replay.SetTickSpeed(kLifeCycleTickSpeed);
        replay.SetTicksFrom(kLifeCycleEntered);
        replay.Write(documents / "log" / "lifecycle.rec", kLifeCycleTicked + 2.5f, kLifeCycleTicked);
        std::filesystem::create_directories(documents / "Settings");
        std::ofstream(documents / "Settings" / "config.ini") << "replay=lifecycle.rec\n";
        m_program = std::make_unique<e2e::ProgramRun>(Home(), m_root.Path() / "run");
        m_program->SetExecutable(executable);
        return true;
    }

    e2e::ProgramRun& Program() { return *m_program; }
    std::filesystem::path Home() const { return m_root.Path() / "home"; }
    std::filesystem::path Console() const { return m_program->LogFolder() / "console.log"; }
    std::string SavedDocument() const { return e2e::ReadSavedDocument(Home(), kLifeCycleSave + ".sav"); }

private:
    testsupport::TempFolder m_root;
    std::unique_ptr<e2e::ProgramRun> m_program;
};

TEST(LifeCycle, TwoRunsOfTheLevelBreedGrowDieAndEatAlikeAndWriteNoErrorLine)
{
    LifeCycleRun runs[2];
    for (LifeCycleRun& run : runs)
    {
        std::string problem;
        ASSERT_TRUE(run.Prepare(problem)) << problem;
        ASSERT_TRUE(run.Program().Start());
    }
    for (LifeCycleRun& run : runs)
    {
        ASSERT_TRUE(run.Program().WaitFor(
            [&] { return testsupport::FileContains(run.Console(), "\\" + kLifeCycleSave + ".sav' succeed."); },
            e2e::kProgramWait + std::chrono::seconds(static_cast<int>(kLifeCycleTicked))))
            << testsupport::ReadFile(run.Console()) << testsupport::ReadFile(run.Program().StderrFile());
    }
    for (LifeCycleRun& run : runs)
    {
        run.Program().Signal(SIGTERM);
        EXPECT_TRUE(run.Program().Wait(e2e::kProgramWait).exited) << testsupport::ReadFile(run.Console());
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
        }
        const std::string document = runs[i].SavedDocument();
        const std::vector<Leaf> leaves = e2e::ReadDocumentLeaves(document);
        ASSERT_FALSE(leaves.empty()) << "the park was saved and unpacks";
        // The player was told of each stage.
        for (const char* label : {"pregnant", "offspring", "pubescent", "dieofsenility"})
        {
            EXPECT_TRUE(DocumentHoldsLabel(document, label)) << "run " << i << ": no message " << label;
        }
        // Every cub grew into a lion or a lioness; the old lion is gone and the young joined the
        // other three.
        EXPECT_TRUE(ValuesOfAnimals(leaves, "lion_cub", "/name.st").empty()) << "run " << i;
        EXPECT_GE(ValuesOfAnimals(leaves, "lion", "/name.st").size() +
                      ValuesOfAnimals(leaves, "lioness", "/name.st").size(),
                  4u)
            << "run " << i;
        // The hungry lion (the level's fourth object) started with its meat satisfaction at 0.05
        // and has no living prey (every other animal is a lion): only the old lion's body or
        // cadaver can have fed it.
        const std::vector<std::string> meat = ValuesOfObject(leaves, kLifeCycleHungryLion, "/satflesh.f");
        ASSERT_EQ(meat.size(), 1u) << "run " << i;
        EXPECT_GT(std::stof(meat.front()), 0.3f) << "run " << i;
        states[i] = e2e::StateLeaves(leaves);
    }
    EXPECT_EQ(states[0], states[1]) << "two runs of one replay save the same park; first difference at "
                                    << e2e::FirstDifference(states[0], states[1]);
}
} // namespace lifecyclerun
