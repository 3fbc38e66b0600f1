#pragma once
// The AI clock's share of the graphics' hooks: the game time graphics are made and queried at.
struct GraphicHooks;

void AddAITimeGraphicHooks(GraphicHooks& hooks);
