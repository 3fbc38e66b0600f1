/*
 * Keeps a shader's optional name and streams the pair that stands for it, name first, then
 * implementation index. Reading goes through SetName, so an empty name from the file ends up as no
 * name.
 */
#include "engine/main/render/NiShader.h"

#include "engine/main/core/NiStream.h"

constinit const ClassTypeRecord NiShader::ms_kTypeRecord = InitClassTypeRecord("NiShader", nullptr);

void NiShader::SetName(const char* name)
{
    if (name && *name)
    {
        m_kName = name;
    }
    else
    {
        m_kName.reset();
    }
}

void NiShader::ReadShaderReference(NiStream& stream)
{
    std::optional<std::string> name;
    stream.ReadString(name);
    std::uint32_t implementation = 0;
    stream.Read(implementation);
    SetName(name ? name->c_str() : nullptr);
    m_uiImplementation = implementation;
}

void NiShader::WriteShaderReference(NiStream& stream) const
{
    stream.WriteString(m_kName);
    stream.Write(m_uiImplementation);
}
