/*
 * Walks the start and shutdown lists and times the start. Each start record is announced, run and
 * measured in turn, and its time goes to the debugger output and into a list. A start that gets
 * through ends with a summary of its slowest steps; one that is cut short returns before the
 * summary. Shutdown is a plain walk without timing or results.
 */
#include "base/Application/StartupSequence.h"

#include "base/Application/ApplicationHooks.h"
#include "base/utils/LogFormat.h"
#include "platform/win32/DebugOutput.h"

#include <algorithm>
#include <chrono>
#include <string>

namespace
{
using Clock = std::chrono::steady_clock;

double MillisecondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Adding a half before the cast rounds to the nearest whole number: 2.5 gives 3 and 0.4 gives 0.
// This holds because durations from a steady clock are not negative.
std::wstring Milliseconds(double value)
{
    return std::to_wstring(static_cast<long long>(value + 0.5));
}

// How a step is named in the timing lines: by its console line or load-bar label, else by the
// last one before it.
std::wstring StepName(const StartupRecord& record, std::size_t index, const std::wstring& lastName)
{
    // Steps count from 1 in the log, so index 0 reads "#1". An unnamed third step after one called
    // "Sound" reads: #3 (after "Sound").
    std::wstring name = L"#" + std::to_wstring(index + 1);
    if (record.consoleLine)
    {
        return name + L" \"" + record.consoleLine + L"\"";
    }
    if (record.loadBarLabel)
    {
        return name + L" \"" + record.loadBarLabel + L"\"";
    }
    return lastName.empty() ? name : name + L" (after \"" + lastName + L"\")";
}

struct StepTime
{
    std::wstring name;
    double milliseconds = 0.0;
};

// The whole start and its slowest steps, so a slow start shows where it went.
void LogSlowestSteps(std::vector<StepTime> steps, double total)
{
    constexpr std::size_t kShown = 5;
    // The sort's middle iterator must stay inside the vector, so a start with fewer than five
    // steps shows just those it has.
    const std::size_t shown = std::min(kShown, steps.size());
    std::partial_sort(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(shown), steps.end(),
                      [](const StepTime& a, const StepTime& b) { return a.milliseconds > b.milliseconds; });
    std::wstring slowest;
    for (std::size_t i = 0; i < shown; ++i)
    {
        slowest += (i ? L", " : L"") + steps[i].name + L" " + Milliseconds(steps[i].milliseconds) + L" ms";
    }
    const std::wstring line = L"Start-up steps took " + Milliseconds(total) + L" ms; the slowest: " + slowest + L"\n";
    OutputDebugStringW(line.c_str());
}
} // namespace

bool RunStartRecords(Application& application, const std::vector<StartupRecord>& records)
{
    const Clock::time_point start = Clock::now();
    std::vector<StepTime> steps;
    steps.reserve(records.size());
    std::wstring lastName;
    for (std::size_t index = 0; index < records.size(); ++index)
    {
        const StartupRecord& record = records[index];
        const Clock::time_point before = Clock::now();
        if (record.consoleLine)
        {
            LogConsoleFormat(LOGSOURCE(), record.consoleLine);
        }
        if (record.loadBarLabel)
        {
            AdvanceStartupLoadBar(record.loadBarLabel);
        }
        // A record without a function cannot fail; it serves only to write its line or move the
        // bar.
        const bool failed = record.function && !record.function(application);
        // Taken before the timing text is built and written, so that work is not charged to the
        // step. The console line and load-bar call lie after `before` and do count.
        const Clock::time_point after = Clock::now();
        StepTime step{StepName(record, index, lastName), MillisecondsBetween(before, after)};
        const std::wstring line = L"Start step " + step.name + L": " + Milliseconds(step.milliseconds) + L" ms, " +
                                  Milliseconds(MillisecondsBetween(start, after)) + L" ms since the start\n";
        OutputDebugStringW(line.c_str());
        // Updated only after StepName has run, so an unnamed step refers to the named one before
        // it. Unnamed steps leave it alone, and several in a row refer to the same name.
        if (record.consoleLine || record.loadBarLabel)
        {
            lastName = record.consoleLine ? record.consoleLine : record.loadBarLabel;
        }
        steps.push_back(std::move(step));
        // Checked last, so a step that ends the start still gets its timing line.
        if (failed && record.endsStart)
        {
            return false;
        }
    }
    LogSlowestSteps(std::move(steps), MillisecondsBetween(start, Clock::now()));
    return true;
}

// Runs in list order, not in reverse of the start, so the list itself must hold the right order.
// No step can stop the ones after it.
void RunShutdownRecords(Application& application, const std::vector<ShutdownRecord>& records)
{
    for (const ShutdownRecord& record : records)
    {
        if (record.function)
        {
            record.function(application);
        }
    }
}
