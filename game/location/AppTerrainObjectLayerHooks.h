#pragma once
// The game object layer's calls into the terrain layer: the heating and cooling of the cells.
struct AppGameObjectHooks;

void AddAppTerrainObjectLayerHooks(AppGameObjectHooks& hooks);
