/*
 * Morphs a geometry's vertices into a weighted sum of morph targets, where the slot with a
 * target's index holds the interpolator for its weight. UpdateAtTime only settles the time and
 * raises m_bNeedsMorph; BeforeDraw does the vertex work and lowers it, so several updates between
 * draws cost one morph. AttachMorphData sizes the slots and must run before they are filled, as
 * cloning and link resolving do. A weight given by an interpolator is stored back in its target,
 * where it serves as the later fallback and seeds constant interpolators. The model bound comes
 * from the targets, not from the morphed vertices.
 */
#include "engine/animation/NiGeomMorpherController.h"

#include "engine/animation/AnimationLog.h"
#include "engine/animation/NiBlendFloatInterpolator.h"
#include "engine/main/core/CloneContext.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/geometry/NiGeometry.h"

#include <strings.h>

#include <algorithm>
#include <string>

NI_IMPLEMENT_TYPE_RECORD(NiGeomMorpherController, NiInterpController)

namespace
{
// These thresholds tell ReadFromStream which fields a file has and ResolveLinks where the weight
// interpolators come from; both must test them alike.
constexpr std::uint32_t MorpherFlagsVersion = NiStream::Version(10, 0, 1, 2);
constexpr std::uint32_t AlwaysUpdateVersion = NiStream::Version(4, 0, 0, 2);
constexpr std::uint32_t InterpolatorLinksVersion = NiStream::Version(10, 1, 0, 104);
// Files up to this one rely on each weight curve covering the controller's whole key range.
constexpr std::uint32_t CoverKeyRangeLastVersion = NiStream::Version(4, 0, 0, 12);
// Slot indices are 16-bit and 0xFFFF means none.
constexpr std::uint32_t MaxSlots = NiInterpController::InvalidIndex - 1u;
} // namespace

NiObject* NiGeomMorpherController::CreateObject()
{
    return new NiGeomMorpherController;
}

// Empties every slot, even when the same data is attached again, so interpolators must be set
// afterwards. Null data leaves no slots.
void NiGeomMorpherController::AttachMorphData(NiMorphData* data, bool computeBound)
{
    m_spMorphData = data;
    m_kInterpolators.clear();
    // Three targets give three empty slots. 70000 targets give 65534, as MaxSlots is 0xFFFF - 1;
    // targets beyond that have no interpolator and use their stored weight.
    m_kInterpolators.resize(data ? std::min(data->GetNumTargets(), MaxSlots) : 0);
    // New data may disagree with the geometry in a new way, so the mismatch may be logged once
    // more.
    m_bMismatchReported = false;
    if (computeBound && SetBoundFromTargets())
    {
        m_bBoundSet = true;
    }
}

// Encloses the spheres around all targets, so the bound need not be recomputed as weights change.
// Returns false and leaves the geometry's bound alone when there is no geometry, model data or
// morph data.
bool NiGeomMorpherController::SetBoundFromTargets()
{
    auto* geometry = NiDynamicCast<NiGeometry>(GetTarget());
    NiGeometryData* data = geometry ? geometry->GetModelData() : nullptr;
    if (!data || !m_spMorphData)
    {
        return false;
    }
    BoundSphere bound;
    const std::uint32_t count = m_spMorphData->GetNumVertsPerTarget();
    for (std::uint32_t i = 0; i < m_spMorphData->GetNumTargets(); ++i)
    {
        BoundSphere targetBound;
        targetBound.ComputeFromPoints(count, m_spMorphData->GetTarget(i)->GetTargetVerts());
        // The first sphere replaces the default one, which therefore has no part in the union.
        if (i == 0)
        {
            bound = targetBound;
        }
        else
        {
            bound.EncloseSphere(targetBound);
        }
    }
    data->SetBound(bound);
    return true;
}

std::uint16_t NiGeomMorpherController::InterpolatorCount() const
{
    return static_cast<std::uint16_t>(m_kInterpolators.size());
}

// A slot is known by the name of its target. Null comes back for an index out of range or when no
// morph data is attached.
const char* NiGeomMorpherController::InterpolatorTextId(std::uint16_t index) const
{
    const NiMorphData::MorphTarget* target =
        index < m_kInterpolators.size() && m_spMorphData ? m_spMorphData->GetTarget(index) : nullptr;
    return target ? target->GetName() : nullptr;
}

std::uint16_t NiGeomMorpherController::FindInterpolatorIndex(const char* id) const
{
    if (!id)
    {
        return InvalidIndex;
    }
    // The count is at most 65534, so the 16-bit counter reaches it without wrapping. Case is
    // ignored, and of several targets with the same name the first wins.
    for (std::uint16_t i = 0; i < InterpolatorCount(); ++i)
    {
        const char* name = InterpolatorTextId(i);
        if (name && strcasecmp(name, id) == 0)
        {
            return i;
        }
    }
    return InvalidIndex;
}

NiInterpolator* NiGeomMorpherController::InterpolatorAt(std::uint16_t index) const
{
    return index < m_kInterpolators.size() ? m_kInterpolators[index].Get() : nullptr;
}

// An index past the slots is ignored; slots are added only by AttachMorphData.
void NiGeomMorpherController::SetInterpolatorAt(NiInterpolator* interpolator, std::uint16_t index)
{
    if (index < m_kInterpolators.size())
    {
        m_kInterpolators[index] = interpolator;
    }
}

void NiGeomMorpherController::RefreshKeyTimeRange()
{
    // The range starts inverted so that the first interpolator replaces both ends. Ranges 0 to 2
    // and 1 to 5 give 0 to 5; with no interpolators it stays inverted.
    m_fLoKeyTime = FLT_MAX;
    m_fHiKeyTime = -FLT_MAX;
    for (const NiInterpolatorPtr& interpolator : m_kInterpolators)
    {
        if (interpolator)
        {
            float start = 0.0f;
            float end = 0.0f;
            interpolator->GetTimeRange(start, end);
            m_fLoKeyTime = std::min(m_fLoKeyTime, start);
            m_fHiKeyTime = std::max(m_fHiKeyTime, end);
        }
    }
}

NiPointer<NiInterpolator> NiGeomMorpherController::MakeConstantInterpolator(std::uint16_t index)
{
    const NiMorphData::MorphTarget* target =
        index < m_kInterpolators.size() && m_spMorphData ? m_spMorphData->GetTarget(index) : nullptr;
    // Starts from the target's last stored weight, so replacing an interpolator by a constant one
    // does not make the shape jump.
    return NiPointer<NiInterpolator>(new NiFloatInterpolator(target ? target->GetLegacyWeight() : 0.0f));
}

void NiGeomMorpherController::UpdateConstantInterpolator(NiInterpolator* interpolator, std::uint16_t index)
{
    if (auto* constant = NiDynamicCast<NiFloatInterpolator>(interpolator))
    {
        const NiMorphData::MorphTarget* target =
            index < m_kInterpolators.size() && m_spMorphData ? m_spMorphData->GetTarget(index) : nullptr;
        constant->HoldValue(target ? target->GetLegacyWeight() : 0.0f);
    }
}

NiPointer<NiBlendInterpolator> NiGeomMorpherController::MakeBlendInterpolator(std::uint16_t, bool managerControlled,
                                                                              bool, float weightThreshold,
                                                                              std::uint8_t arraySize)
{
    return NiPointer<NiBlendInterpolator>(new NiBlendFloatInterpolator(managerControlled, weightThreshold, arraySize));
}

// Hands the range to each filled slot; empty slots have no curve to extend.
void NiGeomMorpherController::EnsureInterpolatorTimeRange(float start, float end)
{
    for (const NiInterpolatorPtr& interpolator : m_kInterpolators)
    {
        if (interpolator)
        {
            interpolator->EnsureTimeRange(start, end);
        }
    }
}

bool NiGeomMorpherController::AcceptsInterpolator(const NiInterpolator* interpolator, std::uint16_t) const
{
    return interpolator && interpolator->SupportsFloat();
}

// Does no vertex work. It only decides whether the next BeforeDraw has to morph, and for which
// time.
void NiGeomMorpherController::UpdateAtTime(float time)
{
    if (!m_spMorphData)
    {
        return;
    }
    // Under a manager the controller's own time is not used. It is set to a value no real time
    // has, and a morph is asked for on each update because the blends may have changed.
    if (GetManagerControlled())
    {
        // The blends in the slots keep the sequences' times.
        m_fFoldedTime = -FLT_MAX;
        m_bNeedsMorph = true;
        return;
    }
    // Called before the flag is looked at, so m_bAlwaysUpdate cannot short-circuit SkipUpdate.
    const bool runs = !SkipUpdate(time);
    if (runs || m_bAlwaysUpdate)
    {
        m_bNeedsMorph = true;
    }
}

// Rebuilds the vertices from zero on each run, so errors do not build up from frame to frame.
void NiGeomMorpherController::BeforeDraw()
{
    if (!m_bNeedsMorph || !m_spMorphData)
    {
        return;
    }
    auto* geometry = NiDynamicCast<NiGeometry>(GetTarget());
    NiGeometryData* data = geometry ? geometry->GetModelData() : nullptr;
    NiPoint3* vertices = data ? data->GetVertices() : nullptr;
    // m_bNeedsMorph stays raised here, so the morph is done at a later draw once vertices are
    // there.
    if (!vertices)
    {
        return;
    }
    // Nothing ties the geometry's vertex count to the targets'; morphing beyond the smaller
    // would read or write past one of the arrays.
    const std::uint32_t perTarget = m_spMorphData->GetNumVertsPerTarget();
    const std::uint32_t count = std::min<std::uint32_t>(data->GetVertexCount(), perTarget);
    // Logged once for each attached morph data, since this runs on the way to every draw.
    if (data->GetVertexCount() != perTarget && !m_bMismatchReported)
    {
        m_bMismatchReported = true;
        const std::string reason = "a morph's targets hold " + std::to_string(perTarget) +
                                   " vertices but its geometry holds " + std::to_string(data->GetVertexCount()) +
                                   "; only the first " + std::to_string(count) + " are morphed";
        LogAnimationProblem(reason.c_str());
    }

    const bool relative = m_spMorphData->GetRelativeTargets();
    const std::uint32_t targets = m_spMorphData->GetNumTargets();
    // The sum below adds to these entries, so they must be cleared first. Vertices from count on
    // are neither cleared nor morphed.
    std::fill(vertices, vertices + count, NiPoint3(0.0f, 0.0f, 0.0f));
    for (std::uint32_t i = 0; i < targets; ++i)
    {
        NiMorphData::MorphTarget* target = m_spMorphData->GetTarget(i);
        float weight = target->GetLegacyWeight();
        // With relative targets, target 0 is the base shape in full and the others are offsets: a
        // base x of 2 and an offset of 0.5 at weight 0.5 give 2.25. Otherwise target 0 is weighted
        // like the rest: x of 2 at 0.25 and 4 at 0.75 give 3.5.
        if (i == 0 && relative)
        {
            weight = 1.0f;
        }
        else if (NiInterpolator* interpolator = i < m_kInterpolators.size() ? m_kInterpolators[i].Get() : nullptr)
        {
            // A weight that cannot be computed keeps the target's previous one.
            float value = 0.0f;
            if (interpolator->EvaluateFloat(m_fFoldedTime, geometry, value))
            {
                weight = value;
                // Stored so that a later failed evaluation, or a constant interpolator made for
                // this slot, continues from this weight.
                target->SetLegacyWeight(weight);
            }
        }
        // Tests both sides of zero because negative weights are allowed; a weight this small is
        // not worth a pass over the vertices.
        if (weight < WeightEpsilon && weight > -WeightEpsilon)
        {
            continue;
        }
        const NiPoint3* source = target->GetTargetVerts();
        for (std::uint32_t k = 0; k < count; ++k)
        {
            vertices[k].x += weight * source[k].x;
            vertices[k].y += weight * source[k].y;
            vertices[k].z += weight * source[k].z;
        }
    }
    data->MarkChanged(NiGeometryData::DIRTY_VERTEX);
    // Normals are computed from the finished vertices, so this must follow the sum. It costs extra
    // and happens only if the flag asks for it and the geometry has normals.
    if ((m_usMorpherFlags & UPDATE_NORMALS) && data->GetNormals())
    {
        data->CalculateNormals();
        data->MarkChanged(NiGeometryData::DIRTY_NORMAL);
    }
    // Lowered only after a complete morph; until UpdateAtTime raises it again, further draws reuse
    // the vertices.
    m_bNeedsMorph = false;
}

void NiGeomMorpherController::BindTarget(NiObjectNET* target)
{
    // A target that is not a geometry is bound as null, so code that asks for the target finds
    // none instead of one it cannot morph.
    if (!NiDynamicCast<NiGeometry>(target))
    {
        NiInterpController::BindTarget(nullptr);
        return;
    }
    NiInterpController::BindTarget(target);
    if (m_spMorphData && SetBoundFromTargets())
    {
        // Set only when a bound was really computed, which takes both morph data and a geometry
        // with model data.
        m_bBoundSet = true;
    }
}

bool NiGeomMorpherController::TargetIsValid(const NiObjectNET* target) const
{
    return NiDynamicCast<NiGeometry>(target) != nullptr;
}

NiObject* NiGeomMorpherController::CloneInstance(CloneContext& context)
{
    auto* clone = new NiGeomMorpherController;
    // Copies the time controller's members; the flags, morph data and slots are handled here.
    NiTimeController::CopyMembers(clone, context);
    clone->m_usMorpherFlags = m_usMorpherFlags;
    clone->m_bAlwaysUpdate = m_bAlwaysUpdate;
    // The clone points at the same morph data, so the targets and their stored weights are shared.
    // This call also makes the empty slots that the loop fills, and computes the bound only if the
    // clone already has a target.
    clone->AttachMorphData(m_spMorphData, clone->GetTarget() != nullptr);
    for (std::size_t i = 0; i < m_kInterpolators.size() && i < clone->m_kInterpolators.size(); ++i)
    {
        if (m_kInterpolators[i])
        {
            // Interpolators are cloned, not shared, so each controller can keep its own evaluation
            // state and be given other keys.
            clone->m_kInterpolators[i] = static_cast<NiInterpolator*>(m_kInterpolators[i]->CloneInstance(context));
        }
    }
    return clone;
}

void NiGeomMorpherController::FinishClone(CloneContext& context)
{
    NiInterpController::FinishClone(context);
    for (const NiInterpolatorPtr& interpolator : m_kInterpolators)
    {
        // One that is already in the process map is passed over, so an interpolator reached by
        // more than one path is not finished again.
        if (interpolator && !context.m_kProcessMap.count(interpolator))
        {
            interpolator->FinishClone(context);
        }
    }
}

// Reads plain fields and notes links; the objects behind the links are fetched in ResolveLinks, in
// the same order.
void NiGeomMorpherController::ReadFromStream(NiStream& stream)
{
    NiInterpController::ReadFromStream(stream);
    const std::uint32_t version = stream.GetFileVersion();
    if (version >= MorpherFlagsVersion)
    {
        stream.Read(m_usMorpherFlags);
    }
    else
    {
        // Older files pack these flags into the base controller's flags, as the six bits from bit
        // 5 up. A legacy value of 0x0060 gives 3.
        m_usMorpherFlags = static_cast<std::uint16_t>((stream.m_usLegacyControllerFlags >> 5) & 0x3F);
    }
    // The link to the morph data. It stands before the always-update byte, as WriteToStream writes
    // it.
    stream.TakeLinkIndex();
    if (version >= AlwaysUpdateVersion)
    {
        m_bAlwaysUpdate = stream.ReadBool8();
    }
    if (version >= InterpolatorLinksVersion)
    {
        stream.ReadLinkList();
    }
}

void NiGeomMorpherController::ResolveLinks(NiStream& stream)
{
    NiInterpController::ResolveLinks(stream);
    // Comes first because it sizes the slots for the links below. The bound waits for
    // AfterLinkFixup, hence false.
    AttachMorphData(stream.NextLinkedObjectAs<NiMorphData>(), false);
    const std::uint32_t version = stream.GetFileVersion();
    if (version >= InterpolatorLinksVersion)
    {
        const std::uint32_t links = stream.NextLinkCount();
        for (std::uint32_t i = 0; i < links && !stream.IsCorrupt(); ++i)
        {
            NiInterpolator* interpolator = stream.NextLinkedObjectAs<NiInterpolator>();
            if (interpolator && !interpolator->SupportsFloat())
            {
                // BeforeDraw asks each slot for a float, so an interpolator without floats is
                // refused here and loading stops.
                stream.MarkCorrupt("a geometry morpher links a weight interpolator that gives no floats");
                return;
            }
            // Links past the last slot are still taken, which keeps the link order intact for
            // whatever is read next, but they are dropped.
            if (i < m_kInterpolators.size())
            {
                m_kInterpolators[i] = interpolator;
            }
        }
        // A difference in count is reported but tolerated: missing links leave slots empty, and
        // their targets use the stored weight.
        if (links != m_kInterpolators.size())
        {
            const std::string reason = "a geometry morpher links " + std::to_string(links) +
                                       " weight interpolators for " + std::to_string(m_kInterpolators.size()) +
                                       " morph targets";
            LogAnimationProblem(reason.c_str());
        }
    }
    else if (m_spMorphData)
    {
        for (std::uint16_t i = 0; i < InterpolatorCount(); ++i)
        {
            // Older files keep the weight curves inside the morph data; each is moved to the slot
            // of its target's index.
            m_kInterpolators[i] = m_spMorphData->GetTarget(i)->GetLegacyInterpolator();
        }
    }
    if (version <= CoverKeyRangeLastVersion && m_spMorphData)
    {
        // Must follow the filling of the slots, since it extends the interpolators found in them.
        EnsureInterpolatorTimeRange(m_fLoKeyTime, m_fHiKeyTime);
    }
}

void NiGeomMorpherController::AfterLinkFixup(NiStream& stream)
{
    NiInterpController::AfterLinkFixup(stream);
    // Here, not while links are resolved: the geometry's own data may be linked after this.
    if (GetTarget() && SetBoundFromTargets())
    {
        m_bBoundSet = true;
    }
}

bool NiGeomMorpherController::RegisterForWrite(NiStream& stream)
{
    // When the base declines, nothing linked from here is registered either.
    if (!NiInterpController::RegisterForWrite(stream))
    {
        return false;
    }
    if (m_spMorphData)
    {
        m_spMorphData->RegisterForWrite(stream);
    }
    for (const NiInterpolatorPtr& interpolator : m_kInterpolators)
    {
        if (interpolator)
        {
            interpolator->RegisterForWrite(stream);
        }
    }
    return true;
}

// Writes the newest layout whatever version was read: flags, morph data link, always-update byte,
// then the slot count and one link for each slot.
void NiGeomMorpherController::WriteToStream(NiStream& stream)
{
    NiInterpController::WriteToStream(stream);
    stream.Write(m_usMorpherFlags);
    stream.WriteLink(m_spMorphData);
    stream.WriteBool8(m_bAlwaysUpdate);
    stream.Write(static_cast<std::uint32_t>(m_kInterpolators.size()));
    for (const NiInterpolatorPtr& interpolator : m_kInterpolators)
    {
        // Empty slots are written too, so that a link's position still gives its target when the
        // list is read back.
        stream.WriteLink(interpolator);
    }
}

bool NiGeomMorpherController::IsEqualTo(const NiObject* other) const
{
    if (!NiInterpController::IsEqualTo(other))
    {
        return false;
    }
    const auto* theirs = static_cast<const NiGeomMorpherController*>(other);
    if (m_usMorpherFlags != theirs->m_usMorpherFlags || m_bAlwaysUpdate != theirs->m_bAlwaysUpdate)
    {
        return false;
    }
    // Both missing counts as equal, one missing as different; two present objects are compared by
    // content.
    if (!m_spMorphData || !theirs->m_spMorphData)
    {
        if (m_spMorphData || theirs->m_spMorphData)
        {
            return false;
        }
    }
    else if (!m_spMorphData->IsEqualTo(theirs->m_spMorphData))
    {
        return false;
    }
    if (m_kInterpolators.size() != theirs->m_kInterpolators.size())
    {
        return false;
    }
    for (std::size_t i = 0; i < m_kInterpolators.size(); ++i)
    {
        const NiInterpolator* a = m_kInterpolators[i];
        const NiInterpolator* b = theirs->m_kInterpolators[i];
        // With a null on either side the slots differ if the other is set, so two empty slots
        // match. Only when both are set is the content compared, which keeps IsEqualTo from being
        // called on null.
        if (!a || !b ? (a || b) : !a->IsEqualTo(b))
        {
            return false;
        }
    }
    return true;
}

void NiGeomMorpherController::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiInterpController::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiGeomMorpherController"));
    strings.push_back(MakeUShortViewerString("m_uFlags", m_usMorpherFlags));
    strings.push_back(MakeBoolViewerString("m_bAlwaysUpdate", m_bAlwaysUpdate));
    if (m_spMorphData)
    {
        m_spMorphData->AddViewerStrings(strings);
    }
}
