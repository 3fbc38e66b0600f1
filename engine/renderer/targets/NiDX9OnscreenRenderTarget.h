#pragma once
// A target shown in a window. A device reset takes its surfaces away (`LoseDevice`) and gives
// them back from the reset device (`RestoreDevice`).
#include "engine/renderer/targets/NiDX9RenderTarget.h"

class NiDX9OnscreenRenderTarget : public NiDX9RenderTarget
{
public:
    virtual bool LoseDevice() = 0;
    virtual bool RestoreDevice(IDirect3DDevice9* device) = 0;
};
