#pragma once
// The landscape outside the park. What exists so far is its snow level, which the ground's snow
// step keeps in step with the park, and which exterior it shows on the geometry built for the
// current terrain; the geometry itself, its textures and its update come with the environment
// rendering.
#include "engine/main/math/NiColor.h"

#include <cstdint>
#include <string>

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
    bool IsInitialized() const { return m_Initialised; }

    // Builds the exterior geometry anew for the current terrain (the terrain's grid size).
    void Reload();
    // Switches to the named exterior; false for an empty name, the exterior already shown, or
    // while no geometry exists.
    bool SetExterior(const std::wstring& name);

    bool HasGeometry() const { return m_GeometryPoints != 0; }
    const std::wstring& GetExterior() const { return m_CurrentExterior; }
    // Drawn as lines (the developer's wireframe view).
    bool m_Wireframe = false;
    // Display switches of its three parts; the shadow and screenshot passes leave the first and
    // third out, and the second while it holds no geometry.
    bool m_DisplayFlags[3] = {true, true, true};

    // 0 (none) to 1 (covered).
    float m_SnowLevel = 0.0f;
    // Set during the depth pass; the sky parts are hidden during the shadow pass.
    bool m_DepthPass = false;
    bool m_SkyHidden = false;
    NiColorA m_Ambient{0.0f, 0.0f, 0.0f, 0.0f};

private:
    // Grid points per side of the terrain the geometry was built for; 0 = none.
    std::int32_t m_GeometryPoints = 0;
    std::wstring m_CurrentExterior;
    bool m_Initialised = false;
};

CExteriorAreaImpl* EXTERIORAREA();
