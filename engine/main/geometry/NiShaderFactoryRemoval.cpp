// The factory's removal of a geometry's shader. It lives with the geometry because it writes the
// geometry's shader binding, which the render area below cannot see.
#include "engine/main/geometry/NiGeometry.h"
#include "engine/main/render/NiShaderFactory.h"

bool NiShaderFactory::RemoveShader(NiGeometry* geometry)
{
    if (!geometry)
    {
        return false;
    }
    // Dropping the binding releases the geometry's reference; a shader no one else holds goes.
    geometry->SetShader(nullptr);
    return true;
}
