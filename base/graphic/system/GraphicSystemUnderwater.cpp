// The camera crossing the water surface: the light's underwater mark and the water's fog.
#include "base/graphic/effects/WaterSurface.h"
#include "base/graphic/environment/GroundViewer.h"
#include "base/graphic/environment/WeatherSystemImpl.h"
#include "base/graphic/lights/LightSystemImpl.h"
#include "base/graphic/shaders/ShaderConstantValues.h"
#include "base/graphic/system/GraphicSystemImpl.h"

bool GraphicSystemImpl::UpdateUnderwaterState(float depth)
{
    const bool below = depth > 0.0f;
    CWeatherSystemImpl* weather = WEATHERSYSTEM();
    if (below)
    {
        const float factor = underwaterFog ? ShaderConstantValues::UnderwaterFogFactor(depth) : 1.0f;
        if (!underwater)
        {
            LightSystemImpl* light = LIGHTSYSTEM();
            light->underwater = true;
            light->underwaterFogColours[0] = environmentWaterColour;
            light->underwaterFogColours[1] = environmentWaterColour;
            if (underwaterFog)
            {
                // Saved once on the way in, so the fog of the park comes back on the way out
                // however often the factor changes below.
                m_savedFogAmount = weather->m_fogAmount;
                m_savedFogColour = GROUNDVIEWER()->fogColor;
                weather->SetFog(factor);
                weather->SetFogColor(environmentWaterColour);
                weather->SetFogEnabled(true);
            }
        }
        else if (underwaterFog)
        {
            weather->SetFog(factor);
        }
    }
    else if (underwater)
    {
        if (underwaterFog)
        {
            weather->SetFogEnabled(false);
            weather->SetFog(m_savedFogAmount);
            weather->SetFogColor(m_savedFogColour);
            weather->SetFogEnabled(true);
        }
        LIGHTSYSTEM()->underwater = false;
    }
    underwater = below;
    if (waterSurface)
    {
        waterSurface->cullFromAbove = !below;
    }
    return below;
}
