#pragma once
// The skin data, skin instance and skin partition classes with their create functions; the main
// library's init registers them after its own table.
#include "engine/main/core/NiMainLibrary.h"

MainClassTable GetSkinningClassTable();
