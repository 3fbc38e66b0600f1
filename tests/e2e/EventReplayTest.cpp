// The replay file's timeline: how many timer ticks fall in each stretch, and that the records come
// in time order. The whole-program tests count the AI's steps by these ticks.
#include "EventReplay.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace
{
std::vector<EventData> ReadReplayRecords(const std::filesystem::path& path)
{
    const std::string bytes = testsupport::ReadFile(path);
    std::vector<EventData> records(bytes.size() / sizeof(EventData));
    std::copy_n(bytes.data(), records.size() * sizeof(EventData), reinterpret_cast<char*>(records.data()));
    return records;
}

int TicksBetween(const std::vector<EventData>& records, float from, float to)
{
    return static_cast<int>(std::count_if(
        records.begin(), records.end(),
        [&](const EventData& record) { return record.type == evtTimer && record.time > from && record.time <= to; }));
}

struct FastStretchCase
{
    const char* what;
    float ticksFrom;
    float fastFrom;
    float fastTo;
    int speed;
    float seconds;
    float lastTick;
    // The expected ticks in (0, 1], (1, 2], (2, 3] and after 3 s; a tick's time is 0.02 s.
    int ticks[4];
};

TEST(EventReplayFile, FastStretchPacksTheTicksOnlyBetweenItsEnds)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const FastStretchCase cases[] = {
        {"no stretch", 0.0f, 0.0f, 0.0f, 1, 4.0f, 4.0f, {50, 50, 50, 50}},
        {"ten times from 1 s to 2 s", 0.0f, 1.0f, 2.0f, 10, 4.0f, 4.0f, {50, 500, 50, 50}},
        {"cut where the ticks stop", 0.0f, 1.0f, 3.0f, 10, 4.0f, 2.0f, {50, 500, 0, 0}},
        {"begun before the ticks start", 1.0f, 0.0f, 2.0f, 10, 4.0f, 4.0f, {0, 500, 50, 50}},
        {"a speed below one is one", 0.0f, 1.0f, 2.0f, 0, 4.0f, 4.0f, {50, 50, 50, 50}},
        {"ends the wrong way round", 0.0f, 2.0f, 1.0f, 10, 4.0f, 4.0f, {50, 50, 50, 50}},
        {"an end that is no number", 0.0f, 1.0f, nan, 10, 4.0f, 4.0f, {50, 50, 50, 50}},
    };
    for (const FastStretchCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        testsupport::TempFolder folder;
        e2e::EventReplay replay;
        replay.Key(1.5f, 65);
        replay.SetTicksFrom(c.ticksFrom);
        replay.SetFastStretch(c.fastFrom, c.fastTo, c.speed);
        replay.Write(folder.Path() / "road.rec", c.seconds, c.lastTick);
        const std::vector<EventData> records = ReadReplayRecords(folder.Path() / "road.rec");
        ASSERT_FALSE(records.empty());
        EXPECT_TRUE(std::is_sorted(records.begin(), records.end(),
                                   [](const EventData& a, const EventData& b) { return a.time < b.time; }));
        // Float steps may put the last tick of a second just past its end: one either way.
        EXPECT_NEAR(TicksBetween(records, 0.0f, 1.0f), c.ticks[0], 1);
        EXPECT_NEAR(TicksBetween(records, 1.0f, 2.0f), c.ticks[1], 1);
        EXPECT_NEAR(TicksBetween(records, 2.0f, 3.0f), c.ticks[2], 1);
        EXPECT_NEAR(TicksBetween(records, 3.0f, 100.0f), c.ticks[3], 1);
        EXPECT_EQ(std::count_if(records.begin(), records.end(),
                                [](const EventData& record) { return record.type == evtKeyPress; }),
                  1)
            << "the input stays as it was given";
    }
}
} // namespace
