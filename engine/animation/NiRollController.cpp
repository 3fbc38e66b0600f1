/*
 * Rolls a scene object by an angle taken from float keys, multiplying the roll into the rotation
 * the object already has.
 */
#include "engine/animation/NiRollController.h"

#include "engine/animation/NiFloatKey.h"
#include "engine/main/math/Matrix3x3.h"
#include "engine/main/scene/NiAVObject.h"

NI_IMPLEMENT_TYPE_RECORD(NiRollController, NiFloatController)

NiObject* NiRollController::CreateObject()
{
    return new NiRollController;
}

void NiRollController::UpdateAtTime(float time)
{
    auto* object = NiDynamicCast<NiAVObject>(GetTarget());
    // The target is checked first, and m_fFoldedTime is used only once SkipUpdate has let the
    // update through.
    if (!object || SkipUpdate(time))
    {
        return;
    }
    std::uint32_t count = 0;
    KeyForm type = NOKEY;
    std::uint8_t size = 0;
    NiAnimKey* keys = DataKeys(count, type, size);
    if (!keys || count == 0)
    {
        return;
    }
    const float angle = NiFloatKey::EvaluateFrom(m_fFoldedTime, keys, type, count, m_uiLastIdx, size);
    Matrix3x3 roll;
    roll.SetRotationAboutZ(-angle);
    // Multiplying on the right turns about the object's own Z axis. The rolls add up unless the
    // rotation is set anew between updates: two updates at angle 0.1 turn it by -0.2 in all.
    object->SetRotate(object->GetRotate().Multiply(roll));
}

bool NiRollController::TargetIsValid(const NiObjectNET* target) const
{
    return NiDynamicCast<NiAVObject>(target) != nullptr;
}

NiObject* NiRollController::CloneInstance(CloneContext& context)
{
    auto* clone = new NiRollController;
    CopyMembers(clone, context);
    return clone;
}

void NiRollController::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiFloatController::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiRollController"));
}
