/*
 * Writes the current time into a float extra data of a geometry on each controller update that is
 * not skipped. AttachOnce is the entry point: it puts one controller on the geometry and sets the
 * update flags, BindTarget finds or creates the extra data, and UpdateAtTime then fills it.
 * Without a target or extra data an update does nothing.
 */
#include "engine/renderer/shaders/NiD3DTimeSyncController.h"

#include "engine/main/core/ViewerStrings.h"
#include "engine/main/geometry/NiGeometry.h"
#include "engine/main/scene/NiNode.h"
#include "engine/main/scene/NiValueExtraData.h"

NI_IMPLEMENT_TYPE_RECORD(NiD3DTimeSyncController, NiD3DController)

NiD3DTimeSyncController::NiD3DTimeSyncController() = default;

NiD3DTimeSyncController::~NiD3DTimeSyncController() = default;

NiObject* NiD3DTimeSyncController::CloneInstance(CloneContext& context)
{
    auto* clone = new NiD3DTimeSyncController;
    CopyMembers(clone, context);
    return clone;
}

// Passes the call down the chain without registering this controller; the end of the chain counts
// as success.
bool NiD3DTimeSyncController::RegisterForWrite(NiStream& stream)
{
    NiTimeController* next = GetNext();
    return !next || next->RegisterForWrite(stream);
}

void NiD3DTimeSyncController::AddViewerStrings(NiViewerStringsArray& strings) const
{
    strings.push_back(MakeViewerHeaderString("NiD3DTimeSyncController"));
}

void NiD3DTimeSyncController::UpdateAtTime(float time)
{
    if (!m_pTarget || !m_spUpdateTime || SkipUpdate(time))
    {
        return;
    }
    m_spUpdateTime->SetValue(time);
}

void NiD3DTimeSyncController::BindTarget(NiObjectNET* target)
{
    // The base class goes first. With a null target, extra data already held is left as it is.
    NiTimeController::BindTarget(target);
    if (!target)
    {
        return;
    }
    NiExtraData* existing = target->FindExtraData(kUpdateTimeName);
    // The class is checked because the lookup goes by name alone, and the cast below needs a
    // float.
    if (ObjectIsKindOf(&NiFloatExtraData::ms_kTypeRecord, existing))
    {
        m_spUpdateTime = static_cast<NiFloatExtraData*>(existing);
        return;
    }
    m_spUpdateTime = new NiFloatExtraData(0.0f);
    m_spUpdateTime->SetName(kUpdateTimeName);
    // Refused when another kind of extra data holds the name; the controller keeps its own.
    target->AddExtraData(m_spUpdateTime);
}

bool NiD3DTimeSyncController::TargetIsValid(const NiObjectNET* target) const
{
    return ObjectIsKindOf(&NiGeometry::ms_kTypeRecord, target);
}

NiFloatExtraData* NiD3DTimeSyncController::GetUpdateTimeData() const
{
    return m_spUpdateTime;
}

void NiD3DTimeSyncController::AttachOnce(NiGeometry* geometry)
{
    bool present = false;
    // Looks for a controller of this class anywhere in the chain, not just at its head.
    for (NiTimeController* controller = geometry->GetControllers(); controller; controller = controller->GetNext())
    {
        present = present || NiDynamicCast<NiD3DTimeSyncController>(controller) != nullptr;
    }
    if (!present)
    {
        NiPointer<NiD3DTimeSyncController> controller = new NiD3DTimeSyncController;
        controller->BindTarget(geometry);
    }
    // The flags are set even when the controller was already there, because the geometry may have
    // a different parent by now.
    for (NiAVObject* object = geometry; object; object = object->GetParent())
    {
        object->SetFlag(NiAVObject::SELECTIVE_UPDATE, true);
    }
}
