#pragma once
// The game's controllers that keep state of their own beyond the controller base and have no
// behaviour yet (none at present: the disease controller has its own file).
#include "base/ai/AIController.h"
