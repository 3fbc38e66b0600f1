#pragma once
// glslang's HLSL front end dereferences a null pointer when mul() receives a one-component vector
// or a 1x1 matrix (float1, half1x1, vector<int, 1>...). HLSL treats those types like scalars, so
// the source glslang compiles names the scalar type instead; the effect's own reflection keeps
// the declared types.
#include <string>

namespace d3dx9
{
// The code with every one-component vector and 1x1 matrix type written as its scalar type. Code
// that does not tokenize is returned unchanged (glslang reports it).
std::string ScalarizeOneComponentTypes(const std::string& code);
} // namespace d3dx9
