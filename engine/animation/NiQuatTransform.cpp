/*
 * Does the arithmetic and streaming of a transform whose translation, rotation and scale can each
 * be absent. Absence is not a flag but a sentinel inside the value itself, so the validity setters
 * work by overwriting the part. Compose and CombineParts start from a wholly invalid result and
 * fill in a part only where both operands hold it, which lets absence carry through a chain.
 * Compose and Invert treat the parts as one mapping, while CombineParts and InvertParts keep them
 * independent.
 */
#include "engine/animation/NiQuatTransform.h"

#include "engine/main/core/NiStream.h"

namespace
{
// The exact normalisation: composed rotations feed further compositions, where the fast form's
// shrinking would add up.
Quaternion NormalizedProduct(const Quaternion& a, const Quaternion& b)
{
    Quaternion product = a.Multiply(b);
    product.Normalize();
    return product;
}
} // namespace

void NiQuatTransform::SetTranslateValid(bool valid)
{
    // Only false has an effect: true leaves the stored numbers alone, because validity is read
    // from them and there is nothing else to set.
    if (!valid)
    {
        // IsTranslateValid looks at x alone, but all three are overwritten so that a cleared part
        // matches that of a default-built transform.
        m_kTranslate = NiPoint3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    }
}

void NiQuatTransform::SetRotateValid(bool valid)
{
    if (!valid)
    {
        m_kRotate = Quaternion::INVALID;
    }
}

void NiQuatTransform::SetScaleValid(bool valid)
{
    if (!valid)
    {
        m_fScale = -FLT_MAX;
    }
}

void NiQuatTransform::MakeInvalid()
{
    *this = NiQuatTransform();
}

NiQuatTransform NiQuatTransform::InvertParts() const
{
    NiQuatTransform result;
    if (IsScaleValid())
    {
        result.m_fScale = 1.0f / m_fScale;
    }
    if (IsRotateValid())
    {
        // The conjugate equals the inverse only for a unit quaternion.
        result.m_kRotate = m_kRotate.Conjugate();
    }
    if (IsTranslateValid())
    {
        result.m_kTranslate = -m_kTranslate;
    }
    return result;
}

NiQuatTransform NiQuatTransform::Invert() const
{
    // Scale and rotation invert on their own, so InvertParts supplies them; its plain -t is then
    // replaced, since the true inverse offset depends on both.
    NiQuatTransform result = InvertParts();
    if (IsTranslateValid())
    {
        const float scale = IsScaleValid() ? result.m_fScale : 1.0f;
        const NiPoint3 moved = IsRotateValid() ? result.m_kRotate.ToRotation() * (-m_kTranslate) : -m_kTranslate;
        // With t = (2, 0, 0), s = 2 and no turn, the result is scale 0.5 and translation (-1, 0,
        // 0): 2 + 2 * (-1) = 0.
        result.m_kTranslate = moved * scale;
    }
    return result;
}

NiQuatTransform NiQuatTransform::Compose(const NiQuatTransform& other) const
{
    NiQuatTransform result;
    if (IsScaleValid() && other.IsScaleValid())
    {
        result.m_fScale = m_fScale * other.m_fScale;
    }
    if (IsRotateValid() && other.IsRotateValid())
    {
        result.m_kRotate = NormalizedProduct(m_kRotate, other.m_kRotate);
    }
    if (IsTranslateValid() && other.IsTranslateValid())
    {
        const float scale = IsScaleValid() ? m_fScale : 1.0f;
        const NiPoint3 moved = IsRotateValid() ? m_kRotate.ToRotation() * other.m_kTranslate : other.m_kTranslate;
        // With t = (1, 0, 0), s = 2, no turn and other's t = (3, 0, 0), this gives 1 + 2 * 3 = 7
        // along x; CombineParts would give 4.
        result.m_kTranslate = m_kTranslate + moved * scale;
    }
    return result;
}

NiQuatTransform NiQuatTransform::CombineParts(const NiQuatTransform& other) const
{
    NiQuatTransform result;
    if (IsScaleValid() && other.IsScaleValid())
    {
        result.m_fScale = m_fScale * other.m_fScale;
    }
    if (IsRotateValid() && other.IsRotateValid())
    {
        result.m_kRotate = NormalizedProduct(m_kRotate, other.m_kRotate);
    }
    if (IsTranslateValid() && other.IsTranslateValid())
    {
        result.m_kTranslate = m_kTranslate + other.m_kTranslate;
    }
    return result;
}

void NiQuatTransform::ReadFromStream(NiStream& stream)
{
    m_kTranslate.ReadFromStream(stream);
    m_kRotate.ReadFromStream(stream);
    stream.Read(m_fScale);
    // The flags must be consumed even when they are all true, or the next read would start inside
    // them. A false flag overrides the numbers just read; later files mark an absent part by its
    // sentinel value alone.
    if (stream.GetFileVersion() <= NiStream::Version(10, 1, 0, 109))
    {
        SetTranslateValid(stream.ReadBool8());
        SetRotateValid(stream.ReadBool8());
        SetScaleValid(stream.ReadBool8());
    }
}

void NiQuatTransform::WriteToStream(NiStream& stream) const
{
    m_kTranslate.WriteToStream(stream);
    // Written without the quaternion's snapping of tiny components, so values round-trip exactly.
    stream.Write(m_kRotate.w);
    stream.Write(m_kRotate.x);
    stream.Write(m_kRotate.y);
    stream.Write(m_kRotate.z);
    stream.Write(m_fScale);
}

void NiQuatTransform::AddViewerStrings(NiViewerStringsArray& strings) const
{
    strings.push_back(MakeViewerHeaderString("NiQuatTransform"));
    strings.push_back(MakePoint3ViewerString(m_kTranslate, "m_kTranslate"));
    strings.push_back(m_kRotate.MakeViewerString("m_kRotate"));
    strings.push_back(MakeFloatViewerString("m_fScale", m_fScale));
}
