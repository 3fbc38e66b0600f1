// Saving a data object must never lose it: a kill at any step of the save leaves a whole file,
// and the leftovers of an older, unsafe save are taken back at the next start.
#include "DataStoreFixture.h"
#include "SafeWriteCalls.h"

#include "base/data/DataImpl.h"

#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using DataSaveTest = DataStoreFixture;

const std::string kOldLion = "speed=2\nlegs=4\n";
// The same parameters as the store writes them.
const std::string kNewLion = "legs = 4\r\nspeed = 2\r\n";

// The speed a store reads for the lion; "-1" when it has no lion.
std::string LionSpeed(DataImpl* store)
{
    if (!store->SelectObject(L"animal", L"lion") || !store->SelectObjectParameters(L"animal", L"lion"))
    {
        return "-1";
    }
    const auto& parameters = *store->GetSelectedParameters();
    const auto speed = parameters.find("speed");
    return speed == parameters.end() || speed->second.empty() ? "" : speed->second[0];
}

bool SaveLion(DataImpl* store)
{
    return store->SaveObjectFile(L"lion", L"init", L"animal");
}
} // namespace

TEST_F(DataSaveTest, AKillAtEachStepOfASaveLeavesTheObjectWhole)
{
    WriteData("datatypes.ini", "speed=float\nlegs=long\n");
    WriteData("animal/lion.ini", kOldLion);
    const std::filesystem::path lion = folder.Path() / "init/animal/lion.ini";

    // A save that runs through: the new text and the folder reach the disk before it answers.
    int steps = 0;
    {
        DataImpl* store = StartStore();
        testsupport::SafeWriteCalls calls;
        ASSERT_TRUE(SaveLion(store));
        EXPECT_EQ(calls.CheckSyncedSave(lion.string()), "");
        EXPECT_EQ(calls.Count("link"), 1) << "the backup is a link to the old file";
        steps = static_cast<int>(calls.Log().size());
        EXPECT_EQ(folder.Read("init/animal/lion.ini"), kNewLion);
        EXPECT_EQ(folder.Read("init/animal/lion.ini.bak"), kOldLion);
    }
    ASSERT_GE(steps, 8);

    for (int step = 1; step <= steps; ++step)
    {
        SCOPED_TRACE(testing::Message() << "killed at step " << step);
        std::filesystem::remove_all(folder.Path() / "init/animal");
        WriteData("animal/lion.ini", kOldLion);
        WriteData("animal/lion.ini.bak", "speed=1\n");
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            DataImpl* store = StartStore();
            testsupport::SafeWriteCalls calls;
            calls.KillAt(step);
            SaveLion(store);
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the save must die at its step";

        // At every instant there is a whole lion: the old one until the rename, the new one after.
        const std::string left = folder.Read("init/animal/lion.ini");
        EXPECT_TRUE(left == kOldLion || left == kNewLion) << left;
        // The backup is the one before or the lion just replaced, never a cut file.
        const std::string backup = folder.Read("init/animal/lion.ini.bak");
        EXPECT_TRUE(backup == "speed=1\n" || backup == kOldLion) << backup;
        ClearLogs();
        DataImpl* store = StartStore();
        EXPECT_EQ(LionSpeed(store), "2");
        EXPECT_TRUE(ErrorLines().empty()) << "nothing to take back";
    }
}

TEST_F(DataSaveTest, TheLeftoversOfAnInterruptedOlderSaveAreTakenBack)
{
    struct Case
    {
        const char* name;
        const char* newCopy; // "x.ini.new"; null: none
        const char* backup;  // "x.ini.bak"; null: none
        const char* speed;   // what the next start reads; "-1": no lion
        const wchar_t* logged;
        bool newCopyStays;
    };
    // The older save renamed the old file to ".bak" before it renamed the complete ".new" into
    // place; a kill between the two left both. A ".new" alone may have been cut while written.
    const Case cases[] = {
        {"both leftovers", "speed=9\n", "speed=2\n", "9", L"was missing; taken back from", false},
        {"backup only", nullptr, "speed=2\n", "2", L"was missing; taken back from", false},
        {"cut new copy only", "spee", nullptr, "-1", L"may be cut short and is left for a check by hand", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder.Path() / "init");
        WriteData("datatypes.ini", "speed=float\n");
        WriteData("animal/tiger.ini", "speed=5\n");
        if (c.newCopy)
        {
            WriteData("animal/Lion.ini.new", c.newCopy);
        }
        if (c.backup)
        {
            WriteData("animal/Lion.ini.bak", c.backup);
        }
        ClearLogs();
        DataImpl* store = StartStore();
        EXPECT_EQ(LionSpeed(store), c.speed);
        ASSERT_EQ(ErrorLines().size(), 1u);
        EXPECT_NE(ErrorLines()[0].find(c.logged), std::wstring::npos) << ErrorLines()[0];
        EXPECT_NE(ErrorLines()[0].find(L"Lion.ini"), std::wstring::npos) << "the line names the file";
        EXPECT_EQ(std::filesystem::exists(folder.Path() / "init/animal/Lion.ini.new"), c.newCopyStays);
        if (c.backup)
        {
            EXPECT_EQ(folder.Read("init/animal/Lion.ini.bak"), c.backup) << "the backup stays the backup";
        }
        if (std::string(c.speed) != "-1")
        {
            EXPECT_TRUE(std::filesystem::exists(folder.Path() / "init/animal/Lion.ini"));
        }
        // The next start finds the file in place and has nothing more to say.
        ClearLogs();
        store = StartStore();
        EXPECT_EQ(LionSpeed(store), c.speed);
        EXPECT_EQ(ErrorLines().size(), c.newCopyStays ? 1u : 0u);
    }
}
