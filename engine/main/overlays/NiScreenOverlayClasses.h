#pragma once
// The screen-element, screen-geometry and blit-source classes with their create functions; the
// main library's init registers them after its own table.
#include "engine/main/core/NiMainLibrary.h"

MainClassTable GetScreenOverlayClassTable();
