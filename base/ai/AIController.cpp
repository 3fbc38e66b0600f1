#include "base/ai/AIController.h"

#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/data/Config.h"
#include "base/time/AITime.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"

#include <algorithm>
#include <chrono>

namespace
{
constexpr const wchar_t* kSettingsFolder = L"controller";

std::wstring SettingsName(const std::string& name)
{
    // The data store keeps its object names in lower case.
    std::wstring wide;
    wide.reserve(name.size());
    for (unsigned char ch : name)
    {
        wide.push_back(static_cast<wchar_t>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch));
    }
    return wide;
}

// A setting is taken only when the settings object holds it typed long.
void ReadLongSetting(const char* key, const DataObjectRef& settings, std::int32_t& value)
{
    if (Config::Has<VariableMap::Long>(key, settings))
    {
        value = Config::GetLong(key, settings, nullptr, value);
    }
}
} // namespace

AIController::~AIController()
{
    if (m_listening && SingletonExists<EventSystem>())
    {
        EVENTSYSTEM()->RemoveListener(evtTimer, m_name);
    }
}

bool AIController::ReadSettings()
{
    return true;
}

void AIController::Shutdown() {}

bool AIController::AttachObject(const GameObjectPtr&)
{
    return true;
}

bool AIController::DetachObject(const GameObjectPtr&)
{
    return true;
}

bool AIController::OnEvent(const GameObjectPtr&, const EventData&)
{
    return false;
}

void AIController::ReservedOperation(const GameObjectPtr&) {}

void AIController::UpdateObject(const GameObjectPtr&) {}

void AIController::ReleaseReference()
{
    if (--m_referenceCount <= 0)
    {
        delete this;
    }
}

bool AIController::ReadBaseSettings()
{
    const std::wstring name = SettingsName(m_name);
    if (!DataObjectExists(name, kSettingsFolder))
    {
        return true;
    }
    m_settings.Set(name, kSettingsFolder);
    m_basicUpdateInterval = 0;
    ReadLongSetting("basicupdateinterval", m_settings, m_basicUpdateInterval);
    std::int32_t interval = 1;
    ReadLongSetting("interval", m_settings, interval);
    m_updateInterval = UsableInterval(interval);
    m_multiplicator = 1;
    ReadLongSetting("multiplicator", m_settings, m_multiplicator);
    RebuildPhases();
    return true;
}

std::int32_t AIController::UsableInterval(std::int32_t interval) const
{
    // The schedule divides by the interval.
    if (interval < 1)
    {
        LogConsoleFormat(LOGSOURCE(), L"AIController #: update interval # is below 1, 1 is used", m_name, interval);
        return 1;
    }
    return interval;
}

void AIController::SetUpdateInterval(std::int32_t interval)
{
    interval = UsableInterval(interval);
    if (interval != m_updateInterval)
    {
        m_updateInterval = interval;
        RebuildPhases();
    }
}

void AIController::SetMultiplicator(std::int32_t multiplicator)
{
    if (multiplicator != m_multiplicator)
    {
        m_multiplicator = multiplicator;
        RebuildPhases();
    }
}

float AIController::GetUpdateTimeStep() const
{
    return static_cast<float>(m_updateInterval) * EVENTSYSTEM()->GetTickInterval();
}

void AIController::AddGameObject(std::uint32_t objectId)
{
    GameObjectPtr object;
    if (!GAMEOBJECTMANAGER()->GetObject(objectId, object))
    {
        ErrorImpl* log = ERROR();
        log->SetSource("AIController", 94);
        LogConsoleFormat(log, L"AIController: Failed to add invalid game object id");
        return;
    }
    if (m_byId.contains(objectId))
    {
        return;
    }
    const bool atFront = object->TestBool(MOUNTABLE);
    const auto entry = m_attached.emplace(atFront ? m_attached.begin() : m_attached.end());
    entry->id = objectId;
    entry->object = object;
    entry->phase = PhaseOf(objectId);
    m_byId.emplace(objectId, entry);
    LinkPhase(*entry, atFront);
    AttachObject(object);
}

bool AIController::RemoveGameObject(std::uint32_t objectId)
{
    if (!m_byId.contains(objectId))
    {
        return false;
    }
    GameObjectPtr object;
    if (GAMEOBJECTMANAGER()->GetObject(objectId, object))
    {
        DetachObject(object);
    }
    // The object's reference goes with its id even when the manager no longer knows the object:
    // a reference left behind would keep it updated, and alive, until shutdown.
    if (const auto found = m_byId.find(objectId); found != m_byId.end())
    {
        Erase(found->second);
    }
    return true;
}

void AIController::PrefetchAhead(const Attached* entry)
{
    // A walk over thousands of objects finds each one cold. While one object is updated, the
    // processor fetches the variables of the next (whose tables it was asked for one object
    // earlier) and the tables of the one after: the variables hang off the tables, so asking for
    // both of one object at once would wait for the tables right here.
    const Attached* next = entry->nextInPhase;
    if (!next)
    {
        return;
    }
    if (next->object)
    {
        next->object->PrefetchVariables();
    }
    if (const Attached* after = next->nextInPhase; after && after->object)
    {
        after->object->PrefetchTables();
    }
}

void AIController::UpdateObjects()
{
    const auto start = std::chrono::steady_clock::now();
    // The phase of the whole count, never negative, so the schedule runs on at any count.
    const std::int64_t interval = m_updateInterval;
    std::int64_t phase = AITIME()->m_Count % interval;
    if (phase < 0)
    {
        phase += interval;
    }
    std::int32_t updated = 0;
    const auto list = m_phases.find(static_cast<std::uint32_t>(phase));
    if (list != m_phases.end())
    {
        if (list->second.first && list->second.first->object)
        {
            list->second.first->object->PrefetchTables();
        }
        WalkCursor cursor{list->second.first, m_walk};
        m_walk = &cursor;
        while (Attached* entry = cursor.next)
        {
            // Moved on before the call, so the object may detach itself (or the next one).
            cursor.next = entry->nextInPhase;
            PrefetchAhead(entry);
            const GameObjectPtr object = entry->object;
            UpdateObject(object);
            ++updated;
        }
        m_walk = cursor.outer;
    }
    RecordUpdate(std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count(), updated);
}

std::vector<std::uint32_t> AIController::GetObjectIds() const
{
    std::vector<std::uint32_t> ids;
    ids.reserve(m_attached.size());
    for (const Attached& entry : m_attached)
    {
        ids.push_back(entry.id);
    }
    return ids;
}

void AIController::StartEventListener(std::uint16_t intervalTicks)
{
    auto* callback =
        NewCallback<MethodCallback1Param<AIController, bool, const EventData&>>(this, &AIController::OnEventListener);
    m_listening =
        EVENTSYSTEM()->AddListener(m_name, callback, evtTimer, 0, 0, intervalTicks, m_listenerPriority) || m_listening;
}

bool AIController::OnEventListener(const EventData& event)
{
    // Offered to the objects attached when the event came; one detached on the way is skipped.
    bool consumed = false;
    for (const std::uint32_t id : GetObjectIds())
    {
        GameObjectPtr object;
        if (m_byId.contains(id) && GAMEOBJECTMANAGER()->GetObject(id, object))
        {
            consumed = OnEvent(object, event) || consumed;
        }
    }
    return consumed;
}

std::uint32_t AIController::PhaseOf(std::uint32_t objectId) const
{
    return objectId * static_cast<std::uint32_t>(m_multiplicator) % static_cast<std::uint32_t>(m_updateInterval);
}

void AIController::LinkPhase(Attached& entry, bool atFront)
{
    PhaseList& list = m_phases[entry.phase];
    if (!list.first)
    {
        list.first = list.last = &entry;
        entry.previousInPhase = entry.nextInPhase = nullptr;
    }
    else if (atFront)
    {
        entry.previousInPhase = nullptr;
        entry.nextInPhase = list.first;
        list.first->previousInPhase = &entry;
        list.first = &entry;
    }
    else
    {
        entry.previousInPhase = list.last;
        entry.nextInPhase = nullptr;
        list.last->nextInPhase = &entry;
        list.last = &entry;
    }
}

void AIController::UnlinkPhase(Attached& entry)
{
    for (WalkCursor* cursor = m_walk; cursor; cursor = cursor->outer)
    {
        if (cursor->next == &entry)
        {
            cursor->next = entry.nextInPhase;
        }
    }
    const auto list = m_phases.find(entry.phase);
    if (list == m_phases.end())
    {
        return;
    }
    (entry.previousInPhase ? entry.previousInPhase->nextInPhase : list->second.first) = entry.nextInPhase;
    (entry.nextInPhase ? entry.nextInPhase->previousInPhase : list->second.last) = entry.previousInPhase;
    entry.previousInPhase = entry.nextInPhase = nullptr;
    if (!list->second.first)
    {
        m_phases.erase(list);
    }
}

void AIController::RebuildPhases()
{
    // A walk in progress stops where it is: its phase lists are made anew.
    for (WalkCursor* cursor = m_walk; cursor; cursor = cursor->outer)
    {
        cursor->next = nullptr;
    }
    m_phases.clear();
    for (Attached& entry : m_attached)
    {
        entry.phase = PhaseOf(entry.id);
        LinkPhase(entry, false);
    }
}

void AIController::Erase(AttachedList::iterator entry)
{
    UnlinkPhase(*entry);
    m_byId.erase(entry->id);
    // The reference goes last: the object's release may run code that looks at this controller.
    GameObjectPtr object = std::move(entry->object);
    m_attached.erase(entry);
}

void AIController::RecordUpdate(float seconds, std::int32_t objects)
{
    ++m_updateStatistics.sampleCount;
    m_updateStatistics.maxSeconds = std::max(m_updateStatistics.maxSeconds, seconds);
    m_updateStatistics.totalSeconds += seconds;
    m_updateStatistics.objectCount = objects;
}
