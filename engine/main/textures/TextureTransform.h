#pragma once
// A texture-coordinate transform of one texture map: the parameters and the matrix made from
// them, which is rebuilt lazily after the parameters change.
#include "engine/main/math/NiColor.h"

#include <cstdint>

class NiStream;

class TextureTransform
{
public:
    enum TransformMethod : std::uint32_t
    {
        MAYA_DEPRECATED_TRANSFORM = 0,
        MAX_TRANSFORM = 1
    };

    TextureTransform() = default;
    TextureTransform(const TexCoord& translation, float rotation, const TexCoord& scale, const TexCoord& center,
                     std::uint32_t method);

    void Recompute();
    // The parameters only; the matrix follows from them.
    bool Differs(const TextureTransform& other) const;

    void ReadFromStream(NiStream& stream);
    void WriteToStream(NiStream& stream) const;

    TexCoord m_kTranslation;
    float m_fRotation = 0.0f;
    TexCoord m_kScale{1.0f, 1.0f};
    TexCoord m_kCenter{0.5f, 0.5f};
    bool m_bNeedsRecompute = false;
    float m_afMatrix[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    std::uint32_t m_uiMethod = MAYA_DEPRECATED_TRANSFORM;
};
