#pragma once
// The graphic system's entries in the hooks of the layers below it, each filled once at start-up
// (game/main) before the one install of that layer's hooks.
struct DataHooks;
struct GameObjectHooks;
struct MemoryReportSources;
struct WindowProcHooks;

// TEXTUREINDEX follows DEFAULTTEXTURE through GraphicSystemImpl::InitTextureIndex.
void AddGraphicSystemDataHooks(DataHooks& hooks);
// The object subordinator's node placement (findNode: a node of the parent's graphic), the
// showing anew of an object whose model changed (graphicsChanged) and the end of the graphic of
// an object that leaves the game-object manager (objectRemoved).
void AddGraphicSystemObjectHooks(GameObjectHooks& hooks);
// F5 and F7 during a replay: ToggleDebugDraw and ToggleSceneRendering.
void AddGraphicSystemWindowHooks(WindowProcHooks& hooks);
// The memory and statistics reports' graphic figures: object count, memory, statistics and
// their text, and the update intervals of the mirror water and of the shadow map.
void AddGraphicSystemMemorySources(MemoryReportSources& sources);

// ---- Reads of the synchronisation with game objects (GraphicSystemSyncReads.cpp) ----------
// What SyncGraphic reads of the systems above base/graphic, installed once before the first
// frame (game/main); an empty entry answers as if the system had nothing to give.
class GameObject;
class NiAVObject;
struct GraphicSyncReads
{
    // The AI weather's current snow value, given to the graphics on snowy cells; empty: 0.
    float (*currentSnow)() = nullptr;
    // The collision record of the object the developer view shows; empty: none.
    const void* (*collisionRecord)(GameObject& object) = nullptr;
    // A new visual of that record (the caller holds it); empty or null: none.
    NiAVObject* (*collisionVisual)(GameObject& object) = nullptr;
};
// Replaces every entry at once; GraphicSyncReads{} brings back the empty ones.
void InstallGraphicSyncReads(const GraphicSyncReads& reads);
const GraphicSyncReads& GetGraphicSyncReads();
