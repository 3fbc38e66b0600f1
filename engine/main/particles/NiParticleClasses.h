#pragma once
// The particle and line classes with their create functions; the main library's init registers
// them after its own table.
#include "engine/main/core/NiMainLibrary.h"

MainClassTable GetParticleClassTable();
