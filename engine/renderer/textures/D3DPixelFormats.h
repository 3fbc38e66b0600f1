#pragma once
// The engine's pixel-format records of Direct3D formats and back. Formats the engine has no
// layout for become renderer formats (kind 10) that keep only their size; the Direct3D code then
// travels beside the record.
#include "engine/main/images/PixelFormat.h"
#include "platform/d3d9/D3D9Types.h"

// Always gives a record; kind 10 with 0 bits for a code it has no size for.
PixelFormat PixelFormatFromD3D(D3DFORMAT format);
// D3DFMT_UNKNOWN when no Direct3D format has that layout; a renderer format answers `storedCode`.
D3DFORMAT D3DFromPixelFormat(const PixelFormat& format, D3DFORMAT storedCode = D3DFMT_UNKNOWN);
