#pragma once
// The game object layer's calls into the build system: the object the player is placing.
struct AppGameObjectHooks;

void AddBuildSystemObjectLayerHooks(AppGameObjectHooks& hooks);
