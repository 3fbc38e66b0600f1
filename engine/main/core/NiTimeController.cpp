#include "engine/main/core/NiTimeController.h"

#include "engine/main/core/CloneContext.h"

NI_IMPLEMENT_TYPE_RECORD(NiTimeController, NiObject)

bool NiTimeController::RegisterForWrite(NiStream& stream)
{
    if (!NiObject::RegisterForWrite(stream))
    {
        return false;
    }
    if (m_spNext)
    {
        m_spNext->RegisterForWrite(stream);
    }
    return true;
}

void NiTimeController::FinishClone(CloneContext& context)
{
    NiObject::FinishClone(context);
    if (m_spNext && !context.m_kProcessMap.count(m_spNext))
    {
        m_spNext->FinishClone(context);
    }
}

void NiTimeController::CopyMembers(NiTimeController* clone, CloneContext& context)
{
    NiObject::CopyMembers(clone, context);
    if (m_spNext)
    {
        clone->SetNext(static_cast<NiTimeController*>(m_spNext->CloneInstance(context)));
    }
}
