/*
 * Draws a screen polygon under its own property state, with the effect state cleared first;
 * without a renderer nothing happens.
 */
#include "engine/main/NiScreenElements.h"

#include "engine/main/NiRenderer.h"

NI_IMPLEMENT_TYPE_RECORD(NiScreenPolygon, NiObject)
NI_IMPLEMENT_TYPE_RECORD(NiScreenTexture, NiObject)

void NiScreenPolygon::Draw(NiRenderer* renderer)
{
    if (!renderer)
    {
        return;
    }
    renderer->SetCurrentPropertyState(m_spPropertyState);
    renderer->SetCurrentEffectState(nullptr);
    renderer->DrawScreenPolygon(this);
}
