/*
 * Moves a scene object along a curve held in m_kPath, to which the curve evaluation and the
 * storing of the path's fields are delegated. An update turns the folded time into a percentage,
 * the percentage into a segment, and the segment into a position, plus a rotation when PATH_FOLLOW
 * is set. Loading runs in two steps, the fields first and the links in ResolveLinks.
 */
#include "engine/animation/NiPathController.h"

#include "engine/main/core/NiStream.h"
#include "engine/main/scene/NiAVObject.h"

NI_IMPLEMENT_TYPE_RECORD(NiPathController, NiTimeController)

namespace
{
// Files before this keep the path flags in the controller's flag word, above its five low bits.
constexpr std::uint32_t OwnFlagsVersion = NiStream::Version(10, 0, 1, 2);
} // namespace

NiObject* NiPathController::CreateObject()
{
    return new NiPathController;
}

void NiPathController::UpdateAtTime(float time)
{
    // Both key sets are needed: one maps time to a place along the path, the other gives the path
    // itself. SkipUpdate is tested last and so does not run for a path without keys.
    if (!m_kPath.HasPercentKeys() || !m_kPath.HasPathKeys() || SkipUpdate(time))
    {
        return;
    }
    auto* target = NiDynamicCast<NiAVObject>(GetTarget());
    if (!target)
    {
        return;
    }
    const PathCurve::Segment segment = m_kPath.LocateSegment(m_kPath.PercentAt(m_fFoldedTime));
    // Without the flag the object keeps its own rotation.
    if (m_kPath.GetFlag(PathCurve::PATH_FOLLOW))
    {
        target->SetRotate(m_kPath.OrientationMatrix(segment.m_uiFirst, segment.m_uiSecond, segment.m_fU));
    }
    target->SetTranslate(m_kPath.PositionAt(segment));
}

bool NiPathController::TargetIsValid(const NiObjectNET* target) const
{
    return NiDynamicCast<NiAVObject>(target) != nullptr;
}

NiObject* NiPathController::CloneInstance(CloneContext& context)
{
    auto* clone = new NiPathController;
    CopyMembers(clone, context);
    m_kPath.CopyInto(clone->m_kPath);
    return clone;
}

void NiPathController::ReadFromStream(NiStream& stream)
{
    NiTimeController::ReadFromStream(stream);
    std::uint16_t flags = 0;
    if (stream.GetFileVersion() >= OwnFlagsVersion)
    {
        stream.Read(flags);
    }
    else
    {
        // The bits above the low five move down: 0x0060 becomes 3.
        flags = static_cast<std::uint16_t>(stream.m_usLegacyControllerFlags >> 5);
    }
    m_kPath.SetFlags(flags);
    m_kPath.ReadFields(stream);
}

void NiPathController::ResolveLinks(NiStream& stream)
{
    NiTimeController::ResolveLinks(stream);
    m_kPath.ResolveLinks(stream);
}

bool NiPathController::RegisterForWrite(NiStream& stream)
{
    // A false result from the base ends registration before the path's data is reached.
    if (!NiTimeController::RegisterForWrite(stream))
    {
        return false;
    }
    m_kPath.RegisterData(stream);
    return true;
}

void NiPathController::WriteToStream(NiStream& stream)
{
    NiTimeController::WriteToStream(stream);
    stream.Write(m_kPath.GetFlags());
    m_kPath.WriteFields(stream);
}

bool NiPathController::IsEqualTo(const NiObject* other) const
{
    return NiTimeController::IsEqualTo(other) &&
           m_kPath.IsEqualTo(static_cast<const NiPathController*>(other)->m_kPath);
}

void NiPathController::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiTimeController::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiPathController"));
}
