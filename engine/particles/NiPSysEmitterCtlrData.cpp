/*
 * Holds two key arrays for an emitter, float keys for the birth rate and bool keys for the active
 * state, and gives them loading, saving, comparison and viewer text. The work is passed on to the
 * two channels, birth rate first.
 */
#include "engine/particles/NiPSysEmitterCtlrData.h"

#include "engine/main/core/NiStream.h"

NI_IMPLEMENT_TYPE_RECORD(NiPSysEmitterCtlrData, NiObject)

NiObject* NiPSysEmitterCtlrData::CreateObject()
{
    return new NiPSysEmitterCtlrData;
}

// The content kinds are fixed here, before a load or a Set call can put keys into the channels.
NiPSysEmitterCtlrData::NiPSysEmitterCtlrData() : m_kBirthRateKeys(FLOATCONTENT), m_kEmitterActiveKeys(BOOLCONTENT) {}

void NiPSysEmitterCtlrData::ReadFromStream(NiStream& stream)
{
    NiObject::ReadFromStream(stream);
    // The stream has the birth-rate keys before the active keys; WriteToStream must keep the same
    // order.
    m_kBirthRateKeys.ReadFromStream(stream, "NiPSysEmitterCtlrData");
    // Older files hold step keys without naming their form.
    const bool typeStored = stream.GetFileVersion() >= NiStream::Version(10, 1, 0, 104);
    m_kEmitterActiveKeys.ReadFromStream(stream, "NiPSysEmitterCtlrData", typeStored ? NOKEY : HOLDKEY);
}

void NiPSysEmitterCtlrData::WriteToStream(NiStream& stream)
{
    NiObject::WriteToStream(stream);
    m_kBirthRateKeys.WriteToStream(stream);
    m_kEmitterActiveKeys.WriteToStream(stream);
}

bool NiPSysEmitterCtlrData::IsEqualTo(const NiObject* other) const
{
    if (!NiObject::IsEqualTo(other))
    {
        return false;
    }
    // A static cast checks nothing itself, so it has to stay behind the base comparison.
    const auto* data = static_cast<const NiPSysEmitterCtlrData*>(other);
    return m_kBirthRateKeys.IsEqualTo(data->m_kBirthRateKeys) &&
           m_kEmitterActiveKeys.IsEqualTo(data->m_kEmitterActiveKeys);
}

void NiPSysEmitterCtlrData::AddViewerStrings(NiViewerStringsArray& strings) const
{
    static const char* const KeyTypeNames[] = {"LINKEY", "BEZKEY", "TCBKEY"};
    NiObject::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiPSysEmitterCtlrData"));
    strings.push_back(MakeUIntViewerString("Num Birth Rate Keys", m_kBirthRateKeys.GetCount()));
    const std::uint32_t type = m_kBirthRateKeys.GetType();
    // The names start at type 1, hence the minus one: type 2 reads entry 1, BEZKEY. Type 0 and
    // types above 3 give Unknown instead of indexing outside the table.
    strings.push_back(
        FormatViewerText("Birth Rate Key Type = %s", type >= 1 && type <= 3 ? KeyTypeNames[type - 1] : "Unknown"));
    strings.push_back(MakeUIntViewerString("Num Emitter Active Keys", m_kEmitterActiveKeys.GetCount()));
}
