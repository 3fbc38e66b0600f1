/*
 * Holds the state of the landscape around the park and draws the parts it has been given. Reload
 * takes the grid size from the terrain, and SetExterior refuses names while that size is 0, so
 * Reload comes first. Render writes the light colour, then draws sky dome, clouds, ground and
 * panorama according to its arguments, the display switches and the sky-hidden flag. The texture
 * setters only record names.
 */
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
    // An index of 1 picks the second colour set; any other value falls back to the first, so a
    // stray index does not read past the sets.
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
    m_ambient = ambient;
    m_initialised = true;
    return true;
}

// Drops the scene objects and the geometry size, so SetExterior refuses names until the next
// Reload. Texture names, display switches, colours and snow level keep their values.
void CExteriorAreaImpl::Release()
{
    m_skyDome = nullptr;
    m_clouds = nullptr;
    m_standardPanorama = nullptr;
    m_groundRing = nullptr;
    m_panoramaPieces.clear();
    m_geometryPoints = 0;
    m_currentExterior.clear();
    m_initialised = false;
}

void CExteriorAreaImpl::Reload()
{
    // Without a terrain the size is 0, which makes HasGeometry false.
    m_geometryPoints = SingletonExists<TerrainImpl>() ? TERRAIN()->GetNumGridPoints() : 0;
}

bool CExteriorAreaImpl::SetExterior(const std::wstring& name)
{
    if (name.empty() || name == m_currentExterior || !HasGeometry())
    {
        return false;
    }
    m_currentExterior = name;
    return true;
}

void CExteriorAreaImpl::SetPanoramaTexture(const std::wstring& name, const std::wstring& folder)
{
    if (name.empty())
    {
        return;
    }
    m_panoramaTexture = name;
    m_panoramaFolder = folder;
}

bool CExteriorAreaImpl::SetGroundTexture(const std::wstring& name, const std::wstring& folder)
{
    // Only the name is compared: the same name with another folder changes nothing. Passing the
    // default name while it is still set also returns false and leaves m_groundTextureExplicit as
    // it was.
    if (name.empty() || name == m_groundTexture)
    {
        return false;
    }
    m_groundTexture = name;
    m_groundFolder = folder;
    m_groundTextureExplicit = true;
    return true;
}

bool CExteriorAreaImpl::SetSkydomeTexture(const std::wstring& name, const std::wstring& folder)
{
    if (name.empty())
    {
        return false;
    }
    m_skydomeScene = name;
    m_skydomeFolder = folder;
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
    if (sky && m_skyDome && m_displayFlags[kSkyDomePart] && !m_skyHidden)
    {
        m_skyDome->CullAndCollect(*camera);
        // Counts the parts handed to the camera, not what passes culling.
        ++m_drawCount;
    }
    if (clouds && m_clouds && m_displayFlags[kCloudsPart] && !m_skyHidden)
    {
        m_clouds->CullAndCollect(*camera);
        ++m_drawCount;
    }
    const auto drawGround = [&]
    {
        if (ground && m_groundRing && m_displayFlags[kGroundPart])
        {
            m_groundRing->CullAndCollect(*camera);
            ++m_drawCount;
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
    const bool hidden = m_skyHidden && !HoldsObjects();
    // Checked again here because this method is public and can be called without Render. With
    // pieces present m_skyHidden has no effect here, and the standard panorama is drawn along with
    // them.
    if (!camera || !m_displayFlags[kPanoramaPart] || hidden)
    {
        return;
    }
    if (m_standardPanorama)
    {
        m_standardPanorama->CullAndCollect(*camera);
        ++m_drawCount;
    }
    for (auto piece = m_panoramaPieces.rbegin(); piece != m_panoramaPieces.rend(); ++piece)
    {
        if (*piece)
        {
            (*piece)->CullAndCollect(*camera);
            ++m_drawCount;
        }
    }
}
