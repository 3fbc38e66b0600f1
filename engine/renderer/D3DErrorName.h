#pragma once
// Names of the Direct3D result codes the renderer's debug messages report.
#include "platform/d3d9/D3D9Types.h"

// "D3DERR_INVALIDCALL" and the like; "UNKNOWN!" for a code without a name here.
const char* D3DErrorName(HRESULT result);
