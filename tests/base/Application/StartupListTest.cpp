// The start-up list as Application::Initialize walks it: every record in its place with its
// console line and load-bar label before its step; a failing record that ends the start stops
// the walk there (the entry then exits with kExitStartFailed after the shutdown), one whose failure
// the start survives lets the walk go on.
#include "base/Application/ApplicationHooks.h"
#include "base/Application/Entry.h"
#include "base/Application/StartupSequence.h"

#include "MinimalApplication.h"
#include "TempFolder.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/Singleton.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Console lines, load-bar labels and steps, as they came.
std::vector<std::wstring> g_trace;
int g_failing = -1;

// The console hook gets the whole log line; the trace keeps its text.
void TraceConsole(std::wstring line)
{
    const std::wstring marker = L"COMMENT: \"";
    const std::size_t at = line.find(marker);
    if (at != std::wstring::npos && line.size() > at + marker.size())
    {
        line = line.substr(at + marker.size(), line.size() - at - marker.size() - 1);
    }
    g_trace.push_back(L"line " + line);
}

void TraceLoadBar(const std::wstring& label)
{
    g_trace.push_back(L"bar " + label);
}

template <int N> bool Step(Application&)
{
    g_trace.push_back(L"step " + std::to_wstring(N));
    if (N == g_failing)
    {
        LogErrorFormat(LOGSOURCE(), false, L"step # failed", N);
        return false;
    }
    return true;
}

template <int N> void Stop(Application&)
{
    g_trace.push_back(L"stop " + std::to_wstring(N));
}

std::vector<StartupRecord> Records()
{
    return {
        {L"Init One", nullptr, &Step<1>, true},
        {nullptr, L"InitTwo", &Step<2>, true},
        {L"Init Three", L"InitThree", &Step<3>, false},
        {nullptr, nullptr, &Step<4>, true},
    };
}

class StartupListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_trace.clear();
        g_failing = -1;
        ApplicationHooks hooks;
        hooks.sequence.start = Records();
        hooks.sequence.shutdown = {{&Stop<1>}, {&Stop<2>}};
        hooks.loadBar.advance = &TraceLoadBar;
        ApplicationHooks::Install(hooks);
        ERROR()->SetConsoleHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(&TraceConsole));
    }
    void TearDown() override
    {
        ERROR()->SetConsoleHook(nullptr);
        ApplicationHooks::Reset();
        DestroySingletons();
    }

    // The lines and steps after the application's "Start" line.
    static std::vector<std::wstring> AfterStart()
    {
        return {g_trace.begin() + (g_trace.empty() ? 0 : 1), g_trace.end()};
    }
};

class FailingApplication : public MinimalApplication
{
public:
    FailingApplication() { AddAppFlags(kAppFlagNoVideo); }
};

Application* CreateFailingApplication()
{
    return new FailingApplication();
}
} // namespace

TEST_F(StartupListTest, EveryRecordRunsInItsPlaceAfterItsLineAndLabel)
{
    MinimalApplication app;
    EXPECT_TRUE(app.Initialize());
    ASSERT_FALSE(g_trace.empty());
    EXPECT_EQ(g_trace.front().rfind(L"line Start ", 0), 0u);
    const std::vector<std::wstring> expected = {L"line Init One",   L"step 1",        L"bar InitTwo", L"step 2",
                                                L"line Init Three", L"bar InitThree", L"step 3",      L"step 4"};
    EXPECT_EQ(AfterStart(), expected);
}

TEST_F(StartupListTest, AFailingRecordEndsTheStartOnlyWhenItsFailureEndsIt)
{
    const struct
    {
        int failing;
        bool starts;
        std::vector<std::wstring> steps;
    } cases[] = {
        {1, false, {L"line Init One", L"step 1"}},
        {2, false, {L"line Init One", L"step 1", L"bar InitTwo", L"step 2"}},
        // The third's failure is survived: it has logged it and the start goes on.
        {3,
         true,
         {L"line Init One", L"step 1", L"bar InitTwo", L"step 2", L"line Init Three", L"bar InitThree", L"step 3",
          L"step 4"}},
        {4,
         false,
         {L"line Init One", L"step 1", L"bar InitTwo", L"step 2", L"line Init Three", L"bar InitThree", L"step 3",
          L"step 4"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.failing);
        g_trace.clear();
        g_failing = c.failing;
        MinimalApplication app;
        EXPECT_EQ(app.Initialize(), c.starts);
        EXPECT_EQ(AfterStart(), c.steps);
    }
}

TEST_F(StartupListTest, TheEntryEndsAFailedStartWithItsExitCodeAfterTheShutdownList)
{
    testsupport::TempFolder work;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(work.Path());
    ResetBaseFolders();
    SetBaseFolderName(L"log", kBaseFolderLog);
    ASSERT_TRUE(InitBaseFolders(false));
    g_failing = 2;
    const int exitCode = WinMain(nullptr, nullptr, nullptr, 0, &CreateFailingApplication);
    std::filesystem::current_path(previous);
    ResetBaseFolders();
    EXPECT_EQ(exitCode, kExitStartFailed);
    const std::vector<std::wstring> expected = {L"line Init One", L"step 1", L"bar InitTwo", L"step 2"};
    ASSERT_GE(g_trace.size(), expected.size() + 1);
    EXPECT_EQ(std::vector<std::wstring>(g_trace.begin() + 1, g_trace.begin() + 1 + static_cast<long>(expected.size())),
              expected);
    // The shutdown list ran after the failed start, in its order.
    std::vector<std::wstring> stops;
    for (const std::wstring& entry : g_trace)
    {
        if (entry.rfind(L"stop ", 0) == 0)
        {
            stops.push_back(entry);
        }
    }
    EXPECT_EQ(stops, (std::vector<std::wstring>{L"stop 1", L"stop 2"}));
}
