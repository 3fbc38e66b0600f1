#pragma once
// What the game object layer asks of the terrain layer when objects join and leave the systems:
// the terraforming system's flattening and ground locks, and the heating and cooling of the
// cells (their climate influence). And what the AI hub asks of it: the cells animals graze, the
// irrigation of a visitor's toilet visit at a plant and the survey of an object's surroundings.
struct AppAIHooks;
struct AppGameObjectHooks;

void AddAppTerrainObjectHooks(AppGameObjectHooks& hooks);
void AddAppTerrainAIHooks(AppAIHooks& hooks);
