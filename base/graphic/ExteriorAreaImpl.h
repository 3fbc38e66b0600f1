#pragma once
// The landscape outside the park. What exists so far is its snow level, which the ground's snow
// step keeps in step with the park; the geometry, the exteriors and their textures come with the
// environment rendering.
class CExteriorAreaImpl
{
public:
    CExteriorAreaImpl() = default;
    ~CExteriorAreaImpl();
    CExteriorAreaImpl(const CExteriorAreaImpl&) = delete;
    CExteriorAreaImpl& operator=(const CExteriorAreaImpl&) = delete;

    // 0 (none) to 1 (covered).
    float m_SnowLevel = 0.0f;
};

CExteriorAreaImpl* EXTERIORAREA();
