/*
 * Moves a scene object by evaluating a transform interpolator and writing the valid parts of the
 * result to the object's local transform. In the other direction, LocalTransformValue captures the
 * object's current transform, from which constant interpolators are made or refreshed. Old files
 * link the keys to the controller, so ResolveLinks wraps them in an interpolator and the update
 * path stays the same for old and new files.
 */
#include "engine/animation/NiTransformController.h"

#include "engine/animation/NiBlendAccumTransformInterpolator.h"
#include "engine/animation/NiBlendTransformInterpolator.h"
#include "engine/animation/NiTransformInterpolator.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/math/QuaternionInline.h"
#include "engine/main/scene/NiAVObject.h"

#include <cmath>

NI_IMPLEMENT_TYPE_RECORD(NiTransformController, NiSingleInterpController)

namespace
{
// Files before this link the transform keys to the controller itself.
constexpr std::uint32_t TransformDataLinkVersion = NiStream::Version(10, 1, 0, 104);
} // namespace

NiQuatTransform LocalTransformValue(const NiAVObject& object)
{
    Quaternion rotate;
    rotate.FromRotation(object.GetRotate());
    return NiQuatTransform(object.GetTranslate(), rotate, object.GetScale());
}

void ApplyTransformValue(NiAVObject& object, const NiQuatTransform& value, float scaleFactor)
{
    // Each part is tested by itself, so a value with only a valid rotation turns the object and
    // leaves its position and scale alone.
    if (value.IsTranslateValid())
    {
        object.SetTranslate(value.m_kTranslate);
    }
    if (value.IsRotateValid())
    {
        object.SetRotate(QuaternionInline::ToRotation(value.m_kRotate));
    }
    if (value.IsScaleValid())
    {
        // A scale of -2 with a factor of 0.5 gives 1.
        object.SetScale(std::fabs(value.m_fScale * scaleFactor));
    }
}

NiObject* NiTransformController::CreateObject()
{
    return new NiTransformController;
}

void NiTransformController::UpdateAtTime(float time)
{
    if (!BeginUpdate(time))
    {
        return;
    }
    // A scene file may bind the controller to any named object; only scene objects move.
    auto* object = NiDynamicCast<NiAVObject>(GetTarget());
    NiQuatTransform value;
    // The evaluation comes first in the condition, so the interpolator runs even when the target
    // is not a scene object; only the write is skipped.
    if (m_spInterpolator->EvaluateTransform(m_fFoldedTime, GetTarget(), value) && object)
    {
        ApplyTransformValue(*object, value);
    }
}

bool NiTransformController::AcceptsTarget(NiObjectNET* target) const
{
    return NiDynamicCast<NiAVObject>(target) != nullptr;
}

NiPointer<NiInterpolator> NiTransformController::MakeConstantInterpolator(std::uint16_t)
{
    const auto* object = NiDynamicCast<NiAVObject>(GetTarget());
    if (!object)
    {
        // There is no transform to capture without a scene object, so a default value is used and
        // the caller still gets an interpolator.
        return NiPointer<NiInterpolator>(new NiTransformInterpolator(NiQuatTransform()));
    }
    return NiPointer<NiInterpolator>(new NiTransformInterpolator(LocalTransformValue(*object)));
}

void NiTransformController::UpdateConstantInterpolator(NiInterpolator* interpolator, std::uint16_t)
{
    auto* constant = NiDynamicCast<NiTransformInterpolator>(interpolator);
    const auto* object = NiDynamicCast<NiAVObject>(GetTarget());
    if (constant && object)
    {
        // SetPoseValue also removes the keys of each part it sets, so the interpolator holds the
        // captured value at any time.
        constant->SetPoseValue(LocalTransformValue(*object));
    }
}

NiPointer<NiBlendInterpolator> NiTransformController::MakeBlendInterpolator(std::uint16_t, bool managerControlled,
                                                                            bool accumulate, float weightThreshold,
                                                                            std::uint8_t arraySize)
{
    if (accumulate)
    {
        return NiPointer<NiBlendInterpolator>(
            new NiBlendAccumTransformInterpolator(managerControlled, weightThreshold, arraySize));
    }
    return NiPointer<NiBlendInterpolator>(
        new NiBlendTransformInterpolator(managerControlled, weightThreshold, arraySize));
}

bool NiTransformController::AcceptsInterpolator(const NiInterpolator* interpolator, std::uint16_t) const
{
    // Asks what the interpolator supports rather than testing for one class, so any kind that
    // reports transform support can be used.
    return interpolator && interpolator->SupportsTransform();
}

NiObject* NiTransformController::CloneInstance(CloneContext& context)
{
    auto* clone = new NiTransformController;
    CopyMembers(clone, context);
    return clone;
}

void NiTransformController::ReadFromStream(NiStream& stream)
{
    NiSingleInterpController::ReadFromStream(stream);
    if (stream.GetFileVersion() < TransformDataLinkVersion)
    {
        stream.TakeLinkIndex();
    }
}

void NiTransformController::ResolveLinks(NiStream& stream)
{
    NiSingleInterpController::ResolveLinks(stream);
    if (stream.GetFileVersion() < TransformDataLinkVersion)
    {
        // When the old link leads to no transform data, the interpolator set up by the base class
        // stays in place.
        if (NiTransformData* data = stream.NextLinkedObjectAs<NiTransformData>())
        {
            NiPointer<NiTransformInterpolator> interpolator = new NiTransformInterpolator(data);
            // Channels whose keys do not vary become a plain pose here, and the data is released
            // when no keys remain. The local smart pointer holds the interpolator until
            // m_spInterpolator refers to it.
            interpolator->CollapseToConstant();
            m_spInterpolator = interpolator.Get();
        }
    }
}

void NiTransformController::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiSingleInterpController::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiTransformController"));
}
