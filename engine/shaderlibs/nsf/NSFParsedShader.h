#pragma once
// One shader block of a parsed text shader file: the binary shader it builds, made on first
// request and released with the entry.
#include "engine/shaderlibs/NSBShader.h"

class NSFParsedShader
{
public:
    NSBShader* GetShader()
    {
        if (!m_spShader)
        {
            m_spShader = new NSBShader;
        }
        return m_spShader;
    }

private:
    NSBShaderPtr m_spShader;
};
