#pragma once
// The landscape outside the park. What exists so far is its snow level, which the ground's snow
// step keeps in step with the park, which exterior it shows on the geometry built for the current
// terrain, and the drawing of its parts (sky dome, clouds, panorama and its pieces, ground ring)
// for whatever scene objects it holds; building those parts, their textures and shaders and their
// update come with the environment rendering.
#include "engine/main/core/NiPointer.h"
#include "engine/main/math/NiColor.h"
#include "engine/main/scene/NiAVObject.h"

#include <cstdint>
#include <string>
#include <vector>

class NiCamera;

class CExteriorAreaImpl
{
public:
    CExteriorAreaImpl() = default;
    ~CExteriorAreaImpl();
    CExteriorAreaImpl(const CExteriorAreaImpl&) = delete;
    CExteriorAreaImpl& operator=(const CExteriorAreaImpl&) = delete;

    // Takes the ambient colour of the surroundings; nothing to build yet: true.
    bool Initialize(const NiColorA& ambient);
    void Release();
    bool IsInitialized() const { return m_initialised; }

    // Builds the exterior geometry anew for the current terrain (the terrain's grid size).
    void Reload();
    // Switches to the named exterior; false for an empty name, the exterior already shown, or
    // while no geometry exists.
    bool SetExterior(const std::wstring& name);

    // ---- The look a level sets (its environment block and the editor) ----
    // Textures by graphic data name; an empty folder is the environment folder (the ground
    // folder for the ground). Only the names are held so far: the parts that show them come with
    // the environment rendering.
    // An empty name changes nothing.
    void SetPanoramaTexture(const std::wstring& name, const std::wstring& folder);
    // False for an empty name or the ground texture already set.
    bool SetGroundTexture(const std::wstring& name, const std::wstring& folder);
    // False for an empty name.
    bool SetSkydomeTexture(const std::wstring& name, const std::wstring& folder);
    static const wchar_t* GetDefaultPanoramaTexture() { return L"panorama"; }
    static const wchar_t* GetDefaultGroundTexture() { return L"gras"; }
    std::wstring m_panoramaTexture = L"temperate";
    std::wstring m_panoramaFolder;
    std::wstring m_groundTexture = L"gras";
    std::wstring m_groundFolder;
    // While false the ground takes the ground surfaces' default.
    bool m_groundTextureExplicit = false;
    std::wstring m_skydomeScene = L"skydome";
    std::wstring m_skydomeFolder;
    NiColorA m_defaultSkyColor{0.3f, 0.5f, 0.8f, 1.0f};
    NiColorA m_skyColor{0.3f, 0.5f, 0.8f, 1.0f};
    NiColorA m_zenithColor{0.0f, 0.34f, 0.71f, 1.0f};
    NiColorA m_horizonColor{0.7f, 0.4f, 0.2f, 1.0f};

    bool HasGeometry() const { return m_geometryPoints != 0; }
    const std::wstring& GetExterior() const { return m_currentExterior; }
    // Drawn as lines (the developer's wireframe view).
    bool m_wireframe = false;
    // Display switches of its four parts: ground ring, clouds, panorama, sky dome. The shadow and
    // screenshot passes leave the ground and the panorama out, and the clouds while it holds no
    // panorama pieces; the frame needs a full clear unless all four are shown.
    static constexpr std::size_t kGroundPart = 0;
    static constexpr std::size_t kCloudsPart = 1;
    static constexpr std::size_t kPanoramaPart = 2;
    static constexpr std::size_t kSkyDomePart = 3;
    bool m_displayFlags[4] = {true, true, true, true};

    // ---- Drawing (render thread) ----
    // The parts as scene objects, null until built. The panorama pieces are the objects the
    // exterior holds beside its standard panorama.
    NiPointer<NiAVObject> m_skyDome;
    NiPointer<NiAVObject> m_clouds;
    NiPointer<NiAVObject> m_standardPanorama;
    NiPointer<NiAVObject> m_groundRing;
    std::vector<NiPointer<NiAVObject>> m_panoramaPieces;
    bool HoldsObjects() const { return !m_panoramaPieces.empty(); }
    // "LIGHT_COLOR", then the sky dome and the clouds (while the sky is not hidden), then the
    // panorama and the ground ring: the panorama first without pieces, the ground first with
    // them. Each part only when asked, present and shown; nothing without a camera.
    void Render(NiCamera* camera, bool sky, bool ground, bool clouds, bool panorama);
    // The standard panorama, then the pieces from the last to the first, while the panorama is
    // shown.
    void RenderPanorama(NiCamera* camera);
    // Parts drawn since the start (sky dome, clouds, panorama objects, ground ring).
    std::uint32_t m_drawCount = 0;

    // 0 (none) to 1 (covered).
    float m_snowLevel = 0.0f;
    // Set during the depth pass; the sky parts are hidden during the shadow pass.
    bool m_depthPass = false;
    bool m_skyHidden = false;
    NiColorA m_ambient{0.0f, 0.0f, 0.0f, 0.0f};

private:
    // Grid points per side of the terrain the geometry was built for; 0 = none.
    std::int32_t m_geometryPoints = 0;
    std::wstring m_currentExterior;
    bool m_initialised = false;
};

CExteriorAreaImpl* EXTERIORAREA();
