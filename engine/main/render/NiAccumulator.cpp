/*
 * Uses the camera pointer as the mark of a running pass: BeginCollecting refuses until
 * FinishCollecting clears it.
 */
#include "engine/main/render/NiAccumulator.h"

NI_IMPLEMENT_TYPE_RECORD(NiAccumulator, NiObject)

bool NiAccumulator::BeginCollecting(NiCamera* camera)
{
    if (m_pkCamera)
    {
        return false;
    }
    m_pkCamera = camera;
    return true;
}

void NiAccumulator::FinishCollecting()
{
    m_pkCamera = nullptr;
}
