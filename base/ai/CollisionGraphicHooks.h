#pragma once
// The collision system's share of the graphics' hooks: the collision record the developer view
// shows for an object (its agent) and the visual made of it.
struct GraphicHooks;

void AddCollisionGraphicHooks(GraphicHooks& hooks);
