/*
 * Implements a node with two children split by a plane, whose side decides which child is visited
 * first. The plane is stored in model space, and its world form is derived again whenever the
 * world transform is updated. Collection reads only the world plane, so an update must come before
 * it.
 */
#include "engine/main/scene/NiBSPNode.h"

#include "engine/main/core/NiStream.h"
#include "engine/main/scene/NiCamera.h"

NI_IMPLEMENT_TYPE_RECORD(NiBSPNode, NiNode)

NiObject* NiBSPNode::CreateObject()
{
    return new NiBSPNode;
}

NiBSPNode::NiBSPNode()
{
    // Slot 0 the left child, slot 1 the right one, and no room for a third.
    m_kChildren.SetSize(2);
    m_kChildren.SetGrowBy(0);
}

void NiBSPNode::UpdateWorldPlane()
{
    m_kWorldPlane.m_kNormal = m_kWorld.m_Rotate * m_kModelPlane.m_kNormal;
    // Scale stretches the plane's offset and translation shifts it along the normal. A model
    // constant of 2, a scale of 3 and a move of 5 along the normal give 5 + 2 * 3 = 11.
    m_kWorldPlane.m_fConstant =
        m_kWorldPlane.m_kNormal * m_kWorld.m_Translate + m_kModelPlane.m_fConstant * m_kWorld.m_fScale;
}

void NiBSPNode::UpdateWorldTransform()
{
    // Must run first, since the plane is computed from the fresh m_kWorld.
    NiNode::UpdateWorldTransform();
    UpdateWorldPlane();
}

void NiBSPNode::BakeTransform(const Matrix3x3& rotate, const NiPoint3& translate, bool inParentSpace)
{
    NiNode::BakeTransform(rotate, translate, inParentSpace);
    // The plane follows the transform the children received.
    Matrix3x3 childRotate = rotate;
    NiPoint3 childTranslate = translate;
    if (inParentSpace)
    {
        const Matrix3x3& local = m_kLocal.m_Rotate;
        const NiPoint3& t = m_kLocal.m_Translate;
        // Carries the change into child space: out through the local transform, through the given
        // change, and back. The uniform scale cancels out of the rotation.
        childRotate = local.TransposeMultiply(rotate * local);
        // The offset does depend on scale: with identity rotations, a local scale of 2 turns a
        // move of 4 into 2.
        childTranslate = local.Transpose() * (rotate * t + translate - t) * (1.0f / m_kLocal.m_fScale);
    }
    Matrix3x3 inverse;
    childRotate.Invert(inverse);
    // The inverse transpose keeps the normal perpendicular to the plane even if the matrix is not
    // a pure rotation; for a pure rotation it equals the matrix itself.
    m_kModelPlane.m_kNormal = inverse.Transpose() * m_kModelPlane.m_kNormal;
    // Uses the normal already updated above, so these two steps must keep their order.
    m_kModelPlane.m_fConstant += m_kModelPlane.m_kNormal * childTranslate;
}

void NiBSPNode::CollectVisible(NiCamera& camera)
{
    // Positive on the side the normal points to. With normal (0,0,1), constant 5 and a camera at z
    // = 3, k is -2 and slot 1 goes first.
    float k = m_kWorldPlane.m_kNormal * camera.GetWorldLocation() - m_kWorldPlane.m_fConstant;
    if (k == 0.0f)
    {
        k = m_kWorldPlane.m_kNormal * camera.GetWorldDirection() - m_kWorldPlane.m_fConstant;
    }
    const std::uint32_t first = k < 0.0f ? 1 : 0;
    for (std::uint32_t slot : {first, 1u - first})
    {
        // Either slot may be missing or empty; the other child is still visited.
        if (slot < m_kChildren.GetSize())
        {
            if (NiAVObject* child = m_kChildren.GetAt(slot))
            {
                child->CullAndCollect(camera);
            }
        }
    }
}

NiObject* NiBSPNode::CloneInstance(CloneContext& context)
{
    auto* clone = new NiBSPNode;
    CopyMembers(clone, context);
    // The world plane is not copied; the clone gets it from its own UpdateWorldTransform.
    clone->m_kModelPlane = m_kModelPlane;
    return clone;
}

void NiBSPNode::ReadFromStream(NiStream& stream)
{
    NiNode::ReadFromStream(stream);
    m_kModelPlane.ReadFromStream(stream);
}

void NiBSPNode::WriteToStream(NiStream& stream)
{
    NiNode::WriteToStream(stream);
    m_kModelPlane.WriteToStream(stream);
}

bool NiBSPNode::IsEqualTo(const NiObject* other) const
{
    // The cast below relies on this comparison having rejected objects of other types.
    if (!NiNode::IsEqualTo(other))
    {
        return false;
    }
    const auto* b = static_cast<const NiBSPNode*>(other);
    return m_kModelPlane.m_kNormal == b->m_kModelPlane.m_kNormal &&
           m_kModelPlane.m_fConstant == b->m_kModelPlane.m_fConstant;
}

void NiBSPNode::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiNode::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiBSPNode"));
    strings.push_back("m_kModelPlane = " + MakePlaneViewerString(m_kModelPlane));
    strings.push_back("m_kWorldPlane = " + MakePlaneViewerString(m_kWorldPlane));
}
