#include "engine/main/render/NiShader.h"

const ClassTypeRecord NiShader::ms_kTypeRecord{"NiShader", nullptr};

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
