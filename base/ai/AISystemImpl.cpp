/*
 * Keeps the AI controllers in a vector in registration order, with a map from name to vector index
 * for lookups. Game objects are attached by id to the controllers they name, and an update runs
 * the controllers pass by pass. A controller may register others while it is updated or shut down,
 * so those loops go by index and hold a reference to the running controller. Registration is open
 * before Initialize, but Shutdown acts only on an initialized registry.
 */
#include "base/ai/AISystemImpl.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectInfluence.h"
#include "base/ai/ActorController.h"
#include "base/ai/ScanNotifications.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"

#include <locale>
#include <sstream>

namespace
{
// These must equal the names the scan controllers are registered under; otherwise the lookup and
// the cast give null and the notification is dropped silently.
constexpr const char* kObjectScan = "objectscan";
constexpr const char* kColliderScan = "colliderscan";
} // namespace

AISystemImpl::~AISystemImpl()
{
    // Does nothing unless initialized; controllers registered before Initialize are then released
    // by the clears below, without a call of their Shutdown.
    Shutdown();
    m_indexByName.clear();
    m_controllers.clear();
    ReleaseSingleton(this);
}

bool AISystemImpl::Initialize()
{
    if (m_initialized)
    {
        return false;
    }
    m_initialized = true;
    return true;
}

void AISystemImpl::Shutdown()
{
    if (!m_initialized)
    {
        return;
    }
    // By index: a controller's shutdown may still register another, which is then shut down too.
    for (std::size_t i = 0; i < m_controllers.size(); ++i)
    {
        // The copy keeps the controller alive and in reach if its Shutdown registers another one
        // and the vector reallocates.
        const AIControllerRef controller = m_controllers[i].controller;
        controller->Shutdown();
    }
    // The controllers are released last, from a local vector. A destructor that looks up a name
    // then finds an empty index; a filled one would lead it to a slot that is gone.
    std::vector<Entry> released;
    released.swap(m_controllers);
    m_indexByName.clear();
    released.clear();
    m_initialized = false;
}

void AISystemImpl::RegisterController(const std::string& name, AIController* controller, std::int32_t updatePass)
{
    if (name.empty() || !controller || m_indexByName.contains(name))
    {
        return;
    }
    // The index is the size before the push, so the first controller gets 0. Entries are not
    // removed singly, which keeps the indices valid until Shutdown.
    m_indexByName.emplace(name, m_controllers.size());
    m_controllers.push_back(Entry{name, AIControllerRef(controller), dynamic_cast<InfluenceController*>(controller),
                                  dynamic_cast<ActorController*>(controller)});
    controller->SetName(name);
    controller->SetUpdatePass(updatePass);
    controller->ReadBaseSettings();
    controller->ReadSettings();
}

// The result points into the vector, and a later registration may move the entries: use it at
// once, don't keep it.
const AISystemImpl::Entry* AISystemImpl::FindEntry(const std::string& name) const
{
    const auto found = m_indexByName.find(name);
    return found != m_indexByName.end() ? &m_controllers[found->second] : nullptr;
}

AIController* AISystemImpl::GetController(const std::string& name) const
{
    const Entry* entry = FindEntry(name);
    return entry ? entry->controller.Get() : nullptr;
}

InfluenceController* AISystemImpl::GetInfluenceController(const std::string& name) const
{
    const Entry* entry = FindEntry(name);
    return entry ? entry->influence : nullptr;
}

ActorController* AISystemImpl::GetActorController(const std::string& name) const
{
    const Entry* entry = FindEntry(name);
    return entry ? entry->actor : nullptr;
}

void AISystemImpl::UpdateControllers()
{
    // Controllers with another pass number are not run here. A pass 1 controller registered during
    // pass 0 still runs in this tick; a pass 0 controller registered during pass 1 waits for the
    // next.
    for (const std::int32_t pass : {0, 1})
    {
        // By index, holding the controller: an update may register further controllers.
        for (std::size_t i = 0; i < m_controllers.size(); ++i)
        {
            if (m_controllers[i].controller->GetUpdatePass() == pass)
            {
                const AIControllerRef controller = m_controllers[i].controller;
                controller->UpdateObjects();
            }
        }
    }
}

void AISystemImpl::RegisterGameObject(const GameObjectPtr& object)
{
    if (!object || !object->HasStringList(CONTROLLER))
    {
        return;
    }
    // A copy: attaching may run controller code that changes the object's variables.
    const std::vector<std::string> names = *object->StringListAt(CONTROLLER);
    for (const std::string& name : names)
    {
        // An unknown name is logged and skipped; the remaining names are still attached.
        AddObjectToController(name, object);
    }
}

bool AISystemImpl::AddObjectToController(const std::string& controllerName, const GameObjectPtr& object)
{
    if (!object)
    {
        return false;
    }
    AIController* controller = GetController(controllerName);
    if (!controller)
    {
        ErrorImpl* log = ERROR();
        log->SetSource("AISystem", 243);
        LogDebugFormat(log, L"could not register game object (#/#), controller # is unknown!", object->GetFolder(),
                       object->GetName(), controllerName);
        return false;
    }
    const AIControllerRef held(controller);
    held->AddGameObject(object->GetId());
    return true;
}

bool AISystemImpl::UnregisterGameObject(std::uint32_t objectId)
{
    bool held = false;
    for (std::size_t i = 0; i < m_controllers.size(); ++i)
    {
        const AIControllerRef controller = m_controllers[i].controller;
        // The removal stands before the || on purpose: the other way round, the first controller
        // that held the object would keep the later ones from being asked.
        held = controller->RemoveGameObject(objectId) || held;
    }
    return held;
}

void AISystemImpl::NotifyObjectAdded(GameObjectPtr object)
{
    if (auto* scan = dynamic_cast<ObjectScanNotifications*>(GetController(kObjectScan)))
    {
        scan->OnObjectAdded(object);
    }
}

void AISystemImpl::NotifyObjectRemoved(GameObjectPtr object)
{
    if (auto* scan = dynamic_cast<ObjectScanNotifications*>(GetController(kObjectScan)))
    {
        scan->OnObjectRemoved(object);
    }
    if (auto* scan = dynamic_cast<ColliderScanNotifications*>(GetController(kColliderScan)))
    {
        scan->OnObjectRemoved(object);
    }
}

void AISystemImpl::NotifyWaterRose(GameObjectPtr object)
{
    if (auto* scan = dynamic_cast<ObjectScanNotifications*>(GetController(kObjectScan)))
    {
        scan->OnWaterRose(object);
    }
}

void AISystemImpl::NotifyWaterFell(GameObjectPtr) {}

void AISystemImpl::ResetControllerStatistics()
{
    for (const Entry& entry : m_controllers)
    {
        for (AIController::UpdateStatistics* record :
             {&entry.controller->BasicUpdateStatistics(), &entry.controller->UpdateStatisticsRecord()})
        {
            record->sampleCount = 0;
            record->maxSeconds = 0.0f;
            record->totalSeconds = 0.0f;
        }
    }
}

std::string AISystemImpl::FormatBasicUpdateReport() const
{
    return FormatReport(true);
}

std::string AISystemImpl::FormatUpdateReport() const
{
    return FormatReport(false);
}

std::string AISystemImpl::FormatReport(bool basic) const
{
    std::ostringstream out;
    // Keeps the decimal point and leaves out digit grouping, whatever the global locale is.
    out.imbue(std::locale::classic());
    for (const Entry& entry : m_controllers)
    {
        const AIController& controller = *entry.controller.Get();
        const AIController::UpdateStatistics& record =
            basic ? controller.BasicUpdateStatistics() : controller.UpdateStatisticsRecord();
        // Without samples there is nothing to divide by. Four samples totalling 0.02 seconds
        // average 0.005, printed as 5 ms.
        const float average = record.sampleCount != 0 ? record.totalSeconds / static_cast<float>(record.sampleCount)
                                                      : record.totalSeconds;
        out << entry.name << "controller"
            << ":\n";
        out << "\t\t\t (interval = " << (basic ? controller.GetBasicUpdateInterval() : controller.GetUpdateInterval())
            << " ticks)";
        out << "\t " << record.maxSeconds * 1000.0f << " / " << average * 1000.0f << " ms ";
        out << "\tfor " << record.objectCount;
        if (!basic)
        {
            out << " of " << static_cast<std::uint32_t>(controller.GetObjectCount());
        }
        out << "\t gameobjects\n";
    }
    return out.str();
}

AISystemImpl* AISYSTEM()
{
    return AccessSingleton<AISystemImpl>();
}

InfluenceController* FindInfluenceController(const std::string& controllerName)
{
    if (!SingletonExists<AISystemImpl>())
    {
        return nullptr;
    }
    return AISYSTEM()->GetInfluenceController(controllerName);
}
