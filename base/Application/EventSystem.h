#pragma once
// The hub of input and periodic work. Input producers push events; once per frame Update
// generates timer ticks (0.02 s) and key repeats, filters and records the queued events, and
// delivers each to the listeners of its type in priority order. A listener answering true
// consumes the event. During a replay the events come from a record file instead.
#include "base/Application/EventData.h"
#include "base/utils/Callback.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace win32
{
class SafeFileWriter;
}

using EventCallback = Callback1Param<bool, const EventData&>;

constexpr std::uint32_t kTickWrap = 362880000u;

// Recorded key presses that end an update's replay where they stand (the record is consumed, not
// delivered, and the records after it wait for the next update): Print Screen and F12.
constexpr std::int32_t kReplayStopKeyPrintScreen = 44;
constexpr std::int32_t kReplayStopKeyF12 = 123;

struct EventListener
{
    std::string name;
    OwnedCallback<EventCallback> callback;
    std::int32_t id = 0;
    std::int32_t type = 0;
    std::int32_t key = 0;
    std::int32_t modifier = 0;
    std::uint32_t interval = 0;
    std::uint16_t priority = 0;
    std::uint32_t startTick = 0;
    bool removed = false;
    std::uint32_t callCount = 0;
    float longestCall = 0.0f;
    float totalCallTime = 0.0f;
};

class EventSystem
{
public:
    EventSystem();
    virtual ~EventSystem();
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    // Takes the callback (NewCallback memory) whatever the answer.
    bool AddListener(const std::string& name, EventCallback* callback, std::int32_t type, std::int32_t key,
                     std::int32_t modifier, std::uint16_t interval, std::uint16_t priority);
    bool RemoveListener(std::int32_t type, const std::string& name);
    void PushEvent(const EventData& event);
    void Update(float time);
    void Reset();
    bool IsKeyDown(std::int32_t key, bool ignoreConsumption) const;
    // Forgets every held key (focus changes), so no later repeat or release refers to them.
    void ClearHeldKeys() { m_heldKeys.clear(); }

    bool OpenEventLog(const std::wstring& path);
    bool OpenRecordFile(const std::wstring& path);
    // Refuses (false, with the reason in the error log) a file that is empty, ends in a partial
    // record, or holds a record no recording can produce; live input then goes on.
    bool OpenReplayFile(const std::wstring& path);
    void CloseReplayFile();
    void LogAction(const std::string& text);
    // Whether an event log is open: callers that build their action's text ask first.
    bool IsLoggingActions() const { return m_eventLog != nullptr; }
    bool IsReplaying() const { return m_replayFile != nullptr; }

    void ResetListenerStatistics();
    std::string GetListenerReport(std::int32_t type) const;
    std::wstring GetListenerTimeSummary(std::int32_t type) const;

    std::uint32_t GetTicks() const { return m_ticks; }
    void SetTicks(std::uint32_t ticks) { m_ticks = ticks % kTickWrap; }
    float GetTickInterval() const { return m_tickInterval; }
    void SetTickInterval(float interval);
    float GetLongestFrame() const { return m_longestFrame; }
    float GetCurrentTime() const { return m_currentTime; }
    std::uint16_t GetCallbackLevel() const { return m_callbackLevel; }
    void SetCallbackLevel(std::uint16_t level) { m_callbackLevel = level; }
    std::int32_t GetMouseX() const { return m_mouseX; }
    std::int32_t GetMouseY() const { return m_mouseY; }
    // Whether a pointer move has come at all: before the first one the position (0, 0) is no
    // place of the pointer, which may rest anywhere over the window.
    bool HasMousePosition() const { return m_mousePositionKnown; }
    std::int32_t GetPreviousMouseX() const { return m_prevMouseX; }
    std::int32_t GetPreviousMouseY() const { return m_prevMouseY; }
    std::size_t GetListenerCount(std::int32_t type) const;
    // The listeners of the type that are not marked removed, in delivery order.
    std::vector<const EventListener*> GetListeners(std::int32_t type) const;
    std::size_t GetQueuedEventCount() const { return m_queue.size(); }

private:
    struct FileClose
    {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    using FileHandle = std::unique_ptr<std::FILE, FileClose>;
    // A listener's record stays where it is while others are added or marked removed, so a
    // delivery may go on past it; marked records leave at the end of an update.
    using ListenerList = std::list<EventListener>;

    void ProcessQueue();
    bool NextEvent(EventData& event, bool& stop);
    bool Filter(const EventData& event);
    void Record(const EventData& event);
    void Deliver(EventData& event);
    bool CallListener(EventListener& listener, EventData& event);
    void PurgeRemoved();
    void CloseFiles();
    // Puts a finished recording in place of the file it replaces.
    void CloseRecordFile();
    static bool CheckReplayFile(std::FILE* file, std::wstring& reason, std::size_t& cutBytes);

    std::uint16_t m_callbackLevel = 0;
    bool m_removalPending = false;
    float m_currentTime = 0.0f;
    float m_tickInterval = 0.02f;
    float m_longestFrame = 0.06f;
    float m_nextTickTime = 0.0f;
    float m_nextRepeatTime = 0.0f;
    std::uint32_t m_ticks = 0;
    std::array<ListenerList, kEventTypeCount> m_listeners;
    std::int32_t m_idCounter = 0;
    std::deque<EventData> m_queue;
    std::int32_t m_mouseX = 0;
    std::int32_t m_mouseY = 0;
    bool m_mousePositionKnown = false;
    std::int32_t m_prevMouseX = -1;
    std::int32_t m_prevMouseY = -1;
    std::set<std::int32_t> m_heldKeys;
    std::set<std::int32_t> m_consumedKeys;
    FileHandle m_eventLog;
    // The recording replaces the file of the configured name only when it is closed whole; a
    // run that is killed leaves the old recording in place and its own beside it, under the
    // writer's temporary name.
    std::unique_ptr<win32::SafeFileWriter> m_recordFile;
    FileHandle m_replayFile;
};

EventSystem* EVENTSYSTEM();
