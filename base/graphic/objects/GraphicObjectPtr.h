#pragma once
// The counted handle of a graphic object, for headers that hold one without reaching into it.
#include "engine/main/core/NiPointer.h"

class GraphicObject;

using GraphicObjectPtr = NiPointer<GraphicObject>;
