#pragma once
// The animation-code table's share of the graphics' hooks: fallbacks and movement classes.
struct GraphicHooks;

void AddAnimCodeGraphicHooks(GraphicHooks& hooks);
