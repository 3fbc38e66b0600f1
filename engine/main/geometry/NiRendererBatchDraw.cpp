// The base renderer's batch calls. They live with the geometry because they read the shape's
// states, which the render area below cannot see.
#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/geometry/NiTriStrips.h"
#include "engine/main/render/NiRenderer.h"

void NiRenderer::BatchTriShape(NiTriShape* shape)
{
    if (!shape)
    {
        return;
    }
    SetCurrentPropertyState(shape->CurrentPropertyState());
    SetCurrentEffectState(shape->GetEffectState());
    DrawTriShape(shape);
}

void NiRenderer::BatchTriStrips(NiTriStrips* strips)
{
    if (!strips)
    {
        return;
    }
    SetCurrentPropertyState(strips->CurrentPropertyState());
    SetCurrentEffectState(strips->GetEffectState());
    DrawTriStrips(strips);
}
