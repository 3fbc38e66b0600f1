#pragma once
// The registry of AI controllers: one prototype per controller name serves every game object
// attached to it. It attaches objects to the controllers their CONTROLLER list names, runs every
// controller once per AI tick (pass 0, then pass 1), forwards the world notifications to the
// scan controllers and reports the controllers' update times. Controllers are kept and visited
// in registration order, so runs and replays are deterministic.
#include "base/GameObject/GameObjectPtr.h"
#include "base/ai/AIController.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class ActorController;
class InfluenceController;

class AISystemImpl
{
public:
    AISystemImpl() = default;
    virtual ~AISystemImpl();
    AISystemImpl(const AISystemImpl&) = delete;
    AISystemImpl& operator=(const AISystemImpl&) = delete;

    // False when already initialized.
    bool Initialize();
    bool IsInitialized() const { return m_initialized; }
    // Every controller's Shutdown, then the registry is emptied (releasing the controllers);
    // nothing unless initialized.
    void Shutdown();

    // Stores the controller (one reference) under the name with its update pass, then reads its
    // settings. An empty name, a taken name or a null controller is ignored without a message;
    // the caller keeps a controller that was not stored.
    void RegisterController(const std::string& name, AIController* controller, std::int32_t updatePass);
    // The controller of that name, or null; never adds an entry.
    AIController* GetController(const std::string& name) const;
    // The same as an answerer of influence queries or as an actor controller, or null when it is
    // none.
    InfluenceController* GetInfluenceController(const std::string& name) const;
    ActorController* GetActorController(const std::string& name) const;
    std::size_t GetControllerCount() const { return m_controllers.size(); }
    // One AI tick: the controllers of pass 0, then those of pass 1, each in registration order.
    void UpdateControllers();

    // Attaches the object to every controller its CONTROLLER list names, in list order.
    void RegisterGameObject(const GameObjectPtr& object);
    // False for a null object or an unknown name (a debug line names object and controller).
    bool AddObjectToController(const std::string& controllerName, const GameObjectPtr& object);
    // Detaches the id from every controller; true when any held it.
    bool UnregisterGameObject(std::uint32_t objectId);

    // World notifications, forwarded to "objectscan" and "colliderscan".
    void NotifyObjectAdded(GameObjectPtr object);
    void NotifyObjectRemoved(GameObjectPtr object);
    void NotifyWaterRose(GameObjectPtr object);
    void NotifyWaterFell(GameObjectPtr object);

    // The performance report's statistics of the controllers.
    void ResetControllerStatistics();
    std::string FormatBasicUpdateReport() const;
    std::string FormatUpdateReport() const;

private:
    struct Entry
    {
        std::string name;
        AIControllerRef controller;
        // Cast once at registration: the influence and actor queries look their object's
        // controller up by name for every object they answer, many times per update.
        InfluenceController* influence = nullptr;
        ActorController* actor = nullptr;
    };
    const Entry* FindEntry(const std::string& name) const;
    std::string FormatReport(bool basic) const;

    std::vector<Entry> m_controllers;
    std::unordered_map<std::string, std::size_t> m_indexByName;
    bool m_initialized = false;
};

AISystemImpl* AISYSTEM();

// The controller of that name as an answerer of influence queries, or null (no AI system, no
// such controller, or one that does not answer them).
InfluenceController* FindInfluenceController(const std::string& controllerName);
