#pragma once
// A cube of six square faces the renderer draws into one face at a time.
#include "engine/main/textures/NiRenderedTexture.h"

class NiRenderedCubeMap : public NiRenderedTexture
{
    NI_DECLARE_TYPE_RECORD

public:
    enum FaceID : std::uint32_t
    {
        FACE_POS_X = 0,
        FACE_NEG_X = 1,
        FACE_POS_Y = 2,
        FACE_NEG_Y = 3,
        FACE_POS_Z = 4,
        FACE_NEG_Z = 5,
        FACE_NUM = 6
    };

    // Null for a missing renderer, an edge that is 0 or not a power of two, or when the renderer
    // cannot make the cube.
    static NiRenderedCubeMap* CreateForRenderer(std::uint32_t edgeLength, NiRenderer* renderer,
                                                const TexturePrefs& prefs = TexturePrefs());

    ~NiRenderedCubeMap() override { LeaveTextureList(); }

    std::uint32_t GetEdgeLength() const { return GetWidth(); }
    FaceID GetCurrentFace() const { return m_eFace; }
    // A face outside the six is ignored.
    void SetCurrentFace(FaceID face);

private:
    explicit NiRenderedCubeMap(std::uint32_t edgeLength) : NiRenderedTexture(edgeLength, edgeLength) {}

    FaceID m_eFace = FACE_POS_X;
};
