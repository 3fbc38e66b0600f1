#pragma once
// The graphic system's registry of game objects that have graphics. The AI step creates and
// destroys objects while the render thread draws, so additions and removals are queued and
// carried out between frames (UpdateObjectLists). So far the registry and its queues; building
// the graphics themselves, the device and the frame come with the graphics framework.
#include "base/GameObject/GameObjectPtr.h"
#include "base/graphic/PostProcessSettings.h"

#include <cstdint>
#include <map>
#include <set>
#include <vector>

class GraphicSystemImpl
{
public:
    GraphicSystemImpl() = default;
    ~GraphicSystemImpl();
    GraphicSystemImpl(const GraphicSystemImpl&) = delete;
    GraphicSystemImpl& operator=(const GraphicSystemImpl&) = delete;

    // The start of the graphic system; so far its registry starts empty. True.
    bool Initialize();
    bool IsInitialized() const { return m_initialized; }

    // Queues an object with a GRAPHIC variable (any object while takeAllObjects is set) for
    // adding, unless it is queued already. False when the object is not taken.
    bool AddObject(const GameObjectPtr& object);
    // Drops a queued add of the object, else queues the removal of its registered graphic.
    void RemoveObject(std::uint32_t objectId);
    // Registered and not queued for removal, or queued for adding.
    bool HasObject(const GameObjectPtr& object) const;
    // The queued removals, then the queued additions; objects the game-object manager no longer
    // holds lose their graphics.
    void UpdateObjectLists();
    // A new terrain was initialised: the terrain-dependent parts start over for it (so far the
    // ground viewer's pending redraws, which belonged to the old ground, are dropped).
    void ResetForTerrain();
    // After an attach or a detach: the child's graphics move to their new place below the parent
    // (or back to the scene). The registry builds no graphics yet, so there is nothing to move:
    // false.
    bool RelinkAttachment(std::uint32_t parentId, std::uint32_t childId);

    const std::map<std::uint32_t, GameObjectPtr>& GetRegisteredObjects() const { return m_registered; }
    std::size_t GetQueuedAdditionCount() const { return m_queuedAdditions.size(); }
    std::size_t GetQueuedRemovalCount() const { return m_queuedRemovals.size(); }

    bool takeAllObjects = false;
    // Snow stages of the graphic settings' "snowstagecount" (at least 1); graphic objects' render
    // keys count their snow factors in them.
    std::uint32_t snowStageCount = 1;
    // Set from the application's developer mode after each reading of the start options.
    bool developerMode = false;
    PostProcessSettings postProcess;

private:
    std::map<std::uint32_t, GameObjectPtr> m_registered;
    std::vector<GameObjectPtr> m_queuedAdditions;
    std::set<std::uint32_t> m_queuedRemovals;
    bool m_initialized = false;
};

GraphicSystemImpl* GRAPHICSYSTEM();
