#pragma once
// The base of every AI controller. One controller serves all game objects of its kind: the AI
// system registers it once by name, objects attach to it by id, and on every AI tick it updates
// the objects whose turn it is. The base keeps the attached objects (mountable ones first), the
// controller's settings object (folder "controller"), the schedule and an optional timer
// listener; what happens to an object lives in the virtual operations derived controllers
// override. Per-object state belongs in the objects' variables, never in the controller.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/data/DataObjectRef.h"

#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

struct EventData;

class AIController
{
public:
    // Timing of one kind of update, for the performance report.
    struct UpdateStatistics
    {
        std::uint32_t sampleCount = 0;
        float maxSeconds = 0.0f;
        float totalSeconds = 0.0f;
        // Objects the latest update served.
        std::int32_t objectCount = 0;
    };

    AIController() = default;
    // Releases the attached objects and the settings, and takes the timer listener (if it was
    // started) out of the event system.
    virtual ~AIController();
    AIController(const AIController&) = delete;
    AIController& operator=(const AIController&) = delete;

    // The operations a controller overrides, in the order every controller keeps them.
    // After ReadBaseSettings at registration; true.
    virtual bool ReadSettings();
    // When the AI system shuts down.
    virtual void Shutdown();
    // After an object was attached, before one is detached; the answers are not looked at.
    virtual bool AttachObject(const GameObjectPtr& object);
    virtual bool DetachObject(const GameObjectPtr& object);
    // Each event of the controller's timer listener, per object; true consumes the event.
    virtual bool OnEvent(const GameObjectPtr& object, const EventData& event);
    // Kept for the order of the operations; nothing calls it.
    virtual void ReservedOperation(const GameObjectPtr& object);
    // The per-tick work for one object.
    virtual void UpdateObject(const GameObjectPtr& object);

    // Counted references: the AI system's registry holds one; the release of the last one
    // deletes the controller.
    void AddReference() { ++m_referenceCount; }
    void ReleaseReference();
    std::int32_t GetReferenceCount() const { return m_referenceCount; }

    // Reads "basicupdateinterval", "interval" and "multiplicator" from the data object of the
    // controller's name in folder "controller", each only when it is there typed long. Without
    // the object the values stay. An interval below 1 is taken as 1, with a console line.
    bool ReadBaseSettings();

    // Attaches the object of that id (once; a MOUNTABLE one at the front). An id the game-object
    // manager does not know is refused with a console line.
    void AddGameObject(std::uint32_t objectId);
    // Detaches the id (DetachObject first while the manager still knows the object); false when
    // it was not attached.
    bool RemoveGameObject(std::uint32_t objectId);
    // One AI tick: every attached object whose id x multiplicator falls on the tick's phase of
    // the update interval is updated, in attachment order. An update may detach any object,
    // itself included, and attach others.
    void UpdateObjects();
    std::int32_t GetObjectCount() const { return static_cast<std::int32_t>(m_attached.size()); }
    // Attached ids in the order updates visit them.
    std::vector<std::uint32_t> GetObjectIds() const;
    bool IsAttached(std::uint32_t objectId) const { return m_byId.contains(objectId); }

    // Registers the timer listener (event type timer, under the controller's name) that offers
    // each event to every attached object.
    void StartEventListener(std::uint16_t intervalTicks);
    bool OnEventListener(const EventData& event);

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    std::int32_t GetUpdatePass() const { return m_updatePass; }
    void SetUpdatePass(std::int32_t pass) { m_updatePass = pass; }
    std::int32_t GetBasicUpdateInterval() const { return m_basicUpdateInterval; }
    std::int32_t GetUpdateInterval() const { return m_updateInterval; }
    std::int32_t GetMultiplicator() const { return m_multiplicator; }
    // An interval below 1 is taken as 1 (with a console line).
    void SetUpdateInterval(std::int32_t interval);
    void SetMultiplicator(std::int32_t multiplicator);
    // Seconds one update of an object spans: the interval in event-system ticks.
    float GetUpdateTimeStep() const;
    std::uint16_t GetListenerPriority() const { return m_listenerPriority; }
    void SetListenerPriority(std::uint16_t priority) { m_listenerPriority = priority; }

    UpdateStatistics& BasicUpdateStatistics() { return m_basicStatistics; }
    UpdateStatistics& UpdateStatisticsRecord() { return m_updateStatistics; }
    const UpdateStatistics& BasicUpdateStatistics() const { return m_basicStatistics; }
    const UpdateStatistics& UpdateStatisticsRecord() const { return m_updateStatistics; }

protected:
    const DataObjectRef& Settings() const { return m_settings; }
    // Takes the setting only when the settings object holds it with this type. The lookup never
    // registers a key name: many setting names are in no data at all.
    template <VariableMap M> void ReadSetting(const std::string& name, VariableValue<M>& value) const
    {
        const GameObjectPtr& settings = m_settings.GetObject();
        KeyId key = 0;
        if (settings && KEYREGISTRY()->FindKeyId(name, key) && settings->HasVariable<M>(key))
        {
            value = *settings->VariableAt<M>(key);
        }
    }
    // Scratch out-value for the typed settings getters of derived controllers.
    bool m_found = false;

private:
    struct Attached
    {
        std::uint32_t id = 0;
        GameObjectPtr object;
        std::uint32_t phase = 0;
        Attached* previousInPhase = nullptr;
        Attached* nextInPhase = nullptr;
    };
    using AttachedList = std::list<Attached>;
    // The objects of one phase of the schedule, in attachment order.
    struct PhaseList
    {
        Attached* first = nullptr;
        Attached* last = nullptr;
    };
    // A walk over a phase in progress: the entry it goes on with, moved on when that entry is
    // detached. Nested walks chain.
    struct WalkCursor
    {
        Attached* next = nullptr;
        WalkCursor* outer = nullptr;
    };

    std::int32_t UsableInterval(std::int32_t interval) const;
    std::uint32_t PhaseOf(std::uint32_t objectId) const;
    void LinkPhase(Attached& entry, bool atFront);
    void UnlinkPhase(Attached& entry);
    void RebuildPhases();
    void Erase(AttachedList::iterator entry);
    void RecordUpdate(float seconds, std::int32_t objects);
    static void PrefetchAhead(const Attached* entry);

    std::int32_t m_referenceCount = 0;
    DataObjectRef m_settings;
    std::int32_t m_basicUpdateInterval = 0;
    std::int32_t m_updateInterval = 1;
    std::int32_t m_multiplicator = 1;
    AttachedList m_attached;
    std::unordered_map<std::uint32_t, AttachedList::iterator> m_byId;
    std::unordered_map<std::uint32_t, PhaseList> m_phases;
    WalkCursor* m_walk = nullptr;
    std::string m_name;
    std::int32_t m_updatePass = 0;
    std::uint16_t m_listenerPriority = 0;
    bool m_listening = false;
    UpdateStatistics m_basicStatistics;
    UpdateStatistics m_updateStatistics;
};

// A counted reference to a controller.
class AIControllerRef
{
public:
    AIControllerRef() = default;
    explicit AIControllerRef(AIController* controller) : m_controller(controller)
    {
        if (m_controller)
        {
            m_controller->AddReference();
        }
    }
    AIControllerRef(const AIControllerRef& other) : AIControllerRef(other.m_controller) {}
    AIControllerRef(AIControllerRef&& other) noexcept : m_controller(other.m_controller)
    {
        other.m_controller = nullptr;
    }
    AIControllerRef& operator=(AIControllerRef other) noexcept
    {
        std::swap(m_controller, other.m_controller);
        return *this;
    }
    ~AIControllerRef()
    {
        if (m_controller)
        {
            m_controller->ReleaseReference();
        }
    }

    AIController* Get() const { return m_controller; }
    AIController* operator->() const { return m_controller; }
    explicit operator bool() const { return m_controller != nullptr; }

private:
    AIController* m_controller = nullptr;
};
