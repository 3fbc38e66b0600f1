// The Direct3D 9 layer's module takes part in this test program as the program's start would
// register it; the renderer library joins the engine libraries through RegisterEngineLibraries in
// the engine test environment, before the libraries start.
#include "platform/d3d9/D3D9.h"

namespace
{
const bool s_bD3D9ModuleRegistered = []
{
    RegisterD3D9Module();
    return true;
}();
} // namespace
