#pragma once
// The renderer's frame-buffer format codes as the display-device dialog asks for them: 1 to 11
// for D3DFMT_R8G8B8 to D3DFMT_X4R4G4B4 (Direct3D formats 20 to 30), 0 (the renderer chooses) for
// every other format. The renderer's device descriptions use the same table, so these are its
// conversions under the dialog's names.
#include "engine/renderer/D3DFormatTables.h"

#include <cstdint>

inline std::uint32_t FrameBufferFormatFromD3D(D3DFORMAT format)
{
    return FrameBufferCodeFromD3D(format);
}

// Codes 1 to 11 back into formats 20 to 30; anything else into D3DFMT_UNKNOWN (0).
inline D3DFORMAT D3DFromFrameBufferFormat(std::uint32_t code)
{
    return D3DFromFrameBufferCode(code);
}
