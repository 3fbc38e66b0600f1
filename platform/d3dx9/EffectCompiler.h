#pragma once
// The effect compiler wraps an effect built without a device.
#include "platform/d3dx9/D3DX9Effect.h"

#include <string>

namespace d3dx9
{
class Effect;
// Takes the effect's reference; `source` is the effect text CompileEffect hands back.
ID3DXEffectCompiler* CreateEffectCompiler(Effect* effect, std::string source);
} // namespace d3dx9
