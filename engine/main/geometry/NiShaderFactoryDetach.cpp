// The factory's detach needs the geometry, which lies above the render area that declares the
// factory; its body lives here so the render area keeps to its own includes.
#include "engine/main/geometry/NiGeometry.h"
#include "engine/main/render/NiShaderFactory.h"

bool NiShaderFactory::DetachShaderFromGeometry(NiGeometry* geometry)
{
    if (!geometry)
    {
        return false;
    }
    geometry->SetShader(nullptr);
    return true;
}
