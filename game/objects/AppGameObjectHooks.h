#pragma once
// Calls of the game object layer into modules above it, installed once at start-up (empty: they
// do nothing).
class GameObjectPtr;

struct AppGameObjectHooks
{
    // An object is about to be destroyed: the undo system keeps a copy of it (paid: its price was
    // booked with the destruction).
    bool (*recordDestroyedObject)(const GameObjectPtr& object, bool paid) = nullptr;

    // ---- Activation and registration (the terrain layer and the build system) ----
    // The terraforming system takes up a TERRAFORMER (its footprint flattened) and a
    // GROUNDLOCKER (its footprint locked); the system tests the flags.
    void (*registerTerraformer)(const GameObjectPtr& object) = nullptr;
    // The terraforming system releases the object's ground lock.
    void (*releaseGroundLock)(const GameObjectPtr& object) = nullptr;
    // The terrain layer recomputes the heating or cooling influence of the object's kind (a
    // closed object has none).
    void (*applyClimateInfluence)(const GameObjectPtr& object) = nullptr;
    // The fence build controller rebuilds the fence parts between FRONTTRANSLATION and
    // BACKTRANSLATION.
    void (*rebuildFence)(const GameObjectPtr& object) = nullptr;
    // ---- end of activation and registration ----
};

void InstallAppGameObjectHooks(const AppGameObjectHooks& hooks);
const AppGameObjectHooks& GetAppGameObjectHooks();
