/*
 * Sets the key range to the widest finite float times.
 */
#include "engine/renderer/shaders/NiD3DController.h"

#include <cfloat>

NI_IMPLEMENT_TYPE_RECORD(NiD3DController, NiTimeController)

NiD3DController::NiD3DController()
{
    m_fLoKeyTime = -FLT_MAX;
    m_fHiKeyTime = FLT_MAX;
}
