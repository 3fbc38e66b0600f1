#pragma once
// The base of the time controllers the Direct3D shader system attaches to scene objects. Its key
// range covers every time, so its controllers are never clamped to an animation's keys.
#include "engine/main/core/NiTimeController.h"

class NiD3DController : public NiTimeController
{
    NI_DECLARE_TYPE_RECORD

public:
    NiD3DController();
};
