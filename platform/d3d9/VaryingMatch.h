#pragma once
// Varyings of a vertex/pixel pair whose types differ. Translated byte code passes every varying as a
// vec4, while a compiled HLSL program keeps its own type (a float2 TEXCOORD0 is a vec2), and GL
// refuses to link the two. The vec4 side is rewritten to keep a vec4 of its own and exchange the
// other side's type: a narrower value read as a vec4 is widened with 0 for z and 1 for w.
#include <string>

namespace d3d9
{
void MatchVaryings(std::string& vertexGlsl, std::string& pixelGlsl);
} // namespace d3d9
