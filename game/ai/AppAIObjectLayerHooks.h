#pragma once
// The game object layer's calls into the AI hub: the facility table.
struct AppGameObjectHooks;

void AddAppAIObjectLayerHooks(AppGameObjectHooks& hooks);
