/*
 * Turns queued input, timer ticks and key repeats into calls to registered listeners. PushEvent
 * fills m_queue; Update adds the ticks that are due, drains the queue through ProcessQueue, then
 * adds repeats for held keys and drains it again. An event passes NextEvent, Filter, Record and
 * Deliver in that order, so held keys and mouse position are current before a listener runs, and
 * events dropped by Filter are not recorded. While a replay file is open, NextEvent reads from it
 * and PushEvent discards its input.
 */
#include "base/Application/EventSystem.h"

#include "base/utils/BadAllocation.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "platform/win32/FileApi.h"
#include "platform/win32/SafeFileWriter.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <utility>

namespace
{
// Character codes the event system never passes on as text input.
bool IsBlockedChar(std::int32_t code)
{
    switch (code)
    {
    case 33:
    case 34:
    case 47:
    case 91:
    case 92:
    case 93:
    case 94:
    case 96:
    case 123:
    case 125:
    case 126:
    case 167:
    case 176:
    case 178:
    case 179:
    case 180:
        return true;
    default:
        // The digits 48 to 57 lie between the two ranges and pass.
        return (code >= 36 && code <= 42) || (code >= 58 && code <= 63);
    }
}

// Indexed by event type. Slot 0 is null because Record prints names from type 1 on; raising
// kEventTypeCount needs a new entry here, or Record would read past the end.
const char* const kTypeNames[] = {
    nullptr,
    "evtChar            ,",
    "evtTimer           ,",
    "evtMouseMove       ,",
    "evtMouseWheel      ,",
    "evtKeyPress        ,",
    "evtKeyRepeat       ,",
    "evtKeyRelease      ,",
    "evtDoubleClick     ,",
    "evtDirectMouseMoveX,",
    "evtDirectMouseMoveY,",
    "evtDirectMouseMoveZ,",
};

// These types obey the listener's interval and the callback level in Deliver; other types ignore
// both.
bool IsTickDriven(std::int32_t type)
{
    return type == evtTimer || type == evtKeyRepeat;
}
} // namespace

EventSystem* EVENTSYSTEM()
{
    return AccessSingleton<EventSystem>();
}

EventSystem::EventSystem() = default;

EventSystem::~EventSystem()
{
    // An open recording is committed on this path, through CloseFiles and CloseRecordFile.
    Reset();
    ReleaseSingleton(this);
}

void EventSystem::SetTickInterval(float interval)
{
    // Update advances its due times by this interval until they pass the current time, so zero or
    // a negative value would keep those loops from ending.
    if (interval > 0.0f)
    {
        m_tickInterval = interval;
    }
}

bool EventSystem::AddListener(const std::string& name, EventCallback* callback, std::int32_t type, std::int32_t key,
                              std::int32_t modifier, std::uint16_t interval, std::uint16_t priority)
{
    // The callback is ours from here on, also when no list exists for the type.
    OwnedCallback<EventCallback> owned(callback);
    if (!owned || type < 0 || type >= kEventTypeCount)
    {
        return false;
    }
    EventListener listener;
    listener.name = name;
    listener.callback = std::move(owned);
    listener.type = type;
    listener.key = key;
    listener.modifier = modifier;
    listener.interval = interval;
    listener.priority = priority;
    // Intervals count from here: with interval 5, a listener added at tick 100 is due at ticks
    // 105, 110 and so on.
    listener.startTick = m_ticks;
    listener.id = ++m_idCounter;

    ListenerList& list = m_listeners[type];
    auto place = list.end();
    // The list runs from high to low priority, equal ones in order of adding. Adding a 2 to 3, 2,
    // 0 places it before the 0; a new 0 has nothing below it and goes to the end.
    if (priority != 0)
    {
        place = std::find_if(list.begin(), list.end(),
                             [priority](const EventListener& other) { return other.priority < priority; });
    }
    list.insert(place, std::move(listener));
    return true;
}

// Marks every listener of that name instead of erasing it, because Deliver may be walking this
// list right now. The mark works at once, since Deliver skips marked records; false means nothing
// was newly marked.
bool EventSystem::RemoveListener(std::int32_t type, const std::string& name)
{
    if (type < 0 || type >= kEventTypeCount)
    {
        return false;
    }
    bool any = false;
    for (EventListener& listener : m_listeners[type])
    {
        if (listener.name == name && !listener.removed)
        {
            listener.removed = true;
            any = true;
        }
    }
    if (any)
    {
        m_removalPending = true;
    }
    return any;
}

void EventSystem::PushEvent(const EventData& event)
{
    // Ticks, repeats and live input are all dropped here during a replay, since the file supplies
    // its own.
    if (m_replayFile)
    {
        return;
    }
    if (event.type == evtChar && IsBlockedChar(event.value & 0xFFFF))
    {
        return;
    }
    m_queue.push_back(event);
}

void EventSystem::Update(float time)
{
    m_currentTime = time;
    m_consumedKeys.clear();
    // Taken once, before the queue runs: if the replay file ends during this update, generated
    // ticks and repeats start again only with the next one.
    const bool replaying = IsReplaying();
    if (!replaying && m_tickInterval > 0.0f && time >= m_nextTickTime)
    {
        // Catches up after a slow frame: with a due time of 0, an interval of 0.02 and a time of
        // 0.05, it queues three ticks (for 0, 0.02 and 0.04) and leaves 0.06 as the next due time.
        do
        {
            EventData tick;
            tick.type = evtTimer;
            PushEvent(tick);
            m_nextTickTime += m_tickInterval;
        } while (time >= m_nextTickTime);
    }
    // Runs before the repeats are made, so presses and releases waiting in the queue have already
    // updated m_heldKeys.
    ProcessQueue();
    if (!replaying)
    {
        if (time >= m_nextRepeatTime)
        {
            do
            {
                m_nextRepeatTime += m_tickInterval;
                // PushEvent only queues, so the set does not change while it is being walked.
                for (std::int32_t key : m_heldKeys)
                {
                    EventData repeat;
                    repeat.type = evtKeyRepeat;
                    repeat.key = key;
                    PushEvent(repeat);
                }
            } while (time >= m_nextRepeatTime);
        }
        ProcessQueue();
    }
    // Erasing a record would invalidate the iterator of a Deliver still in progress further up the
    // stack. A listener that runs Update itself must therefore have the callback level raised,
    // which puts the purge off until an update at level 0.
    if (m_callbackLevel == 0 && m_removalPending)
    {
        PurgeRemoved();
    }
}

// Runs until the source is dry, so events that a listener pushes are handled in the same call. A
// listener that answers each event with a new one of the same kind would keep this loop going.
void EventSystem::ProcessQueue()
{
    EventData event;
    bool stop = false;
    while (NextEvent(event, stop))
    {
        if (event.type == evtTimer)
        {
            // Counted before delivery, so listeners see the new tick number. The count stays
            // within 0 and kTickWrap - 1, which the elapsed time calculation in Deliver relies on.
            if (++m_ticks >= kTickWrap)
            {
                m_ticks -= kTickWrap;
            }
        }
        if (!Filter(event))
        {
            continue;
        }
        Record(event);
        Deliver(event);
    }
}

bool EventSystem::NextEvent(EventData& event, bool& stop)
{
    if (stop)
    {
        return false;
    }
    if (m_replayFile)
    {
        EventData record;
        // A short read means the end of the file or a cut last record; either way the replay
        // closes and live input is accepted again.
        if (std::fread(&record, 1, sizeof(record), m_replayFile.get()) != sizeof(record))
        {
            CloseReplayFile();
            return false;
        }
        if (record.time > m_currentTime)
        {
            // The record belongs to a later update, so the file position steps back by its 24
            // bytes and the next update reads it again.
            std::fseek(m_replayFile.get(), -static_cast<long>(sizeof(record)), SEEK_CUR);
            return false;
        }
        if (record.key == kReplayStopKeyPrintScreen || record.key == kReplayStopKeyF12)
        {
            stop = true;
            return false;
        }
        event = record;
        return true;
    }
    if (m_queue.empty())
    {
        return false;
    }
    event = m_queue.front();
    m_queue.pop_front();
    // Live events carry the time of the update that handles them, not of their push. Recorded
    // times therefore do not fall as long as Update's time does not, which CheckReplayFile
    // demands.
    event.time = m_currentTime;
    return true;
}

// Updates the mouse and key state from the event and answers whether it is worth delivering.
// Replayed events pass through here too, which rebuilds the same state from the file.
bool EventSystem::Filter(const EventData& event)
{
    switch (event.type)
    {
    case evtMouseMove:
    {
        m_prevMouseX = m_mouseX;
        m_prevMouseY = m_mouseY;
        // The value packs x in the low and y in the high 16 bits, both signed: 0xFFFF0005 gives x
        // = 5 and y = -1.
        const auto x = static_cast<std::int16_t>(event.value & 0xFFFF);
        const auto y = static_cast<std::int16_t>((static_cast<std::uint32_t>(event.value) >> 16) & 0xFFFF);
        // The first move passes even at (0, 0), because the stored position means nothing until
        // then.
        if (m_mousePositionKnown && x == m_mouseX && y == m_mouseY)
        {
            return false;
        }
        m_mouseX = x;
        m_mouseY = y;
        m_mousePositionKnown = true;
        return true;
    }
    case evtKeyPress:
        // A press of a key already held is dropped; repeats come from Update instead.
        return m_heldKeys.insert(event.key).second;
    case evtKeyRelease:
        // A release without a known press, as after ClearHeldKeys, is dropped.
        return m_heldKeys.erase(event.key) > 0;
    default:
        return true;
    }
}

void EventSystem::Record(const EventData& event)
{
    if (m_recordFile)
    {
        // Handed to the system at once, so the records of a run that dies next are kept.
        m_recordFile->Write(&event, sizeof(event));
        m_recordFile->Flush();
    }
    if (std::FILE* log = m_eventLog.get())
    {
        std::fprintf(log, "%8.8f,", static_cast<double>(event.time));
        if (event.type >= 1 && event.type < kEventTypeCount)
        {
            std::fputs(kTypeNames[event.type], log);
        }
        std::fprintf(log, "key=%10i     ,modifier=%10i,value=%10i\n", event.key, event.modifier, event.value);
        std::fflush(log);
    }
}

void EventSystem::Deliver(EventData& event)
{
    // The type indexes m_listeners, and PushEvent does not check its range.
    if (event.type < 0 || event.type >= kEventTypeCount)
    {
        return;
    }
    auto& list = m_listeners[event.type];
    if (list.empty())
    {
        return;
    }
    const bool tickDriven = IsTickDriven(event.type);
    for (auto it = list.begin(); it != list.end();)
    {
        EventListener& listener = *it;
        ++it; // remembered before the call: the listener may add or remove listeners
        if (listener.removed)
        {
            continue;
        }
        if (tickDriven)
        {
            // Raising the callback level silences ticks and repeats for listeners of lower
            // priority, while other events still reach them.
            if (listener.priority < m_callbackLevel)
            {
                continue;
            }
            if (listener.interval > 1)
            {
                // The second form covers a count that has wrapped: start 362879990 and now 5 give
                // 15 elapsed ticks. Intervals that divide kTickWrap, such as 1 to 10, keep their
                // rhythm across the wrap.
                std::uint32_t elapsed = m_ticks >= listener.startTick ? m_ticks - listener.startTick
                                                                      : m_ticks + kTickWrap - listener.startTick;
                if (elapsed % listener.interval != 0)
                {
                    continue;
                }
            }
            if (CallListener(listener, event))
            {
                return;
            }
        }
        else if (CallListener(listener, event))
        {
            if (event.type == evtKeyPress)
            {
                // Hides the key from IsKeyDown and from use as a modifier until the next Update
                // clears the set.
                m_consumedKeys.insert(event.key);
            }
            return;
        }
    }
}

// Checks modifier and key, then calls and times the callback. False means either that the listener
// did not match or that it declined, so Deliver goes on to the next one.
bool EventSystem::CallListener(EventListener& listener, EventData& event)
{
    if (listener.modifier != 0)
    {
        // The modifier must be held, and its own press must not have been consumed in this update.
        if (m_consumedKeys.count(listener.modifier) || !m_heldKeys.count(listener.modifier))
        {
            return false;
        }
        event.modifier = listener.modifier;
    }
    else if ((event.type == evtKeyPress || event.type == evtKeyRepeat) &&
             (m_heldKeys.count(16) || m_heldKeys.count(17)))
    {
        return false;
    }
    // Key 0 in a listener matches any key. Types below evtKeyPress, such as characters and ticks,
    // are not compared by key.
    if (event.type >= evtKeyPress && listener.key != 0 && listener.key != event.key)
    {
        return false;
    }
    if (!listener.callback)
    {
        return false;
    }
    const auto start = std::chrono::steady_clock::now();
    const bool answer = listener.callback->Invoke(event);
    // The listener may have removed itself, but its record lives until the end of the update.
    const float seconds = std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
    ++listener.callCount;
    listener.totalCallTime += seconds;
    if (seconds > listener.longestCall)
    {
        listener.longestCall = seconds;
    }
    return answer;
}

void EventSystem::PurgeRemoved()
{
    for (ListenerList& list : m_listeners)
    {
        list.remove_if([](const EventListener& listener) { return listener.removed; });
    }
    m_removalPending = false;
}

void EventSystem::CloseFiles()
{
    m_eventLog.reset();
    CloseRecordFile();
    m_replayFile.reset();
}

void EventSystem::CloseRecordFile()
{
    // Commit moves the finished recording to its target name. A failure is only logged, and the
    // writer is dropped in either case.
    if (m_recordFile && !m_recordFile->Commit())
    {
        LogConsoleFormat(LOGSOURCE(), L"Record file \"#\" not kept: #", m_recordFile->GetTarget(),
                         m_recordFile->GetFailure());
    }
    m_recordFile.reset();
}

// Returns to a state without files, listeners, queued events or held keys; the tick count, due
// times and mouse position stay. It must not be called from a listener, because clearing the lists
// destroys the record that Deliver is working on.
void EventSystem::Reset()
{
    CloseFiles();
    m_queue.clear();
    for (ListenerList& list : m_listeners)
    {
        list.clear();
    }
    m_removalPending = false;
    m_heldKeys.clear();
    m_consumedKeys.clear();
}

bool EventSystem::IsKeyDown(std::int32_t key, bool ignoreConsumption) const
{
    if (!m_heldKeys.count(key))
    {
        return false;
    }
    return ignoreConsumption || !m_consumedKeys.count(key);
}

bool EventSystem::OpenEventLog(const std::wstring& path)
{
    // An earlier log is closed even if the new one cannot be opened; logging is then off.
    m_eventLog.reset(_wfopen(path.c_str(), L"w"));
    return m_eventLog != nullptr;
}

bool EventSystem::OpenRecordFile(const std::wstring& path)
{
    // The earlier recording is finished first, so two writers are never open at once, even for the
    // same path. If the new one fails to open, nothing is being recorded.
    CloseRecordFile();
    auto writer = std::make_unique<win32::SafeFileWriter>(path);
    if (!writer->Open())
    {
        return false;
    }
    m_recordFile = std::move(writer);
    return true;
}

bool EventSystem::OpenReplayFile(const std::wstring& path)
{
    // Any earlier replay ends here, so a refused file leaves the system on live input.
    m_replayFile.reset();
    FileHandle file(_wfopen(path.c_str(), L"rb"));
    if (!file)
    {
        return false;
    }
    std::wstring reason;
    std::size_t cutBytes = 0;
    if (!CheckReplayFile(file.get(), reason, cutBytes))
    {
        file.reset();
        // A console line: an error line ends the program once the window exists, and a replay
        // that cannot be played must leave the run going on live input.
        LogConsoleFormat(LOGSOURCE(), L"Replay file # refused: #", path, reason);
        return false;
    }
    if (cutBytes != 0)
    {
        LogConsoleFormat(LOGSOURCE(), L"Replay file # ends in a cut record (# bytes); the replay stops before it", path,
                         static_cast<std::uint64_t>(cutBytes));
    }
    // Set only after the check has passed, because an open m_replayFile is what switches the
    // system to replaying.
    m_replayFile = std::move(file);
    return true;
}

bool EventSystem::CheckReplayFile(std::FILE* file, std::wstring& reason, std::size_t& cutBytes)
{
    // A replay drives the whole game, so a file that would feed it garbage is refused up front
    // instead of being played until the damage shows. A cut last record is what a recording
    // killed mid-write leaves: the records before it are whole and are played, reading stops there.
    cutBytes = 0;
    EventData record;
    std::uint32_t index = 0;
    float previousTime = 0.0f;
    std::size_t got = 0;
    while ((got = std::fread(&record, 1, sizeof(record), file)) == sizeof(record))
    {
        if (record.type < evtChar || record.type >= kEventTypeCount)
        {
            reason =
                L"record " + std::to_wstring(index) + L" has the unknown event type " + std::to_wstring(record.type);
            return false;
        }
        // Equal times are fine, as events of one update share their time; only a step backwards is
        // refused.
        if (!std::isfinite(record.time) || record.time < 0.0f || record.time < previousTime)
        {
            reason = L"record " + std::to_wstring(index) + L" has an impossible time";
            return false;
        }
        previousTime = record.time;
        ++index;
    }
    // A file of 60 bytes holds two whole records and leaves 12 cut bytes. One shorter than a
    // single record is refused below as empty.
    cutBytes = got;
    if (index == 0)
    {
        reason = L"the file holds no events";
        return false;
    }
    // The check has read to the end; rewinding also clears the end-of-file state, so NextEvent
    // starts at the first record.
    std::rewind(file);
    return true;
}

void EventSystem::CloseReplayFile()
{
    m_replayFile.reset();
}

void EventSystem::LogAction(const std::string& text)
{
    if (std::FILE* log = m_eventLog.get())
    {
        std::fprintf(log, "action:%s\n", text.c_str());
        std::fflush(log);
    }
}

void EventSystem::ResetListenerStatistics()
{
    for (ListenerList& list : m_listeners)
    {
        for (EventListener& listener : list)
        {
            listener.callCount = 0;
            listener.longestCall = 0.0f;
            listener.totalCallTime = 0.0f;
        }
    }
}

std::string EventSystem::GetListenerReport(std::int32_t type) const
{
    std::ostringstream out;
    if (type < 0 || type >= kEventTypeCount)
    {
        return out.str();
    }
    // Only priorities 0 to 3 are listed; a listener with a higher priority does not appear.
    for (int level = 3; level >= 0; --level)
    {
        out << "\nLevel " << level << ":\n"
            << "-------\n";
        for (const EventListener& listener : m_listeners[type])
        {
            if (listener.priority != level)
            {
                continue;
            }
            out << listener.name << ":\n\t\t\t\t";
            float interval = 1.0f;
            if (IsTickDriven(type))
            {
                interval = static_cast<float>(listener.interval);
                out << "(interval = " << interval << " ticks)";
                if (interval <= 0.0f)
                {
                    interval = 1.0f;
                }
            }
            const float average = listener.callCount ? listener.totalCallTime / static_cast<float>(listener.callCount)
                                                     : listener.totalCallTime;
            // The average is spread over the interval to give a cost per tick: 2 ms every 10 ticks
            // shows as 0.2 ms. The maximum stays that of a single call.
            out << "\t\t max/avg " << listener.longestCall * 1000.0f << " / " << average * 1000.0f / interval
                << " ms\n";
        }
    }
    return out.str();
}

// Adds up the listeners' longest calls and their averages per tick. The first sum is a worst case
// in which all the longest calls fall together, not a measured frame.
std::wstring EventSystem::GetListenerTimeSummary(std::int32_t type) const
{
    float longest = 0.0f;
    float averages = 0.0f;
    if (type >= 0 && type < kEventTypeCount)
    {
        for (const EventListener& listener : m_listeners[type])
        {
            float interval = IsTickDriven(type) && listener.interval > 0 ? static_cast<float>(listener.interval) : 1.0f;
            const float average = listener.callCount ? listener.totalCallTime / static_cast<float>(listener.callCount)
                                                     : listener.totalCallTime;
            longest += listener.longestCall * 1000.0f;
            averages += average * 1000.0f / interval;
        }
    }
    std::wostringstream out;
    out << longest << L" / " << averages << L" ms";
    return out.str();
}

// Includes listeners marked removed until the purge, unlike GetListeners.
std::size_t EventSystem::GetListenerCount(std::int32_t type) const
{
    return (type >= 0 && type < kEventTypeCount) ? m_listeners[type].size() : 0;
}

std::vector<const EventListener*> EventSystem::GetListeners(std::int32_t type) const
{
    std::vector<const EventListener*> out;
    if (type >= 0 && type < kEventTypeCount)
    {
        for (const EventListener& listener : m_listeners[type])
        {
            if (!listener.removed)
            {
                // The pointer stays valid until the listener is purged or Reset clears the lists,
                // so callers should not keep it across updates.
                out.push_back(&listener);
            }
        }
    }
    return out;
}
