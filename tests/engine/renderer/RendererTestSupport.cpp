// The Direct3D 9 layer and the renderer library take part in the engine start-up of this test
// program, as the program's start would register them.
#include "engine/renderer/NiDX9Library.h"

namespace
{
const bool s_bRendererLibraryRegistered = []
{
    RegisterD3D9Module();
    RegisterDX9Library();
    return true;
}();
} // namespace
