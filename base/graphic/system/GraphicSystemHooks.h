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
