/*
 * Turns a projection and a clipping plane given in the effect's model space into world space, and
 * handles the effect's cloning, streaming and comparison. Every change of the world transform
 * passes through UpdateWorldTransform, which lets the base class finish and then derives the world
 * values in UpdateProjections. Loading takes two steps: the plain values and a link index are read
 * first, and the texture pointer is set in ResolveLinks. The world values are not streamed, so
 * they have to be derived again after loading.
 */
#include "engine/main/scene/NiTextureEffect.h"

#include "engine/main/core/NiStream.h"
#include "engine/main/core/ViewerStrings.h"
#include "engine/main/scene/TextureModeNames.h"

NI_IMPLEMENT_TYPE_RECORD(NiTextureEffect, NiDynamicEffect)

namespace
{
bool SamePlane(const Plane& a, const Plane& b)
{
    return a.m_kNormal == b.m_kNormal && a.m_fConstant == b.m_fConstant;
}
} // namespace

NiObject* NiTextureEffect::CreateObject()
{
    return new NiTextureEffect;
}

NiTextureEffect::NiTextureEffect()
{
    m_kModelProjMat.SetIdentity();
    m_kWorldProjMat.SetIdentity();
}

NiTextureEffect::~NiTextureEffect() = default;

// Derives the world projection and plane from the model values and the current world transform,
// with the coordinate mode choosing the formula. Call it after changing a model value or the mode
// if no transform update follows.
void NiTextureEffect::UpdateProjections()
{
    const Matrix3x3& rotation = m_kWorld.m_Rotate;
    const NiPoint3& translation = m_kWorld.m_Translate;
    const float scale = m_kWorld.m_fScale;
    switch (m_eCoordMode)
    {
    case SPHERE_MAP:
    {
        // Maps a unit direction to texture coordinates from 0 to 1 and ignores the model
        // projection. A direction along GetColumn(2) gives u = 0.5 * 1 + 0.5 = 1, the opposite one
        // 0, and one at right angles 0.5. The negative factor flips v, so a direction along
        // GetColumn(1) gives v = 0.
        const NiPoint3 row0 = 0.5f * rotation.GetColumn(2);
        const NiPoint3 row1 = -0.5f * rotation.GetColumn(1);
        m_kWorldProjMat = Matrix3x3(row0.x, row0.y, row0.z, row1.x, row1.y, row1.z, 0.0f, 0.0f, 0.0f);
        m_kWorldProjTrans = NiPoint3(0.5f, 0.5f, 0.0f);
        break;
    }
    case SPECULAR_CUBE_MAP:
    case DIFFUSE_CUBE_MAP:
        // Cube maps are looked up by direction, so only the rotation matters; position and scale
        // are left out. The transpose of a rotation is its inverse and leads from world back to
        // model space.
        m_kWorldProjMat = m_kModelProjMat * rotation.Transpose();
        m_kWorldProjTrans = NiPoint3(0.0f, 0.0f, 0.0f);
        break;
    default:
    {
        Matrix3x3 projection = m_kModelProjMat * rotation.Transpose();
        // A zero scale has no inverse; using 0 avoids the division and leaves a zero matrix, so
        // every point lands on the model translation.
        const float inverse = scale != 0.0f ? 1.0f / scale : 0.0f;
        for (auto& row : projection.m)
        {
            for (float& value : row)
            {
                value *= inverse;
            }
        }
        m_kWorldProjMat = projection;
        // Folds the step "subtract the position, then project" into one offset. With identity
        // matrices, scale 2, position (4,0,0) and no model translation, the matrix is 0.5 and the
        // offset (-2,0,0), so world point (6,0,0) gives 3 - 2 = 1, the same as (6 - 4) / 2.
        m_kWorldProjTrans = m_kModelProjTrans - m_kWorldProjMat * translation;
        break;
    }
    }
    m_kWorldPlane.m_kNormal = rotation * m_kModelPlane.m_kNormal;
    // Uses the world normal from the line before, so the order matters. For normal (1,0,0),
    // constant 3, scale 2, no rotation and position (5,0,0) the result is 5 + 3 * 2 = 11, which is
    // where model point (3,0,0) ends up.
    m_kWorldPlane.m_fConstant = translation * m_kWorldPlane.m_kNormal + m_kModelPlane.m_fConstant * scale;
    IncRevision();
}

void NiTextureEffect::UpdateWorldTransform()
{
    // The base class has to go first, because the projections are built from the m_kWorld it
    // refreshes.
    NiDynamicEffect::UpdateWorldTransform();
    UpdateProjections();
}

NiObject* NiTextureEffect::CloneInstance(CloneContext& context)
{
    auto* clone = new NiTextureEffect;
    CopyMembers(clone, context);
    // The clone shares the texture with its source; no second texture is made. The world
    // projection is not copied here, as UpdateProjections can derive it.
    clone->m_spTexture = m_spTexture;
    clone->m_kModelProjMat = m_kModelProjMat;
    clone->m_kModelProjTrans = m_kModelProjTrans;
    clone->m_eFilter = m_eFilter;
    clone->m_eClamp = m_eClamp;
    clone->m_eTextureMode = m_eTextureMode;
    clone->m_eCoordMode = m_eCoordMode;
    clone->m_bPlaneEnable = m_bPlaneEnable;
    clone->m_kModelPlane = m_kModelPlane;
    clone->m_kWorldPlane = m_kWorldPlane;
    clone->m_sL = m_sL;
    clone->m_sK = m_sK;
    return clone;
}

void NiTextureEffect::ReadFromStream(NiStream& stream)
{
    NiDynamicEffect::ReadFromStream(stream);
    m_kModelProjMat.ReadFromStream(stream);
    m_kModelProjTrans.ReadFromStream(stream);
    stream.Read(m_eFilter);
    stream.Read(m_eClamp);
    stream.Read(m_eTextureMode);
    stream.Read(m_eCoordMode);
    // The texture's link index sits between the coordinate mode and the plane flag, so it has to
    // be taken exactly here, matching WriteToStream.
    stream.TakeLinkIndex();
    m_bPlaneEnable = stream.ReadBool8();
    m_kModelPlane.ReadFromStream(stream);
    stream.Read(m_sL);
    stream.Read(m_sK);
    if (stream.GetFileVersion() <= NiStream::Version(4, 1, 0, 15))
    {
        // Files up to this version end the record with one more 16-bit value, which must be
        // consumed or the next object would be read from the wrong position.
        std::uint16_t obsolete = 0;
        stream.Read(obsolete);
    }
}

void NiTextureEffect::ResolveLinks(NiStream& stream)
{
    // Links come back in the order they were read, so the base class must take its own before the
    // texture is fetched.
    NiDynamicEffect::ResolveLinks(stream);
    m_spTexture = stream.NextLinkedObjectAs<NiTexture>();
}

bool NiTextureEffect::RegisterForWrite(NiStream& stream)
{
    if (!NiDynamicEffect::RegisterForWrite(stream))
    {
        return false;
    }
    if (m_spTexture)
    {
        // The texture has to be known to the stream because WriteToStream stores only a link to
        // it.
        m_spTexture->RegisterForWrite(stream);
    }
    return true;
}

void NiTextureEffect::WriteToStream(NiStream& stream)
{
    NiDynamicEffect::WriteToStream(stream);
    m_kModelProjMat.WriteToStream(stream);
    m_kModelProjTrans.WriteToStream(stream);
    stream.Write(m_eFilter);
    stream.Write(m_eClamp);
    stream.Write(m_eTextureMode);
    stream.Write(m_eCoordMode);
    stream.WriteLink(m_spTexture);
    stream.WriteBool8(m_bPlaneEnable);
    m_kModelPlane.WriteToStream(stream);
    stream.Write(m_sL);
    stream.Write(m_sK);
}

bool NiTextureEffect::IsEqualTo(const NiObject* other) const
{
    if (!NiDynamicEffect::IsEqualTo(other))
    {
        return false;
    }
    const auto* effect = static_cast<const NiTextureEffect*>(other);
    // The texture takes no part in this comparison, nor do the world values, which follow from the
    // model values and the transform.
    return effect->m_kModelProjMat == m_kModelProjMat && effect->m_kModelProjTrans == m_kModelProjTrans &&
           effect->m_eFilter == m_eFilter && effect->m_eClamp == m_eClamp && effect->m_eTextureMode == m_eTextureMode &&
           effect->m_eCoordMode == m_eCoordMode && effect->m_bPlaneEnable == m_bPlaneEnable &&
           SamePlane(effect->m_kModelPlane, m_kModelPlane) && effect->m_sL == m_sL && effect->m_sK == m_sK;
}

void NiTextureEffect::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiDynamicEffect::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiTextureEffect"));
    strings.push_back(m_kModelProjMat.MakeViewerString("m_kModelProjMat"));
    strings.push_back(MakePoint3ViewerString(m_kModelProjTrans, "m_kModelProjTrans"));
    strings.push_back(MakeTextureTypeViewerString("m_eTextureMode", m_eTextureMode));
    strings.push_back(MakeFilterModeViewerString("m_eFilter", m_eFilter));
    strings.push_back(MakeClampModeViewerString("m_eClamp", m_eClamp));
    strings.push_back(MakeCoordGenViewerString("m_eCoordMode", m_eCoordMode));
    strings.push_back(MakeBoolViewerString("m_bPlaneEnable", m_bPlaneEnable));
    strings.push_back(FormatViewerText("(%g,%g,%g), %g", m_kModelPlane.m_kNormal.x, m_kModelPlane.m_kNormal.y,
                                       m_kModelPlane.m_kNormal.z, m_kModelPlane.m_fConstant));
    strings.push_back(MakeShortViewerString("m_sL", m_sL));
    strings.push_back(MakeShortViewerString("m_sK", m_sK));
}
