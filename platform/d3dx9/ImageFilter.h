#pragma once
// Mip generation with a box filter and colour keying over B, G, R, A levels.
#include "platform/d3dx9/ImageData.h"

namespace d3dx9
{
// The next smaller level: each pixel the mean of the (up to) 2x2x2 pixels it covers.
ImageLevel BoxDownsample(const ImageLevel& source);
// Appends levels to a single-level chain until `levels` exist (0: down to 1x1).
void BuildMipChain(std::vector<ImageLevel>& chain, UINT levels);
// Pixels whose colour equals the key (alpha included, as D3DX compares it) become transparent black.
void ApplyColourKey(ImageLevel& level, D3DCOLOR key);
// Point or box resampling to a new size.
ImageLevel Resize(const ImageLevel& source, UINT width, UINT height, bool box);
} // namespace d3dx9
