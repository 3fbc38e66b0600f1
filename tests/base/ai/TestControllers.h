/*
 * Controllers that do no work of their own but log the calls made on them, so that a test can
 * compare ids and order afterwards. The first kind keeps lists of object ids per instance and puts
 * some calls in a static journal as well, which shows the order across several controllers. The
 * second kind builds on it and logs scan notifications in the same two ways, one list per instance
 * and one shared. The shared lists are static and nothing here empties them, so entries stay until
 * a test clears them.
 */
#pragma once
// Controllers that record what the AI framework calls on them.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/ObjectInfluence.h"
#include "base/ai/AIController.h"
#include "base/ai/ScanNotifications.h"

#include <functional>
#include <string>
#include <vector>

class RecordingController : public AIController
{
public:
    // Calls of every recording controller, as "<name>:<call>[:<id>]", in order.
    static inline std::vector<std::string> journal;

    // The flag is written through this raw pointer on destruction, so the bool has to outlive the
    // controller. With the default null nothing is written.
    explicit RecordingController(bool* destroyed = nullptr) : m_destroyed(destroyed) {}
    ~RecordingController() override
    {
        if (m_destroyed)
        {
            *m_destroyed = true;
        }
    }

    bool ReadSettings() override
    {
        Note("ReadSettings");
        // Taken during the call, so a test can see the interval that was in force at this moment
        // even if it changes later.
        intervalAtReadSettings = GetUpdateInterval();
        return true;
    }
    void Shutdown() override { Note("Shutdown"); }
    bool AttachObject(const GameObjectPtr& object) override
    {
        attached.push_back(object->GetId());
        return true;
    }
    bool DetachObject(const GameObjectPtr& object) override
    {
        detached.push_back(object->GetId());
        return true;
    }
    bool OnEvent(const GameObjectPtr& object, const EventData&) override
    {
        offered.push_back(object->GetId());
        // The offer is recorded whatever the answer; true is returned only for the object whose id
        // equals consumingId.
        return object->GetId() == consumingId;
    }
    void UpdateObject(const GameObjectPtr& object) override
    {
        updated.push_back(object->GetId());
        Note("Update:" + std::to_string(object->GetId()));
        // The update is already recorded when the hook runs, so the hook sees its own call in the
        // lists. Calling an empty std::function would throw, hence the test.
        if (onUpdate)
        {
            onUpdate(*this, object);
        }
    }

    std::vector<std::uint32_t> attached;
    std::vector<std::uint32_t> detached;
    std::vector<std::uint32_t> offered;
    std::vector<std::uint32_t> updated;
    std::uint32_t consumingId = 0;
    std::int32_t intervalAtReadSettings = 0;
    std::function<void(RecordingController&, const GameObjectPtr&)> onUpdate;

private:
    void Note(const std::string& call) { journal.push_back(GetName() + ":" + call); }
    bool* m_destroyed;
};

// Stands in for the object scan and the collider scan, and answers influence queries.
class ScanningController : public RecordingController,
                           public ObjectScanNotifications,
                           public ColliderScanNotifications,
                           public InfluenceController
{
public:
    void OnObjectAdded(const GameObjectPtr& object) override { Heard("added", object); }
    void OnWaterRose(const GameObjectPtr& object) override { Heard("water", object); }
    // Both scans hear of removals; the object scan first.
    void OnObjectRemoved(const GameObjectPtr& object) override { Heard("removed", object); }

    bool HasInfluenceRadius(GameObject&, bool& result) override
    {
        // The return value says that the query was answered, the out parameter holds the answer.
        // The queries below that return false leave their out parameter untouched.
        result = true;
        return true;
    }
    bool GetInfluencePosition(GameObject&, PathPosition&) override { return false; }
    bool GetInfluenceRadius(GameObject&, float& result) override
    {
        result = 42.0f;
        return true;
    }
    bool SetInfluenceRadius(GameObject&, float) override { return false; }
    bool GetMaxInfluenceRadius(GameObject&, float&) override { return false; }
    bool HasInfluenceRect(GameObject&, bool&) override { return false; }
    bool GetInfluenceRectWidth(GameObject&, float&) override { return false; }
    bool GetInfluenceRectHeight(GameObject&, float&) override { return false; }
    bool SetInfluenceRectWidth(GameObject&, float) override { return false; }
    bool SetInfluenceRectHeight(GameObject&, float) override { return false; }
    bool IsInInfluence(GameObject&, const PathPosition&, bool&) override { return false; }

    std::vector<std::string> heard;
    // What every scanning controller heard, in order.
    static inline std::vector<std::string> order;

private:
    void Heard(const char* what, const GameObjectPtr& object)
    {
        // The shared entry has no reference count, for example "scan:added:7", while the
        // instance's own entry adds the count at the time of the call, as in "scan:added:7:2".
        order.push_back(GetName() + ":" + what + ":" + std::to_string(object->GetId()));
        heard.push_back(GetName() + ":" + what + ":" + std::to_string(object->GetId()) + ":" +
                        std::to_string(object->GetRefCount()));
    }
};
