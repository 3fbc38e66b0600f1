#pragma once
// What the game's services ask of the terrain layer when a game document is saved or loaded:
// the terrain block written, checked and read, and the systems a level starts over with.
struct ServicesHooks;

void AddAppTerrainServicesHooks(ServicesHooks& hooks);
