/*
 * Rotates a node so that its local Z axis faces the camera that is culling it. CollectVisible
 * first calls RotateToCamera, which rebuilds the world transform, applies a facing rotation chosen
 * by the mode bits and updates the children; the normal node traversal follows. The update methods
 * record the time and controller flag that this later child update replays. Since the orientation
 * depends on the camera, RecomputeWorldBound builds a sphere that holds for any rotation about the
 * node's origin.
 */
#include "engine/main/scene/NiBillboardNode.h"

#include "engine/main/core/NiStream.h"
#include "engine/main/math/EngineMath.h"
#include "engine/main/scene/NiCamera.h"

#include <cmath>

NI_IMPLEMENT_TYPE_RECORD(NiBillboardNode, NiNode)

namespace
{
// Indexed by FaceMode value, so the order must follow the enum; AddViewerStrings passes the count
// separately.
const char* const ModeNames[] = {"ALWAYS_FACE_CAMERA", "ROTATE_ABOUT_UP", "RIGID_FACE_CAMERA", "ALWAYS_FACE_CENTER",
                                 "RIGID_FACE_CENTER"};
}

NiObject* NiBillboardNode::CreateObject()
{
    return new NiBillboardNode;
}

bool NiBillboardNode::FaceCenterAxes(const NiCamera& camera, const NiPoint3& position, NiPoint3& first,
                                     NiPoint3& second, NiPoint3& third)
{
    NiPoint3 d = camera.GetWorldLocation() - position;
    const float length2 = d * d;
    // Within about 0.03 units of the camera there is no usable direction. The outputs stay unset
    // and the caller skips its facing rotation.
    if (length2 < 0.001f)
    {
        return false;
    }
    d = d * (1.0f / std::sqrt(length2));
    const NiPoint3 back = -camera.GetWorldDirection();
    first = back;
    second = camera.GetWorldUpVector();
    third = camera.GetWorldRightVector();
    const float x = back * d;
    // The camera already looks straight at the position, so its own axes serve and a cross product
    // of near-parallel vectors is avoided.
    if (x >= 0.999999f)
    {
        return true;
    }
    const float angle = x <= -1.0f ? EngineMathConstants::Pi : (x >= 1.0f ? 0.0f : std::acos(x));
    NiPoint3 axis;
    d.NormalizedCross(back, axis);
    Matrix3x3 turn;
    turn.SetRotationAboutAxis(angle, axis.x, axis.y, axis.z);
    first = d;
    second = turn * camera.GetWorldUpVector();
    third = turn * camera.GetWorldRightVector();
    return true;
}

void NiBillboardNode::RotateToCamera(const NiCamera& camera)
{
    // Starts from the parent and local transforms each time, so the rotation made for an earlier
    // camera does not accumulate.
    m_kWorld = GetParent() ? ComposeTransforms(GetParent()->GetWorldTransform(), m_kLocal) : m_kLocal;
    const Matrix3x3 w = m_kWorld.m_Rotate;
    const Matrix3x3 wt = w.Transpose();
    Matrix3x3 m;
    const std::uint16_t mode = GetMode();
    NiPoint3 a, b, c;
    if (mode == ALWAYS_FACE_CAMERA || mode == ALWAYS_FACE_CENTER)
    {
        bool ok = true;
        if (mode == ALWAYS_FACE_CAMERA)
        {
            a = -camera.GetWorldDirection();
            b = camera.GetWorldUpVector();
            c = camera.GetWorldRightVector();
        }
        else
        {
            ok = FaceCenterAxes(camera, m_kWorld.m_Translate, a, b, c);
        }
        if (ok)
        {
            a = wt * a;
            b = wt * b;
            c = wt * c;
            // Rolls the camera's up and right axes about the facing axis until col0 has no local Y
            // part, so the model's Y leans towards the node's own. With b.y = 0.6 and c.y = 0.8, s
            // is 1, p is 0.6 and q is -0.8: col0.y = -0.48 + 0.48 = 0 and col1.y = 0.36 + 0.64 =
            // 1.
            const float s = std::sqrt(b.y * b.y + c.y * c.y);
            NiPoint3 col0, col1;
            if (s <= 1e-6f)
            {
                col0 = -c;
                col1 = -b;
            }
            else
            {
                const float p = b.y / s;
                const float q = -c.y / s;
                col0 = q * b + p * c;
                col1 = p * b - q * c;
            }
            m.SetColumns(col0, col1, a);
        }
    }
    else if (mode == ROTATE_ABOUT_UP)
    {
        // Only the horizontal direction in node space counts: a camera at local (3, 7, 4) gives
        // length 5, x = 0.6 and z = 0.8. A camera straight above leaves m as constructed.
        const NiPoint3 v = (wt * (camera.GetWorldLocation() - m_kWorld.m_Translate)) * (1.0f / m_kWorld.m_fScale);
        float x = v.x;
        float z = v.z;
        const float length = std::sqrt(x * x + z * z);
        if (length >= 1e-12f)
        {
            x /= length;
            z /= length;
            m = Matrix3x3(z, 0.0f, x, 0.0f, 1.0f, 0.0f, -x, 0.0f, z);
        }
    }
    else if (mode == RIGID_FACE_CAMERA || mode == RIGID_FACE_CENTER)
    {
        bool ok = true;
        if (mode == RIGID_FACE_CAMERA)
        {
            c = -camera.GetWorldDirection();
            b = camera.GetWorldUpVector();
            a = camera.GetWorldRightVector();
        }
        else
        {
            ok = FaceCenterAxes(camera, m_kWorld.m_Translate, c, b, a);
        }
        if (ok)
        {
            m.SetColumns(wt * a, wt * b, wt * c);
        }
    }
    m_kWorld.m_Rotate = w * m;
    for (std::uint32_t i = 0; i < m_kChildren.GetSize(); ++i)
    {
        if (NiAVObject* child = m_kChildren.GetAt(i))
        {
            child->UpdateSubtreeDown(m_fLastUpdateTime, m_bLastRunControllers);
        }
    }
}

void NiBillboardNode::UpdateSubtreeDown(float time, bool runControllers)
{
    m_fLastUpdateTime = time;
    m_bLastRunControllers = runControllers;
    NiNode::UpdateSubtreeDown(time, runControllers);
    RecomputeWorldBound();
}

void NiBillboardNode::UpdateFlaggedParts(float time)
{
    m_fLastUpdateTime = time;
    NiNode::UpdateFlaggedParts(time);
    RecomputeWorldBound();
}

void NiBillboardNode::UpdateFlaggedRigid(float time)
{
    m_fLastUpdateTime = time;
    NiNode::UpdateFlaggedRigid(time);
    RecomputeWorldBound();
}

void NiBillboardNode::RecomputeWorldBound()
{
    // Without children the previous bound is kept.
    if (GetChildCount() == 0)
    {
        return;
    }
    NiNode::RecomputeWorldBound();
    const NiPoint3 offset = m_kWorldBound.m_kCenter - m_kWorld.m_Translate;
    // Recentres the sphere on the origin and grows it to match: an offset of (3, 4, 0) with radius
    // 2 gives radius 7.
    m_kWorldBound.m_fRadius += std::sqrt(offset * offset);
    m_kWorldBound.m_kCenter = m_kWorld.m_Translate;
}

void NiBillboardNode::CollectVisible(NiCamera& camera)
{
    RotateToCamera(camera);
    NiNode::CollectVisible(camera);
}

NiObject* NiBillboardNode::CloneInstance(CloneContext& context)
{
    auto* clone = new NiBillboardNode;
    CopyMembers(clone, context);
    clone->m_usBillboardFlags = m_usBillboardFlags;
    return clone;
}

void NiBillboardNode::ReadFromStream(NiStream& stream)
{
    NiNode::ReadFromStream(stream);
    const std::uint32_t version = stream.GetFileVersion();
    if (version >= NiStream::Version(10, 0, 1, 2))
    {
        stream.Read(m_usBillboardFlags);
        return;
    }
    std::uint32_t flags = stream.m_usLegacyObjectFlags;
    if (version < NiStream::Version(4, 2, 0, 3))
    {
        // Moves the top three bits up by one before the shift below; the mode sits in bits 8 to
        // 10. For example 0x2100 becomes 0x4100, then 0x41, whose low three bits select
        // ROTATE_ABOUT_UP.
        flags = ((flags & 0xE000) << 1) | (flags & 0x1FFF);
    }
    m_usBillboardFlags = static_cast<std::uint16_t>(flags >> 8);
}

void NiBillboardNode::WriteToStream(NiStream& stream)
{
    NiNode::WriteToStream(stream);
    stream.Write(m_usBillboardFlags);
}

bool NiBillboardNode::IsEqualTo(const NiObject* other) const
{
    // The base comparison comes first because the cast needs another billboard. Flag bits other
    // than the mode may differ.
    return NiNode::IsEqualTo(other) && GetMode() == static_cast<const NiBillboardNode*>(other)->GetMode();
}

void NiBillboardNode::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiNode::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiBillboardNode"));
    strings.push_back(MakeEnumViewerString("m_eMode", GetMode(), ModeNames, 5));
}
