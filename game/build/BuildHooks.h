#pragma once
// The calls of lower modules into the build system: the object the player is placing (game
// object layer), leaving the tool held (screens).
struct AppGameObjectHooks;
struct ScreensHooks;

void AddBuildSystemObjectLayerHooks(AppGameObjectHooks& hooks);
void AddBuildSystemScreensHooks(ScreensHooks& hooks);
