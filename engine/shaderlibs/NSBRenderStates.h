#pragma once
// The text-shader compiler's render-state names and value names. A state's number is its place in
// the name table (ZFUNC 0 ... PSINPUTTEXTURE 198); an enumerated state's value is the place of the
// value name in its list. Binary shader files store these numbers.
#include <cstdint>

constexpr std::uint32_t kNSBRenderStateCount = 199;
constexpr std::uint32_t kNSBRenderStateInvalid = 0x7FFFFFFF;
// The states from here on (PSTEXTUREMODES and the pixel-combiner states) have no Direct3D 9 form.
constexpr std::uint32_t kNSBRenderStateFirstUnconverted = 142;

// The state's number, without regard to case; 0x7FFFFFFF for a null, empty or unknown name.
std::uint32_t LookupRenderState(const char* name);
// True and the value's number when the name is a value of that state (without regard to case);
// otherwise false with 0.
bool LookupRenderStateValue(std::uint32_t state, const char* name, std::uint32_t& value);
// The state's name, or null beyond the table.
const char* RenderStateName(std::uint32_t state);
// The Direct3D 9 render state of the same name; 0 for states Direct3D 9 lacks.
std::uint32_t RenderStateD3DCode(std::uint32_t state);
