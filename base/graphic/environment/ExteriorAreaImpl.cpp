#include "base/graphic/environment/ExteriorAreaImpl.h"

#include "base/graphic/lights/LightSystemImpl.h"
#include "base/graphic/shaders/ShaderConstantValues.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/Singleton.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/renderer/shaders/NiD3DShaderFactory.h"

namespace
{
// Sun intensity times ambient plus diffuse light, each channel within 0 .. 1.
void WriteLightColour()
{
    if (!SingletonExists<LightSystemImpl>())
    {
        return;
    }
    const LightSystemImpl* light = LIGHTSYSTEM();
    const LightColourSet& colours = light->colourSets[light->colourSetIndex == 1 ? 1 : 0];
    const NiColorA colour = ShaderConstantValues::LightColour(colours.ambient, colours.diffuse, light->masterDimmer);
    const float values[4] = {colour.r, colour.g, colour.b, colour.a};
    WriteGlobalShaderConstant("LIGHT_COLOR", sizeof(values), values);
}
} // namespace

CExteriorAreaImpl* EXTERIORAREA()
{
    return AccessSingleton<CExteriorAreaImpl>();
}

CExteriorAreaImpl::~CExteriorAreaImpl()
{
    ReleaseSingleton(this);
}

bool CExteriorAreaImpl::Initialize(const NiColorA& ambient)
{
    m_Ambient = ambient;
    m_Initialised = true;
    return true;
}

void CExteriorAreaImpl::Release()
{
    m_SkyDome = nullptr;
    m_Clouds = nullptr;
    m_StandardPanorama = nullptr;
    m_GroundRing = nullptr;
    m_PanoramaPieces.clear();
    m_GeometryPoints = 0;
    m_CurrentExterior.clear();
    m_Initialised = false;
}

void CExteriorAreaImpl::Reload()
{
    m_GeometryPoints = SingletonExists<TerrainImpl>() ? TERRAIN()->GetNumGridPoints() : 0;
}

bool CExteriorAreaImpl::SetExterior(const std::wstring& name)
{
    if (name.empty() || name == m_CurrentExterior || !HasGeometry())
    {
        return false;
    }
    m_CurrentExterior = name;
    return true;
}

void CExteriorAreaImpl::SetPanoramaTexture(const std::wstring& name, const std::wstring& folder)
{
    if (name.empty())
    {
        return;
    }
    m_PanoramaTexture = name;
    m_PanoramaFolder = folder;
}

bool CExteriorAreaImpl::SetGroundTexture(const std::wstring& name, const std::wstring& folder)
{
    if (name.empty() || name == m_GroundTexture)
    {
        return false;
    }
    m_GroundTexture = name;
    m_GroundFolder = folder;
    m_GroundTextureExplicit = true;
    return true;
}

bool CExteriorAreaImpl::SetSkydomeTexture(const std::wstring& name, const std::wstring& folder)
{
    if (name.empty())
    {
        return false;
    }
    m_SkydomeScene = name;
    m_SkydomeFolder = folder;
    return true;
}

void CExteriorAreaImpl::Render(NiCamera* camera, bool sky, bool ground, bool clouds, bool panorama)
{
    if (!camera)
    {
        return;
    }
    WriteLightColour();
    // The shadow pass hides the sky parts.
    if (sky && m_SkyDome && m_DisplayFlags[kSkyDomePart] && !m_SkyHidden)
    {
        m_SkyDome->CullAndCollect(*camera);
        ++m_DrawCount;
    }
    if (clouds && m_Clouds && m_DisplayFlags[kCloudsPart] && !m_SkyHidden)
    {
        m_Clouds->CullAndCollect(*camera);
        ++m_DrawCount;
    }
    const auto drawGround = [&]
    {
        if (ground && m_GroundRing && m_DisplayFlags[kGroundPart])
        {
            m_GroundRing->CullAndCollect(*camera);
            ++m_DrawCount;
        }
    };
    // Without pieces the standard panorama lies behind the ring; pieces stand on it.
    if (!HoldsObjects())
    {
        if (panorama)
        {
            RenderPanorama(camera);
        }
        drawGround();
    }
    else
    {
        drawGround();
        if (panorama)
        {
            RenderPanorama(camera);
        }
    }
}

void CExteriorAreaImpl::RenderPanorama(NiCamera* camera)
{
    // Without pieces the standard panorama is hidden with the sky.
    const bool hidden = m_SkyHidden && !HoldsObjects();
    if (!camera || !m_DisplayFlags[kPanoramaPart] || hidden)
    {
        return;
    }
    if (m_StandardPanorama)
    {
        m_StandardPanorama->CullAndCollect(*camera);
        ++m_DrawCount;
    }
    for (auto piece = m_PanoramaPieces.rbegin(); piece != m_PanoramaPieces.rend(); ++piece)
    {
        if (*piece)
        {
            (*piece)->CullAndCollect(*camera);
            ++m_DrawCount;
        }
    }
}
