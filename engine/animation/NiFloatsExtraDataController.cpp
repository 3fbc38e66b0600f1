/*
 * Writes an interpolated float into one element of a float array kept as extra data on the target.
 * UpdateAtTime evaluates the interpolator and stores the result, while CurrentValue reads the same
 * element back to seed constant interpolators. The extra data name and the element index together
 * form the controller's id, which is cached until either changes. Files of older versions carry a
 * key data link in place of an interpolator, which is taken while reading and turned into an
 * interpolator while links are resolved.
 */
#include "engine/animation/NiFloatsExtraDataController.h"

#include "engine/animation/NiBlendFloatInterpolator.h"
#include "engine/animation/NiFloatInterpolator.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/scene/NiArrayExtraData.h"

NI_IMPLEMENT_TYPE_RECORD(NiFloatsExtraDataController, NiExtraDataController)

NiObject* NiFloatsExtraDataController::CreateObject()
{
    return new NiFloatsExtraDataController;
}

void NiFloatsExtraDataController::UpdateAtTime(float time)
{
    // m_spInterpolator is used below without a test of its own, so it must be set whenever
    // BeginUpdate returns true.
    if (!BeginUpdate(time))
    {
        return;
    }
    float value = InvalidValue::Float;
    // When no value can be computed the element keeps what it had.
    if (m_spInterpolator->EvaluateFloat(m_fFoldedTime, GetTarget(), value))
    {
        auto* data = NiDynamicCast<NiFloatsExtraData>(m_spExtraData.Get());
        // The index is signed and starts at -1, meaning no element; the test must come before the
        // cast, which would turn -1 into a huge unsigned index.
        if (data && m_iFloatsExtraDataIndex >= 0)
        {
            // The extra data ignores an index beyond its elements.
            data->SetValueAt(static_cast<std::uint32_t>(m_iFloatsExtraDataIndex), value);
        }
    }
}

const char* NiFloatsExtraDataController::GetControllerId() const
{
    const char* name = GetExtraDataName();
    if (!name)
    {
        return nullptr;
    }
    // Compares the name's text, not its address. The name "Weights" with index 2 gives
    // "Weights[2]"; moving to index 3 rebuilds the string on the next call.
    if (!m_kControllerId || m_kIdName != name || m_iIdIndex != m_iFloatsExtraDataIndex)
    {
        m_kIdName = name;
        m_iIdIndex = m_iFloatsExtraDataIndex;
        m_kControllerId = m_kIdName + "[" + std::to_string(m_iIdIndex) + "]";
    }
    // The text belongs to this controller's cache, so the pointer holds only until the id is
    // rebuilt or the controller is destroyed. Keep a copy to store it longer.
    return m_kControllerId->c_str();
}

float NiFloatsExtraDataController::CurrentValue() const
{
    const auto* data = NiDynamicCast<NiFloatsExtraData>(m_spExtraData.Get());
    if (!data || m_iFloatsExtraDataIndex < 0)
    {
        return 0.0f;
    }
    return data->ValueAt(static_cast<std::uint32_t>(m_iFloatsExtraDataIndex));
}

NiPointer<NiInterpolator> NiFloatsExtraDataController::MakeConstantInterpolator(std::uint16_t)
{
    return NiPointer<NiInterpolator>(new NiFloatInterpolator(CurrentValue()));
}

void NiFloatsExtraDataController::UpdateConstantInterpolator(NiInterpolator* interpolator, std::uint16_t)
{
    if (auto* constant = NiDynamicCast<NiFloatInterpolator>(interpolator))
    {
        // Replaces any keys with the element's present value, or with 0 when there is no such
        // element.
        constant->HoldValue(CurrentValue());
    }
}

NiPointer<NiBlendInterpolator> NiFloatsExtraDataController::MakeBlendInterpolator(std::uint16_t, bool managerControlled,
                                                                                  bool, float weightThreshold,
                                                                                  std::uint8_t arraySize)
{
    return NiPointer<NiBlendInterpolator>(new NiBlendFloatInterpolator(managerControlled, weightThreshold, arraySize));
}

bool NiFloatsExtraDataController::AcceptsInterpolator(const NiInterpolator* interpolator, std::uint16_t) const
{
    return interpolator && interpolator->SupportsFloat();
}

NiObject* NiFloatsExtraDataController::CloneInstance(CloneContext& context)
{
    // The cached id is not copied; the clone builds its own on the first request.
    auto* clone = new NiFloatsExtraDataController;
    CopyMembers(clone, context);
    clone->m_iFloatsExtraDataIndex = m_iFloatsExtraDataIndex;
    return clone;
}

void NiFloatsExtraDataController::ReadFromStream(NiStream& stream)
{
    NiExtraDataController::ReadFromStream(stream);
    stream.Read(m_iFloatsExtraDataIndex);
    if (stream.GetFileVersion() < LegacyKeyDataLinkVersion)
    {
        // Older files have one more link here. It must be taken even though it is used later, or
        // the links after it would be matched to the wrong owners.
        stream.TakeLinkIndex();
    }
}

void NiFloatsExtraDataController::ResolveLinks(NiStream& stream)
{
    NiExtraDataController::ResolveLinks(stream);
    if (stream.GetFileVersion() < LegacyKeyDataLinkVersion)
    {
        // Runs after the base has taken its links, in the order in which ReadFromStream met them,
        // and under the same version test.
        AdoptLegacyKeyData<NiFloatData, NiFloatInterpolator>(stream);
    }
}

void NiFloatsExtraDataController::WriteToStream(NiStream& stream)
{
    NiExtraDataController::WriteToStream(stream);
    stream.Write(m_iFloatsExtraDataIndex);
}

bool NiFloatsExtraDataController::IsEqualTo(const NiObject* other) const
{
    // The cast relies on the base comparison having refused objects of another type, so it must
    // stay on the right of the &&.
    return NiExtraDataController::IsEqualTo(other) &&
           m_iFloatsExtraDataIndex == static_cast<const NiFloatsExtraDataController*>(other)->m_iFloatsExtraDataIndex;
}

void NiFloatsExtraDataController::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiExtraDataController::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiFloatsExtraDataController"));
    strings.push_back(MakeIntViewerString("m_iFloatsExtraDataIndex", m_iFloatsExtraDataIndex));
}
