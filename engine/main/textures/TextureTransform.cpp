/*
 * Builds a 3x3 matrix from translation, rotation, scale and center, by one of two formulas chosen
 * by the method. The constructor builds it at once, while reading from a stream only marks it as
 * stale, so Recompute must run before the matrix is used.
 */
#include "engine/main/textures/TextureTransform.h"

#include "engine/main/core/NiStream.h"

#include <algorithm>
#include <cmath>

TextureTransform::TextureTransform(const TexCoord& translation, float rotation, const TexCoord& scale,
                                   const TexCoord& center, std::uint32_t method)
    : m_kTranslation(translation), m_fRotation(rotation), m_kScale(scale), m_kCenter(center), m_uiMethod(method)
{
    Recompute();
}

// The third column holds the offset. Any method other than the two leaves the old matrix in place
// but still clears the flag.
void TextureTransform::Recompute()
{
    const float c = std::cos(m_fRotation);
    const float s = std::sin(m_fRotation);
    const TexCoord& t = m_kTranslation;
    const TexCoord& k = m_kScale;
    const TexCoord& z = m_kCenter;
    if (m_uiMethod == MAYA_DEPRECATED_TRANSFORM)
    {
        // Scales about the origin, then translates and rotates about the center. With scale 2,
        // center 0.5 and no rotation or translation the u offset is 0, so 0.5 maps to 1.
        const float rows[3][3] = {{k.u * c, -k.v * s, z.u + c * (t.u - z.u) - s * (t.v - z.v)},
                                  {k.u * s, k.v * c, z.v + s * (t.u - z.u) + c * (t.v - z.v)},
                                  {0.0f, 0.0f, 1.0f}};
        std::copy(&rows[0][0], &rows[0][0] + 9, &m_afMatrix[0][0]);
    }
    else if (m_uiMethod == MAX_TRANSFORM)
    {
        // Scales and rotates about the center, and translation in u counts negatively. With scale
        // 2, center 0.5 and no rotation or translation the u offset is 0.5 + 2 * -0.5 = -0.5, so
        // 0.5 stays at 0.5.
        const float rows[3][3] = {{k.u * c, k.u * s, z.u + k.u * (c * (-z.u - t.u) + s * (t.v - z.v))},
                                  {-k.v * s, k.v * c, z.v + k.v * (c * (t.v - z.v) - s * (-z.u - t.u))},
                                  {0.0f, 0.0f, 1.0f}};
        std::copy(&rows[0][0], &rows[0][0] + 9, &m_afMatrix[0][0]);
    }
    m_bNeedsRecompute = false;
}

bool TextureTransform::Differs(const TextureTransform& other) const
{
    return m_fRotation != other.m_fRotation || m_kTranslation.Differs(other.m_kTranslation) ||
           m_kScale.Differs(other.m_kScale) || m_uiMethod != other.m_uiMethod || m_kCenter.Differs(other.m_kCenter);
}

void TextureTransform::ReadFromStream(NiStream& stream)
{
    // The order is that of the file, with the center after the method, and must match
    // WriteToStream.
    stream.Read(m_kTranslation.u);
    stream.Read(m_kTranslation.v);
    stream.Read(m_kScale.u);
    stream.Read(m_kScale.v);
    stream.Read(m_fRotation);
    stream.Read(m_uiMethod);
    stream.Read(m_kCenter.u);
    stream.Read(m_kCenter.v);
    m_bNeedsRecompute = true;
}

void TextureTransform::WriteToStream(NiStream& stream) const
{
    stream.Write(m_kTranslation.u);
    stream.Write(m_kTranslation.v);
    stream.Write(m_kScale.u);
    stream.Write(m_kScale.v);
    stream.Write(m_fRotation);
    stream.Write(m_uiMethod);
    stream.Write(m_kCenter.u);
    stream.Write(m_kCenter.v);
}
