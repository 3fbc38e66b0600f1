/*
 * Releases the Direct3D objects a shader declaration holds and gives range-checked access to its
 * stream entries.
 */
#include "engine/renderer/shaders/NiD3DShaderDeclaration.h"

NI_IMPLEMENT_TYPE_RECORD(NiD3DShaderDeclaration, NiObject)

NiD3DShaderDeclaration::~NiD3DShaderDeclaration()
{
    DropD3DDeclaration();
    if (m_pkDevice)
    {
        m_pkDevice->Release();
        m_pkDevice = nullptr;
    }
}

void NiD3DShaderDeclaration::DropD3DDeclaration()
{
    if (m_pkD3DDeclaration)
    {
        m_pkD3DDeclaration->Release();
        m_pkD3DDeclaration = nullptr;
    }
}

const NiD3DShaderDeclaration::Entry* NiD3DShaderDeclaration::GetEntry(std::uint32_t stream, std::uint32_t entry) const
{
    // The stream is tested first, because the entry test already indexes m_kStreams with it.
    if (stream >= m_kStreams.size() || entry >= m_kStreams[stream].m_kEntries.size())
    {
        return nullptr;
    }
    return &m_kStreams[stream].m_kEntries[entry];
}
