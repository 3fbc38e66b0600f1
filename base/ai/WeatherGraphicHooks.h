#pragma once
// The weather's share of the graphics' hooks: the snow cover shown on snowy cells.
struct GraphicHooks;

void AddWeatherGraphicHooks(GraphicHooks& hooks);
