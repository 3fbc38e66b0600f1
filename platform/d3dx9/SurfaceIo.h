#pragma once
// Reading and writing the pixels of Direct3D surfaces as B, G, R, A levels.
#include "platform/d3d9/D3D9.h"
#include "platform/d3dx9/ImageData.h"

#include <string>

namespace d3dx9
{
// Lockable surfaces are locked; render targets are read back through a system-memory copy.
bool ReadSurface(IDirect3DSurface9* surface, const RECT* rect, ImageLevel& level, std::string& error);
// Writes the level into the rectangle (the whole surface when null), resizing with a box or point filter.
bool WriteSurface(IDirect3DSurface9* surface, const RECT* rect, const ImageLevel& level, bool box, std::string& error);
// Logs a refused image operation to stderr.
void LogImageError(const char* call, const std::string& what);
} // namespace d3dx9
