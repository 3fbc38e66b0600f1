/*
 * Exercises the event system from pushed input and elapsed time to the listeners, and then its
 * record and replay files. Tests push events, call Update with an absolute time and look at what
 * Recorder objects collected; timer ticks arise inside Update, one for every 0.02 seconds. A
 * recording consists of raw EventData structures, so the replay tests make their files directly
 * from such structures. All tests work on the singleton behind events, which TearDown destroys,
 * and those that play several files in a row call Reset between them.
 */
#include "base/Application/EventSystem.h"

#include "LogLines.h"
#include "SafeWriteCalls.h"
#include "TempFolder.h"
#include "base/utils/Singleton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{
// A listener that records what it saw and answers with a programmable result.
class Recorder
{
public:
    // The log may be null; it is needed only where the order among several recorders matters.
    Recorder(std::string tag, std::vector<std::string>* log) : m_tag(std::move(tag)), m_log(log) {}

    // The event is stored before onEvent runs, so the hook already finds it in seen. The answer is
    // read last, which lets the hook change it for the current event.
    bool OnEvent(const EventData& event)
    {
        seen.push_back(event);
        if (m_log)
        {
            m_log->push_back(m_tag);
        }
        if (onEvent)
        {
            onEvent(event);
        }
        return answer;
    }

    // The callback keeps the address of this recorder, so no event may be delivered to it once the
    // recorder is gone.
    EventCallback* Callback()
    {
        return NewCallback<MethodCallback1Param<Recorder, bool, const EventData&>>(this, &Recorder::OnEvent);
    }

    std::vector<EventData> seen;
    bool answer = false;
    std::function<void(const EventData&)> onEvent;

private:
    std::string m_tag;
    std::vector<std::string>* m_log;
};

EventData Key(std::int32_t type, std::int32_t key)
{
    EventData event;
    event.type = type;
    event.key = key;
    return event;
}

// Packs a position the way a mouse message does: y in the upper 16 bits, x in the lower. (10, -3)
// becomes 0xFFFD000A. Going through uint16_t keeps a negative x from spreading its sign into the
// upper half.
EventData Move(std::int16_t x, std::int16_t y)
{
    EventData event;
    event.type = evtMouseMove;
    event.value = static_cast<std::int32_t>((static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) |
                                            static_cast<std::uint16_t>(x));
    return event;
}

// A key event with the time at which a replay is to deliver it.
EventData Timed(std::int32_t type, std::int32_t key, float time)
{
    EventData event = Key(type, key);
    event.time = time;
    return event;
}

// The content of a record file: the structures back to back, without a header or separators.
std::string RecordBytes(const std::vector<EventData>& records)
{
    std::string bytes;
    for (const EventData& record : records)
    {
        bytes.append(reinterpret_cast<const char*>(&record), sizeof(record));
    }
    return bytes;
}

class EventSystemTest : public ::testing::Test
{
protected:
    void TearDown() override { DestroySingletons(); }
    // Bound when the fixture is built and left dangling once TearDown has destroyed the
    // singletons, so it is for use in the test body only.
    EventSystem& events = *EVENTSYSTEM();
};
} // namespace

TEST_F(EventSystemTest, TimerPriorityOrderAndConsumption)
{
    std::vector<std::string> order;
    Recorder low("low", &order);
    Recorder high("high", &order);
    Recorder zero("zero", &order);
    // After the event type come key, modifier, interval in ticks and priority. The listeners are
    // added in an order other than the expected one, so the result can only come from the
    // priorities.
    events.AddListener("zero", zero.Callback(), evtTimer, 0, 0, 1, 0);
    events.AddListener("low", low.Callback(), evtTimer, 0, 0, 1, 1);
    events.AddListener("high", high.Callback(), evtTimer, 0, 0, 1, 2);

    events.Update(0.0f); // the first update delivers one tick
    EXPECT_EQ(order, (std::vector<std::string>{"high", "low", "zero"}));

    high.answer = true;
    order.clear();
    // Exactly one more tick is due at 0.02, and high keeps it from the other two.
    events.Update(0.02f);
    EXPECT_EQ(order, (std::vector<std::string>{"high"})) << "a true answer ends the delivery of that tick";
}

TEST_F(EventSystemTest, LongFramesProduceOneTickPerElapsedInterval)
{
    Recorder timer("t", nullptr);
    events.AddListener("t", timer.Callback(), evtTimer, 0, 0, 1, 0);
    events.Update(0.1f);
    // Ticks at 0.00, 0.02, 0.04, 0.06, 0.08 and (float rounding permitting) 0.10.
    EXPECT_GE(timer.seen.size(), 5u);
    EXPECT_LE(timer.seen.size(), 6u);
    // The tick counter starts at 0 and moves on by one for each tick delivered, whatever the
    // rounding made of the last one.
    EXPECT_EQ(events.GetTicks(), timer.seen.size());
}

TEST_F(EventSystemTest, IntervalsCountFromRegistrationAcrossTheWrap)
{
    // Starting 30 ticks before the wrap puts the first call before it and the second behind it: 25
    // ticks on is kTickWrap - 5, and another 25 ticks is 20 past the wrap.
    events.SetTicks(kTickWrap - 30);
    Recorder every25("e", nullptr);
    events.AddListener("e", every25.Callback(), evtTimer, 0, 0, 25, 0);
    std::vector<std::uint32_t> calledAt;
    // Reads the counter during delivery; after the update it might already have moved on.
    every25.onEvent = [&](const EventData&) { calledAt.push_back(events.GetTicks()); };
    float time = 0.0f;
    // Sixty steps of one tick cover the 50 ticks that two calls need and stay short of the 75 for
    // a third.
    for (int i = 0; i < 60; ++i)
    {
        events.Update(time);
        time += 0.02f;
    }
    ASSERT_GE(calledAt.size(), 2u);
    EXPECT_EQ(calledAt[0], kTickWrap - 5);
    EXPECT_EQ(calledAt[1], 20u) << "elapsed ticks are taken modulo the wrap";
}

TEST_F(EventSystemTest, CallbackLevelSilencesLowTimersButNotInput)
{
    Recorder timer("t", nullptr);
    Recorder input("i", nullptr);
    events.AddListener("t", timer.Callback(), evtTimer, 0, 0, 1, 2);
    events.AddListener("i", input.Callback(), evtKeyPress, 0, 0, 0, 0);
    // The timer's priority 2 lies below level 3 and is silenced. The key listener has priority 0
    // and still hears its event.
    events.SetCallbackLevel(3);
    events.PushEvent(Key(evtKeyPress, 65));
    events.Update(0.0f);
    EXPECT_TRUE(timer.seen.empty());
    EXPECT_EQ(input.seen.size(), 1u);

    // Removed listeners stay in their list until the level is back at 0.
    events.RemoveListener(evtKeyPress, "i");
    events.Update(0.02f);
    // The removal is requested and an update has run, yet the entry still counts because the level
    // is 3.
    EXPECT_EQ(events.GetListenerCount(evtKeyPress), 1u);
    events.SetCallbackLevel(0);
    events.Update(0.04f);
    EXPECT_EQ(events.GetListenerCount(evtKeyPress), 0u);
}

TEST_F(EventSystemTest, KeyFilteringConsumptionAndModifiers)
{
    Recorder plain("plain", nullptr);
    Recorder withShift("shift", nullptr);
    Recorder consumer("consumer", nullptr);
    // Listens for key 70 alone, with a priority above the others, so it can take that press away
    // from the listener without a key.
    events.AddListener("consumer", consumer.Callback(), evtKeyPress, 70, 0, 0, 5);
    events.AddListener("shift", withShift.Callback(), evtKeyPress, 65, 16, 0, 0);
    events.AddListener("plain", plain.Callback(), evtKeyPress, 0, 0, 0, 0);
    consumer.answer = true;

    events.PushEvent(Key(evtKeyPress, 65));
    events.PushEvent(Key(evtKeyPress, 65));   // already held: dropped
    events.PushEvent(Key(evtKeyRelease, 66)); // not held: dropped
    events.Update(0.0f);
    EXPECT_EQ(plain.seen.size(), 1u);
    EXPECT_TRUE(withShift.seen.empty()) << "shift is not held";
    // Key 65 has to be released first, or the next press of it would be dropped as already held.
    events.PushEvent(Key(evtKeyRelease, 65));

    events.PushEvent(Key(evtKeyPress, 16));
    events.PushEvent(Key(evtKeyPress, 65));
    // Delivers the press of shift itself and that of 65. The unchanged count of plain shows that
    // it hears neither.
    events.Update(0.02f);
    ASSERT_EQ(withShift.seen.size(), 1u);
    EXPECT_EQ(withShift.seen[0].modifier, 16);
    EXPECT_EQ(plain.seen.size(), 1u) << "while shift is held a listener without modifier hears no key presses";

    events.PushEvent(Key(evtKeyRelease, 16)); // with shift held the consumer would not be asked
    events.PushEvent(Key(evtKeyPress, 70));
    events.Update(0.04f);
    EXPECT_FALSE(events.IsKeyDown(16, false));
    EXPECT_FALSE(events.IsKeyDown(70, false)) << "a consumed press reads as up for the rest of the update";
    // With true as second argument the key's real state is asked for, consumed or not.
    EXPECT_TRUE(events.IsKeyDown(70, true));
    // The consumption lasted for one update; the key is still held, so it now reads as down.
    events.Update(0.06f);
    EXPECT_TRUE(events.IsKeyDown(70, false));
}

TEST_F(EventSystemTest, MouseMovesToTheSamePlaceAreDropped)
{
    Recorder mouse("m", nullptr);
    events.AddListener("m", mouse.Callback(), evtMouseMove, 0, 0, 0, 0);
    events.PushEvent(Move(10, -3));
    events.PushEvent(Move(10, -3));
    // One step to the right is enough to count as a new place.
    events.PushEvent(Move(11, -3));
    events.Update(0.0f);
    EXPECT_EQ(mouse.seen.size(), 2u);
    EXPECT_EQ(events.GetMouseX(), 11);
    // The negative y has to come back out of the upper 16 bits with its sign.
    EXPECT_EQ(events.GetMouseY(), -3);
    EXPECT_EQ(events.GetPreviousMouseX(), 10);
}

TEST_F(EventSystemTest, ThePointersPlaceIsUnknownUntilItsFirstMoveEvenOneToTheCorner)
{
    Recorder mouse("m", nullptr);
    events.AddListener("m", mouse.Callback(), evtMouseMove, 0, 0, 0, 0);
    events.Update(0.0f);
    EXPECT_FALSE(events.HasMousePosition()) << "(0, 0) before any move is no place of the pointer";
    events.PushEvent(Move(0, 0));
    // The time is the same as in the update before; pushed input is delivered even when no time
    // has passed.
    events.Update(0.0f);
    EXPECT_TRUE(events.HasMousePosition());
    EXPECT_EQ(mouse.seen.size(), 1u) << "the first move is delivered even to (0, 0)";
}

TEST_F(EventSystemTest, HeldKeysRepeatOncePerTick)
{
    Recorder repeat("r", nullptr);
    events.AddListener("r", repeat.Callback(), evtKeyRepeat, 0, 0, 1, 0);
    events.PushEvent(Key(evtKeyPress, 40));
    events.Update(0.0f);
    EXPECT_EQ(repeat.seen.size(), 1u) << "the first repeat may come with the press";
    // Ticks at 0.02 and 0.04 fall due here, which adds two repeats to the first one.
    events.Update(0.05f);
    EXPECT_EQ(repeat.seen.size(), 3u);
}

TEST_F(EventSystemTest, BlockedCharactersAndNamedRemoval)
{
    Recorder chars("c", nullptr);
    events.AddListener("c", chars.Callback(), evtChar, 0, 0, 0, 0);
    events.AddListener("c",
                       NewCallback<MethodCallback1Param<Recorder, bool, const EventData&>>(&chars, &Recorder::OnEvent),
                       evtChar, 0, 0, 0, 0);
    // 33, 47 and 176 are blocked; 35, 65, 124 and 181 pass.
    for (std::int32_t code : {33, 35, 47, 65, 124, 176, 181})
    {
        EventData event;
        event.type = evtChar;
        event.value = code;
        events.PushEvent(event);
    }
    events.Update(0.0f);
    std::vector<std::int32_t> values;
    for (const auto& e : chars.seen)
    {
        values.push_back(e.value);
    }
    // Two listeners under one name: each passing character arrives twice.
    EXPECT_EQ(values, (std::vector<std::int32_t>{35, 35, 65, 65, 124, 124, 181, 181}));
    // One call removes both listeners of that name. They leave the list in the next update, and a
    // second call finds nothing to remove.
    EXPECT_TRUE(events.RemoveListener(evtChar, "c"));
    events.Update(0.02f);
    EXPECT_EQ(events.GetListenerCount(evtChar), 0u);
    EXPECT_FALSE(events.RemoveListener(evtChar, "c"));
}

TEST_F(EventSystemTest, RecordedRunReplaysToTheSameEvents)
{
    testsupport::TempFolder temp;
    const std::wstring record = temp.ProgramPath() + L"\\run.rec";
    Recorder live("live", nullptr);
    events.AddListener("live", live.Callback(), evtKeyPress, 0, 0, 0, 0);
    events.AddListener("live",
                       NewCallback<MethodCallback1Param<Recorder, bool, const EventData&>>(&live, &Recorder::OnEvent),
                       evtTimer, 0, 0, 1, 0);
    ASSERT_TRUE(events.OpenRecordFile(record));
    ASSERT_TRUE(events.OpenEventLog(temp.ProgramPath() + L"\\events.txt"));
    events.PushEvent(Key(evtKeyPress, 81));
    events.Update(0.0f);
    // Written to the event log as text; the check further down looks for this line.
    events.LogAction("EVENTSYSTEM().SetTicks(1)");
    events.Update(0.05f);
    events.Reset(); // closes the files
    // Every delivered event is recorded, also those nobody listened to (the key repeats here).
    const std::size_t recorded = temp.Read("run.rec").size();
    // The file must divide evenly into structures, since nothing else is written to it.
    EXPECT_EQ(recorded % sizeof(EventData), 0u);
    EXPECT_GT(recorded, live.seen.size() * sizeof(EventData));
    const std::string text = temp.Read("events.txt");
    // The column widths are part of the log's format, so the blanks in this text matter.
    EXPECT_NE(text.find("evtKeyPress        ,key=        81     ,modifier=         0,value=         0\n"),
              std::string::npos);
    EXPECT_NE(text.find("action:EVENTSYSTEM().SetTicks(1)\n"), std::string::npos);

    // Reset has also dropped the live listeners. If they were still there, the replay would add to
    // live.seen and the comparison of the two counts below would fail.
    Recorder replayed("replayed", nullptr);
    events.AddListener("r", replayed.Callback(), evtKeyPress, 0, 0, 0, 0);
    events.AddListener(
        "r", NewCallback<MethodCallback1Param<Recorder, bool, const EventData&>>(&replayed, &Recorder::OnEvent),
        evtTimer, 0, 0, 1, 0);
    ASSERT_TRUE(events.OpenReplayFile(record));
    events.PushEvent(Key(evtKeyPress, 90)); // live input is ignored during a replay
    events.Update(0.0f);
    // One second would give about fifty ticks in a live run. The counts can only match because
    // ticks come from the file during a replay.
    events.Update(1.0f);
    EXPECT_FALSE(events.IsReplaying()) << "the end of the file ends the replay";
    // An ASSERT, because the loop indexes both lists by the size of one.
    ASSERT_EQ(replayed.seen.size(), live.seen.size());
    for (std::size_t i = 0; i < live.seen.size(); ++i)
    {
        EXPECT_EQ(replayed.seen[i].type, live.seen[i].type);
        EXPECT_EQ(replayed.seen[i].key, live.seen[i].key);
        EXPECT_FLOAT_EQ(replayed.seen[i].time, live.seen[i].time);
    }
}

// A recording replaces the previous one only when it is closed whole; until then its records
// live beside it, handed to the system one by one, so the run of a program that dies is kept too.
TEST_F(EventSystemTest, ARecordingReplacesTheOldOneOnlyWhenClosedWhole)
{
    testsupport::TempFolder temp;
    temp.Write("run.rec", "the previous recording");
    // Opening alone must not touch the existing run.rec; its old text is read back after the first
    // update.
    ASSERT_TRUE(events.OpenRecordFile(temp.ProgramPath() + L"\\run.rec"));
    events.PushEvent(Key(evtKeyPress, 81));
    events.Update(0.0f);
    EXPECT_EQ(temp.Read("run.rec"), "the previous recording");
    // Size of the one other file in the folder, found by elimination so that the test need not
    // know its name.
    std::size_t beside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(temp.Path()))
    {
        if (entry.path().filename() != "run.rec")
        {
            beside = std::filesystem::file_size(entry.path());
        }
    }
    EXPECT_GE(beside, 2 * sizeof(EventData)) << "the key press and the first tick are written through";
    EXPECT_EQ(beside % sizeof(EventData), 0u);

    // Set up before Reset so that it sees the calls made while the record file is closed. An empty
    // text from CheckSyncedSave means that it has nothing to object to.
    testsupport::SafeWriteCalls calls;
    events.Reset(); // closes the record file
    EXPECT_EQ(calls.CheckSyncedSave((temp.Path() / "run.rec").string()), "");
    // The same size as the file beside it had: closing adds no records and loses none.
    EXPECT_EQ(temp.Read("run.rec").size(), beside);
    // Only run.rec is left, so the file beside it has taken its place instead of being copied.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.Path()), {}), 1);

    // Opening a record file where none can be made answers false and records nothing.
    EXPECT_FALSE(events.OpenRecordFile(temp.ProgramPath() + L"\\missing\\run.rec"));
    events.Update(0.02f);
    events.Reset();
    EXPECT_FALSE(std::filesystem::exists(temp.Path() / "missing"));
}

TEST_F(EventSystemTest, RecordedStopKeysEndTheUpdateAndAreNotDelivered)
{
    testsupport::TempFolder temp;
    for (std::int32_t stopKey : {kReplayStopKeyPrintScreen, kReplayStopKeyF12})
    {
        std::string bytes;
        for (std::int32_t key : {65, stopKey, 66})
        {
            EventData record = Key(evtKeyPress, key);
            // All three records are due at the same time, so only the stop key in the middle can
            // keep 66 out of the first update.
            record.time = 0.01f;
            bytes.append(reinterpret_cast<const char*>(&record), sizeof(record));
        }
        temp.Write("stop.rec", bytes);
        Recorder replayed("replayed", nullptr);
        events.AddListener("r", replayed.Callback(), evtKeyPress, 0, 0, 0, 0);
        ASSERT_TRUE(events.OpenReplayFile(temp.ProgramPath() + L"\\stop.rec"));
        events.Update(0.02f);
        ASSERT_EQ(replayed.seen.size(), 1u) << stopKey;
        EXPECT_EQ(replayed.seen[0].key, 65);
        events.Update(0.03f); // the record after the stop key waits for the next update
        ASSERT_EQ(replayed.seen.size(), 2u) << stopKey;
        EXPECT_EQ(replayed.seen[1].key, 66);
        // The recorder ends with this round of the loop, so its listener has to be gone before the
        // next file is played.
        events.Reset();
    }
}

TEST_F(EventSystemTest, ARecordFromTheFutureWaitsForItsUpdate)
{
    testsupport::TempFolder temp;
    temp.Write("later.rec", RecordBytes({Timed(evtKeyPress, 65, 0.01f), Timed(evtKeyPress, 66, 0.05f),
                                         Timed(evtKeyPress, 67, 0.10f)}));
    Recorder replayed("replayed", nullptr);
    events.AddListener("r", replayed.Callback(), evtKeyPress, 0, 0, 0, 0);
    ASSERT_TRUE(events.OpenReplayFile(temp.ProgramPath() + L"\\later.rec"));
    // A record is delivered once the update's time reaches its own: at 0.049 the second one still
    // waits, at 0.05 it comes. The last step jumps well past 0.10 and so also meets the end of the
    // file.
    const struct
    {
        float time;
        std::size_t delivered;
    } steps[] = {{0.0f, 0}, {0.02f, 1}, {0.04f, 1}, {0.049f, 1}, {0.05f, 2}, {0.09f, 2}, {0.5f, 3}};
    for (const auto& step : steps)
    {
        events.Update(step.time);
        EXPECT_EQ(replayed.seen.size(), step.delivered) << "update at " << step.time;
        if (step.delivered < 3)
        {
            EXPECT_TRUE(events.IsReplaying()) << "a waiting record keeps the replay open at " << step.time;
        }
    }
    EXPECT_FALSE(events.IsReplaying());
    ASSERT_EQ(replayed.seen.size(), 3u);
    EXPECT_FLOAT_EQ(replayed.seen[1].time, 0.05f) << "a replayed event keeps its recorded time";
    EXPECT_EQ(replayed.seen[2].key, 67);
}

// A recording killed while it wrote its last record leaves that record short: the whole records
// before it are played and the replay ends where the cut begins.
TEST_F(EventSystemTest, ACutLastRecordEndsTheReplayAfterTheWholeOnes)
{
    testsupport::TempFolder temp;
    LogLines logs{temp.ProgramPath() + L"\\"};
    const std::string whole = RecordBytes({Timed(evtKeyPress, 65, 0.01f), Timed(evtKeyPress, 66, 0.02f)});
    const std::string cut = RecordBytes({Timed(evtKeyPress, 67, 0.03f)});
    // The cut leaves one byte, twelve bytes or all but the last byte of the third record, to cover
    // both ends of the possible range.
    for (std::size_t kept : {std::size_t{1}, std::size_t{12}, sizeof(EventData) - 1})
    {
        temp.Write("cut.rec", whole + cut.substr(0, kept));
        Recorder replayed("replayed", nullptr);
        events.AddListener("r", replayed.Callback(), evtKeyPress, 0, 0, 0, 0);
        ASSERT_TRUE(events.OpenReplayFile(temp.ProgramPath() + L"\\cut.rec")) << kept;
        // The cut is reported when the file is opened, before anything is played, and as a console
        // line instead of an error.
        EXPECT_EQ(logs.Errors(L"cut.rec"), 0) << kept;
        EXPECT_EQ(logs.Console(L"ends in a cut record"), 1) << kept;
        // All times in the file lie before 1.0, so one update plays what can be played.
        events.Update(1.0f);
        EXPECT_FALSE(events.IsReplaying()) << kept;
        ASSERT_EQ(replayed.seen.size(), 2u) << kept;
        EXPECT_EQ(replayed.seen[0].key, 65);
        EXPECT_EQ(replayed.seen[1].key, 66);
        events.Reset();
        // The counts above expect one line per file, so the lines of this round must not carry
        // over.
        logs.Clear();
    }
}

TEST_F(EventSystemTest, ReplayFilesThatCannotBePlayedAreRefused)
{
    testsupport::TempFolder temp;
    LogLines logs{temp.ProgramPath() + L"\\"};
    const EventData good = Timed(evtKeyPress, 65, 0.01f);
    // Records are numbered from 0, so "record 1" is the second. kEventTypeCount is the first value
    // past the valid types. A time is impossible if it is negative, not a number or earlier than
    // the one before, as 0.005 after 0.01. NaN compares false with everything, so a plain
    // less-than test would not catch it. The last row has two defects, and the bad type is the one
    // reported.
    const struct
    {
        const char* what;
        std::string bytes;
        const wchar_t* reason;
    } cases[] = {
        {"empty", "", L"holds no events"},
        {"only a cut record", RecordBytes({good}).substr(0, 10), L"holds no events"},
        {"type 0", RecordBytes({good, Timed(0, 1, 0.02f)}), L"record 1 has the unknown event type 0"},
        {"type past the last", RecordBytes({Timed(kEventTypeCount, 1, 0.0f)}), L"unknown event type"},
        {"negative time", RecordBytes({Timed(evtKeyPress, 1, -0.5f)}), L"record 0 has an impossible time"},
        {"time not a number", RecordBytes({Timed(evtKeyPress, 1, std::nanf(""))}), L"impossible time"},
        {"time going back", RecordBytes({good, Timed(evtKeyPress, 2, 0.005f)}), L"record 1 has an impossible time"},
        {"a bad record before a cut one", RecordBytes({good, Timed(99, 1, 0.02f)}) + "cut", L"unknown event type 99"},
    };
    for (const auto& c : cases)
    {
        temp.Write("bad.rec", c.bytes);
        EXPECT_FALSE(events.OpenReplayFile(temp.ProgramPath() + L"\\bad.rec")) << c.what;
        // A refusal at opening leaves no replay half started, even where the first record was
        // good.
        EXPECT_FALSE(events.IsReplaying()) << c.what;
        // Named on the console, not as an error: an error line would end the run that the
        // refusal means to keep going on live input.
        EXPECT_EQ(logs.Console(L"bad.rec refused: "), 1) << c.what;
        // The reason has to appear in exactly one console line, which also rules out that a file
        // is refused twice over.
        EXPECT_EQ(logs.Console(c.reason), 1) << c.what;
        EXPECT_EQ(logs.Errors(L"bad.rec"), 0) << c.what;
        logs.Clear();
    }
    // Opening still answers false here, but without the error line that would end the run.
    EXPECT_FALSE(events.OpenReplayFile(temp.ProgramPath() + L"\\missing.rec"));
    EXPECT_EQ(logs.Errors(L"missing.rec"), 0) << "a file that is not there is no error";
}
