/*
 * Registers d3d9.dll with the module table, with Direct3DCreate9 as its export.
 */
#include "platform/d3d9/D3D9.h"
#include "platform/win32/ModuleTable.h"

void RegisterD3D9Module()
{
    win32::RegisterModule(L"d3d9.dll", {{"Direct3DCreate9", reinterpret_cast<FARPROC>(&Direct3DCreate9)}});
}
