#include "engine/main/render/NiShader.h"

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
