/*
 * Takes away part of the velocity that live particles have along one direction and leaves the
 * sideways part alone. The step gets its centre and direction from the drag object, converted into
 * the particle system's space, then scales the loss by the time since the particle's last update
 * and by its distance from the centre. Cloning and loading both work in two passes, and the drag
 * object pointer is settled in the second.
 */
#include "engine/particles/NiPSysDragModifier.h"

#include "engine/main/core/CloneContext.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/scene/NiAVObject.h"
#include "engine/particles/NiPSysData.h"
#include "engine/particles/ParticleSpace.h"

NI_IMPLEMENT_TYPE_RECORD(NiPSysDragModifier, NiPSysModifier)

NiObject* NiPSysDragModifier::CreateObject()
{
    return new NiPSysDragModifier;
}

NiPSysDragModifier::NiPSysDragModifier(const char* name, std::uint32_t order, NiAVObject* dragObject,
                                       const NiPoint3& axis, float percentage, float range, float rangeFalloff)
    : NiPSysModifier(name, order), m_pkDragObj(dragObject), m_kDragAxis(axis), m_fPercentage(percentage),
      m_fRange(range), m_fRangeFalloff(rangeFalloff)
{
}

void NiPSysDragModifier::StepParticles(float time, NiPSysData* data)
{
    const std::uint16_t live = data->GetActiveVertexCount();
    // Without a drag object there is no centre or direction, so a null pointer turns the drag off,
    // as does a share of zero or less.
    if (m_fPercentage <= 0.0f || live == 0 || !m_pkDragObj)
    {
        return;
    }
    const Transform toSystem = ObjectToSystemTransform(m_pkTarget, m_pkDragObj);
    const NiPoint3 origin = toSystem.m_Translate;
    // Only the rotation is applied, since a direction must not pick up the object's position.
    NiPoint3 axis = toSystem.m_Rotate * m_kDragAxis;
    Point3Unitize(axis);
    const float axisSquared = axis.SqrLength();
    // A zero axis has no direction to slow along.
    if (axisSquared == 0.0f)
    {
        return;
    }
    const NiPoint3* positions = data->GetVertices();
    NiPSysParticleInfo* info = data->GetParticleInfo();
    for (std::uint16_t i = 0; i < live; ++i)
    {
        // The share is given per thirtieth of a second.
        const float thirtieths = (time - info[i].m_fLastUpdate) / 0.0333333f;
        float share = m_fPercentage;
        const float distance = (positions[i] - origin).Length();
        if (distance > m_fRange)
        {
            if (distance >= m_fRangeFalloff)
            {
                continue;
            }
            // Fades linearly from the full share at the range to nothing at the falloff: range 10,
            // falloff 20 and distance 15 give half. The divisor is above zero here, because the
            // distance lies strictly between the two.
            share = m_fPercentage * (1.0f - (distance - m_fRange) / (m_fRangeFalloff - m_fRange));
        }
        NiPoint3& velocity = info[i].m_kVelocity;
        const float along = velocity * axis;
        // Taking more than the whole component would push the particle backwards, so the loss
        // stops at 100%. With a share of 0.05, a particle last updated 1/15 second ago loses 2 *
        // 0.05 = 10% of its speed along the axis.
        if (thirtieths * share > 1.0f)
        {
            velocity += (-along / axisSquared) * axis;
        }
        else
        {
            velocity += (-thirtieths * share * along / axisSquared) * axis;
        }
    }
}

void NiPSysDragModifier::CopyMembers(NiPSysDragModifier* clone, CloneContext& context)
{
    NiPSysModifier::CopyMembers(clone, context);
    // The pointer is copied as it is, so until FinishClone runs the clone refers to the original's
    // drag object.
    clone->m_pkDragObj = m_pkDragObj;
    clone->m_kDragAxis = m_kDragAxis;
    clone->m_fPercentage = m_fPercentage;
    clone->m_fRange = m_fRange;
    clone->m_fRangeFalloff = m_fRangeFalloff;
}

NiObject* NiPSysDragModifier::CloneInstance(CloneContext& context)
{
    auto* clone = new NiPSysDragModifier;
    CopyMembers(clone, context);
    return clone;
}

void NiPSysDragModifier::FinishClone(CloneContext& context)
{
    NiPSysModifier::FinishClone(context);
    // This pass runs on the original, which reaches its clone through the map.
    auto found = context.m_kCloneMap.find(this);
    if (found != context.m_kCloneMap.end())
    {
        static_cast<NiPSysDragModifier*>(found->second)->m_pkDragObj = ClonedOrSame(context, m_pkDragObj);
    }
}

void NiPSysDragModifier::ReadFromStream(NiStream& stream)
{
    NiPSysModifier::ReadFromStream(stream);
    // Takes the link in its stream position; ResolveLinks sets the pointer later. The reads below
    // must keep the order of WriteToStream.
    stream.TakeLinkIndex();
    m_kDragAxis.ReadFromStream(stream);
    stream.Read(m_fPercentage);
    stream.Read(m_fRange);
    stream.Read(m_fRangeFalloff);
}

void NiPSysDragModifier::ResolveLinks(NiStream& stream)
{
    NiPSysModifier::ResolveLinks(stream);
    m_pkDragObj = stream.NextLinkedObjectAs<NiAVObject>();
}

void NiPSysDragModifier::WriteToStream(NiStream& stream)
{
    NiPSysModifier::WriteToStream(stream);
    stream.WriteLink(m_pkDragObj);
    m_kDragAxis.WriteToStream(stream);
    stream.Write(m_fPercentage);
    stream.Write(m_fRange);
    stream.Write(m_fRangeFalloff);
}

bool NiPSysDragModifier::IsEqualTo(const NiObject* other) const
{
    if (!NiPSysModifier::IsEqualTo(other))
    {
        return false;
    }
    const auto* modifier = static_cast<const NiPSysDragModifier*>(other);
    // Drag objects match by content, not by address, and two null pointers match as well.
    if ((m_pkDragObj == nullptr) != (modifier->m_pkDragObj == nullptr) ||
        (m_pkDragObj && !m_pkDragObj->IsEqualTo(modifier->m_pkDragObj)))
    {
        return false;
    }
    return m_kDragAxis == modifier->m_kDragAxis && m_fPercentage == modifier->m_fPercentage &&
           m_fRange == modifier->m_fRange && m_fRangeFalloff == modifier->m_fRangeFalloff;
}

void NiPSysDragModifier::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiPSysModifier::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiPSysDragModifier"));
    strings.push_back(MakeStringViewerString("Drag Object", ViewerObjectName(m_pkDragObj)));
    strings.push_back(MakePoint3ViewerString(m_kDragAxis, "Drag Axis"));
    strings.push_back(MakeFloatViewerString("Percentage", m_fPercentage));
    strings.push_back(MakeFloatViewerString("Range", m_fRange));
    strings.push_back(MakeFloatViewerString("RangeFalloff", m_fRangeFalloff));
}
