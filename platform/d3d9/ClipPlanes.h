#pragma once
// User clip planes (D3DRS_CLIPPLANEENABLE, SetClipPlane) on GL's clip distances. Every vertex
// program that transforms its vertices writes gl_ClipDistance[0..5] from its output position and
// the planes in Direct3D's clip space ("dx_ClipPlane"); the planes of the fixed-function
// pipeline are given in world space and are carried into clip space through view x projection
// here. Pre-transformed vertices are never clipped, as in Direct3D.
#include "platform/d3d9/D3D9Types.h"

#include <string>

namespace d3d9
{
struct DeviceState;

constexpr DWORD kMaxClipPlanes = 6;

// The vertex program with its main wrapped so that the clip distances follow its position.
std::string WithClipDistances(const std::string& vertexGlsl);
// The enabled planes for the program, in Direct3D clip space; fixedFunction: the device holds
// them in world space. A plane whose transform cannot be formed (a singular view x projection)
// is written as (0, 0, 0, 1), which clips nothing.
void ClipPlanesInClipSpace(const DeviceState& state, bool fixedFunction, float out[kMaxClipPlanes][4]);
// Uploads the planes to the program's "dx_ClipPlane" (location, -1 when the program has none;
// programPlanes: the mask the program holds planes for) and switches GL's clip distances to the
// enabled ones; applied is the mask switched on before.
void ApplyClipPlanes(const DeviceState& state, int location, bool fixedFunction, DWORD& programPlanes, DWORD& applied);
} // namespace d3d9
