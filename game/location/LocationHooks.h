#pragma once
// What the location module puts into the hooks tables of the modules below it.
struct AppAIHooks;
struct AppGameObjectHooks;
struct BuildHooks;
struct ServicesHooks;

// What the game object layer asks of the terrain layer when objects join and leave the systems:
// the terraforming system's flattening and ground locks, and the heating and cooling of the
// cells (their climate influence) (AppTerrainObjectHooks.cpp).
void AddAppTerrainObjectHooks(AppGameObjectHooks& hooks);
// What the AI hub asks of the terrain layer: the cells animals graze, the irrigation of a
// visitor's toilet visit at a plant and the survey of an object's surroundings
// (AppTerrainObjectHooks.cpp).
void AddAppTerrainAIHooks(AppAIHooks& hooks);
// What the game's services ask of the terrain layer when a game document is saved or loaded:
// the terrain block written, checked and read, and the systems a level starts over with
// (AppTerrainServicesHooks.cpp).
void AddAppTerrainServicesHooks(ServicesHooks& hooks);
// What the terraform system, the undo system, the terrain layer and the way manager put into the
// build system's hooks table (BuildSystemLocationHooks.cpp).
void AddBuildSystemLocationHooks(BuildHooks& hooks);
