#pragma once
// The text a D3DX call left in its buffer (compiler messages, disassembly), with the buffer
// released; empty without one.
#include "platform/d3dx9/D3DX9Effect.h"

#include <string>

inline std::string BufferText(ID3DXBuffer* buffer)
{
    std::string text = buffer ? static_cast<const char*>(buffer->GetBufferPointer()) : "";
    if (buffer)
    {
        buffer->Release();
    }
    return text;
}
