#pragma once
// Direct3D 9 shader byte code (assembled or object-code programs, vs/ps 1.x-3.0) turned into the
// GLSL program the device runs, following the conventions of the program the HLSL compiler hands
// over (see platform/gpucodec/ShaderProgram.h): float registers c# are "dx_vs_c"/"dx_ps_c", integer
// registers i# "dx_vs_i"/"dx_ps_i" (ivec4), boolean registers b# "dx_vs_b"/"dx_ps_b", sampler s#
// "dx_vs_s#"/"dx_ps_s#", varyings "dx_v_<SEMANTIC><index>", colour outputs "dx_out_COLOR<n>".
#include "platform/gpucodec/ShaderProgram.h"

#include <string>

namespace d3d9
{
// False with a reason when the stream is damaged or holds an instruction or register that is not
// translated; the program is then not to be created.
bool TranslateByteCode(const DWORD* tokens, std::size_t count, gpucodec::ShaderProgram& program, std::string& reason);

// What the device creates a shader from: the GLSL block of a compiled program as it stands,
// otherwise the translated byte code.
bool BuildShaderProgram(const DWORD* tokens, std::size_t count, gpucodec::ShaderProgram& program, std::string& reason);
} // namespace d3d9
