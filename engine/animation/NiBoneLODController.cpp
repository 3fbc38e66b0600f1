/*
 * Applies a level of detail by setting flags on bones and geometries and swapping skin instances.
 * The work is done in ChooseBoneLevel, reached directly, from UpdateAtTime when the global
 * override differs, or through ReapplyLevel after cloning and loading. Bone and skin sets are
 * indexed by level, so null sets are kept as placeholders when sets are added or cloned. Nodes and
 * geometries are held as plain pointers, while the skin sets keep their skin instances referenced.
 * Cloning and loading first rebuild the sets and only then reapply the level, because the flags
 * live on the scene objects.
 */
#include "engine/animation/NiBoneLODController.h"

#include "engine/animation/AnimationStreamLinks.h"
#include "engine/main/core/CloneContext.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/core/ViewerStrings.h"
#include "engine/main/geometry/NiTriBasedGeom.h"
#include "engine/main/scene/NiNode.h"

#include <atomic>
#include <cstring>

NI_IMPLEMENT_TYPE_RECORD(NiBoneLODController, NiTimeController)

namespace
{
// Scene objects are compared by name: comparing them whole would walk the scene back into this
// controller.
bool SameNamed(const NiObjectNET* a, const NiObjectNET* b)
{
    // With a null on either side, the two match only if both are null.
    if (!a || !b)
    {
        return a == b;
    }
    const char* x = a->GetName();
    const char* y = b->GetName();
    // Two unnamed objects count as equal; a named and an unnamed one do not. The null tests also
    // keep strcmp from receiving a null pointer.
    return (!x && !y) || (x && y && std::strcmp(x, y) == 0);
}

// Lets callers loop over a null set as if it were empty, without a separate check.
template <class Set> std::size_t SizeOf(const std::unique_ptr<Set>& set)
{
    return set ? set->size() : 0;
}
} // namespace

NiObject* NiBoneLODController::CreateObject()
{
    return new NiBoneLODController;
}

// Starts without an override, so controllers keep their own level until someone sets one. It is
// atomic because it is shared by all controllers and may be changed from another thread.
std::atomic<std::int32_t> NiBoneLODController::GlobalLOD{-1};

NiBoneLODController::~NiBoneLODController() = default;

std::int32_t NiBoneLODController::GetGlobalLOD()
{
    return GlobalLOD.load();
}

void NiBoneLODController::SetGlobalLOD(std::int32_t level)
{
    // Only the lower end is limited here. The upper end depends on each controller's level count
    // and is handled in UpdateAtTime.
    GlobalLOD = level < -1 ? -1 : level;
}

void NiBoneLODController::IncGlobalLOD()
{
    // From -1 the first step gives 0, which turns the override on at the most detailed level.
    ++GlobalLOD;
}

void NiBoneLODController::DecGlobalLOD()
{
    std::int32_t level = GlobalLOD.load();
    // A plain decrement could pass -1 if two threads both saw 0. When the exchange fails, it
    // reloads level with the current value, so the lower limit is tested again before each new
    // try.
    while (level > -1 && !GlobalLOD.compare_exchange_weak(level, level - 1))
    {
    }
}

void NiBoneLODController::SetBoneSet(std::uint32_t level, BoneSet nodes)
{
    if (m_kBoneSets.size() <= level)
    {
        // Setting level 3 when only level 0 exists grows the array to 4 and leaves null sets at 1
        // and 2.
        m_kBoneSets.resize(level + 1);
    }
    // Replaces any earlier set of this level, which invalidates pointers obtained from GetBoneSet
    // for it. Neither the level count nor the flags change here; they follow SetNumLODs and the
    // next applied level.
    m_kBoneSets[level] = std::make_unique<BoneSet>(std::move(nodes));
}

void NiBoneLODController::SetSkinSet(std::uint32_t level, SkinSet skins)
{
    if (m_kSkinSets.size() <= level)
    {
        m_kSkinSets.resize(level + 1);
    }
    m_kSkinSets[level] = std::make_unique<SkinSet>(std::move(skins));
}

const NiBoneLODController::BoneSet* NiBoneLODController::GetBoneSet(std::uint32_t level) const
{
    // The controller keeps ownership; the pointer lasts only until that level's set is replaced or
    // the sets are rebuilt.
    return level < m_kBoneSets.size() ? m_kBoneSets[level].get() : nullptr;
}

const NiBoneLODController::SkinSet* NiBoneLODController::GetSkinSet(std::uint32_t level) const
{
    return level < m_kSkinSets.size() ? m_kSkinSets[level].get() : nullptr;
}

bool NiBoneLODController::ChooseBoneLevel(std::int32_t level)
{
    // -1 is let through before the range test, since cast to unsigned it would look like a huge
    // level. With 3 levels, -1 to 2 are accepted, except for the one already current.
    if (m_uiNumLODs == 0 || level == m_iLOD ||
        (level != -1 && (level < 0 || static_cast<std::uint32_t>(level) >= m_uiNumLODs)))
    {
        return false;
    }
    for (std::size_t i = 0; i < m_kBoneSets.size(); ++i)
    {
        if (!m_kBoneSets[i])
        {
            continue;
        }
        // A bone set stays active at its own level and at all more detailed ones. At level 1 of
        // three, sets 1 and 2 are included and set 0 is not. A node listed in several sets ends up
        // included if any of them is, because included sets come after the excluded ones and
        // overwrite the flag.
        const bool included = level != -1 && i >= static_cast<std::size_t>(level);
        for (NiNode* node : *m_kBoneSets[i])
        {
            if (node)
            {
                node->SetFlag(NiAVObject::SELECTIVE_UPDATE, included);
            }
        }
    }
    // Hiding has to come before showing: a geometry of the chosen level may also be in this list,
    // and in the reverse order it would end up culled.
    for (NiTriBasedGeom* shape : m_kShapes)
    {
        if (shape)
        {
            shape->SetFlag(NiAVObject::SELECTIVE_UPDATE, false);
            shape->SetFlag(NiAVObject::APP_CULLED, true);
        }
    }
    // A level without a skin set is still applied: its bones are switched and the listed shapes
    // simply stay hidden.
    if (level != -1 && static_cast<std::size_t>(level) < m_kSkinSets.size() && m_kSkinSets[level])
    {
        for (const SkinInfo& info : *m_kSkinSets[level])
        {
            if (info.m_pkGeom)
            {
                info.m_pkGeom->SetFlag(NiAVObject::APP_CULLED, false);
                info.m_pkGeom->SetFlag(NiAVObject::SELECTIVE_UPDATE, true);
                // The same geometry can appear in several levels with a different skin instance in
                // each, so the instance is swapped along with the visibility.
                info.m_pkGeom->SetSkinInstance(info.m_spSkinInst);
            }
        }
    }
    m_iLOD = level;
    return true;
}

void NiBoneLODController::CollectSkinData(std::vector<NiTriBasedGeom*>& geometries,
                                          std::vector<NiSkinInstance*>& skins) const
{
    // The two arrays run in parallel: entry i of skins belongs to entry i of geometries. Null
    // pointers are pushed too, since leaving one out would shift the pairs. The skin pointers
    // carry no reference of their own.
    geometries.clear();
    skins.clear();
    for (const std::unique_ptr<SkinSet>& set : m_kSkinSets)
    {
        if (!set)
        {
            continue;
        }
        for (const SkinInfo& info : *set)
        {
            geometries.push_back(info.m_pkGeom);
            skins.push_back(info.m_spSkinInst);
        }
    }
}

void NiBoneLODController::UpdateAtTime(float)
{
    std::int32_t level = GlobalLOD.load();
    // Without an override the last chosen level stays in force; dropping the override does not
    // restore an earlier one.
    if (level == -1 || level == m_iLOD)
    {
        return;
    }
    if (level >= 0 && static_cast<std::uint32_t>(level) >= m_uiNumLODs)
    {
        // An override of 5 on a controller with 3 levels becomes 2. With no levels it becomes -1,
        // which ChooseBoneLevel turns down.
        level = static_cast<std::int32_t>(m_uiNumLODs) - 1;
    }
    // Compared again because the clamp may have landed on the current level, as when a controller
    // already at 2 sees an override of 5.
    if (level != m_iLOD)
    {
        ChooseBoneLevel(level);
    }
}

bool NiBoneLODController::TargetIsValid(const NiObjectNET* target) const
{
    return NiDynamicCast<NiNode>(target) != nullptr;
}

void NiBoneLODController::ReapplyLevel()
{
    const std::int32_t level = m_iLOD;
    // ChooseBoneLevel refuses the level that is already current, so the stored one is cleared
    // first. If the saved level is out of range, the call changes no flags and the controller
    // stays at -1.
    m_iLOD = -1;
    ChooseBoneLevel(level);
}

// --- cloning ---

NiObject* NiBoneLODController::CloneInstance(CloneContext& context)
{
    auto* clone = new NiBoneLODController;
    CopyMembers(clone, context);
    // Only the plain numbers are copied here. The sets refer to other objects whose clones may not
    // exist yet, so they wait for FinishClone.
    clone->m_iLOD = m_iLOD;
    clone->m_uiNumLODs = m_uiNumLODs;
    return clone;
}

void NiBoneLODController::FinishClone(CloneContext& context)
{
    NiTimeController::FinishClone(context);
    auto self = context.m_kCloneMap.find(this);
    // Without an entry in the clone map there is no clone to complete.
    if (self == context.m_kCloneMap.end())
    {
        return;
    }
    auto* clone = static_cast<NiBoneLODController*>(self->second);
    clone->m_kBoneSets.clear();
    for (const std::unique_ptr<BoneSet>& set : m_kBoneSets)
    {
        // A null set is copied as null, so that the sets after it keep their level index.
        std::unique_ptr<BoneSet> copy;
        if (set)
        {
            copy = std::make_unique<BoneSet>();
            for (NiNode* node : *set)
            {
                copy->push_back(ClonedOrSame(context, node));
            }
        }
        clone->m_kBoneSets.push_back(std::move(copy));
    }
    clone->m_kSkinSets.clear();
    for (const std::unique_ptr<SkinSet>& set : m_kSkinSets)
    {
        std::unique_ptr<SkinSet> copy;
        if (set)
        {
            copy = std::make_unique<SkinSet>();
            for (const SkinInfo& info : *set)
            {
                SkinInfo cloned;
                cloned.m_pkGeom = ClonedOrSame(context, info.m_pkGeom);
                if (NiSkinInstance* skin = info.m_spSkinInst)
                {
                    // An instance that already has a clone in the map is reused, which keeps
                    // sharing intact between the skin sets and the rest of the cloned scene.
                    // Otherwise it is cloned and finished on the spot, as may be needed for a
                    // level whose instance is on no geometry at present.
                    auto made = context.m_kCloneMap.find(skin);
                    if (made != context.m_kCloneMap.end())
                    {
                        cloned.m_spSkinInst = static_cast<NiSkinInstance*>(made->second);
                    }
                    else
                    {
                        cloned.m_spSkinInst = static_cast<NiSkinInstance*>(skin->CloneInstance(context));
                        skin->FinishClone(context);
                    }
                }
                copy->push_back(cloned);
            }
        }
        clone->m_kSkinSets.push_back(std::move(copy));
    }
    clone->m_kShapes.clear();
    for (NiTriBasedGeom* shape : m_kShapes)
    {
        clone->m_kShapes.push_back(ClonedOrSame(context, shape));
    }
    // Must come after all three lists are filled, since it sets the flags on the clone's own bones
    // and geometries.
    clone->ReapplyLevel();
}

// --- scene files ---

void NiBoneLODController::ReadFromStream(NiStream& stream)
{
    NiTimeController::ReadFromStream(stream);
    stream.Read(m_iLOD);
    stream.Read(m_uiNumLODs);
    m_kBoneSets.clear();
    m_kSkinSets.clear();
    m_kShapes.clear();
    // Sets grow with the links actually read: a lying count ends at the end of the data.
    std::uint32_t sets = 0;
    stream.Read(sets);
    for (std::uint32_t s = 0; s < sets && !stream.IsCorrupt(); ++s)
    {
        std::uint32_t count = 0;
        stream.Read(count);
        auto set = std::make_unique<BoneSet>();
        for (std::uint32_t i = 0; i < count && !stream.IsCorrupt(); ++i)
        {
            set->push_back(ReadLinkNowAs<NiNode>(stream, "a bone level's node"));
        }
        m_kBoneSets.push_back(std::move(set));
    }
    // The counter is used again for the skin sets; the order of bone sets, skin sets and shapes
    // has to match WriteToStream.
    stream.Read(sets);
    for (std::uint32_t s = 0; s < sets && !stream.IsCorrupt(); ++s)
    {
        std::uint32_t count = 0;
        stream.Read(count);
        auto set = std::make_unique<SkinSet>();
        for (std::uint32_t i = 0; i < count && !stream.IsCorrupt(); ++i)
        {
            SkinInfo info;
            info.m_pkGeom = ReadLinkNowAs<NiTriBasedGeom>(stream, "a bone level's geometry");
            // Geometry and skin instance links alternate in the file, one pair per entry.
            info.m_spSkinInst = ReadLinkNowAs<NiSkinInstance>(stream, "a bone level's skin instance");
            set->push_back(info);
        }
        m_kSkinSets.push_back(std::move(set));
    }
    std::uint32_t shapes = 0;
    stream.Read(shapes);
    for (std::uint32_t i = 0; i < shapes && !stream.IsCorrupt(); ++i)
    {
        m_kShapes.push_back(ReadLinkNowAs<NiTriBasedGeom>(stream, "a bone level's shape"));
    }
    // Sets cut off partway are dropped altogether, so that later code never applies a level from
    // incomplete lists.
    if (stream.IsCorrupt())
    {
        m_kBoneSets.clear();
        m_kSkinSets.clear();
        m_kShapes.clear();
    }
}

void NiBoneLODController::AfterLinkFixup(NiStream& stream)
{
    NiTimeController::AfterLinkFixup(stream);
    // The level is applied here and not in ReadFromStream, so that flags are set only once loading
    // has reached the link fixup step.
    ReapplyLevel();
}

bool NiBoneLODController::RegisterForWrite(NiStream& stream)
{
    // When the base declines, the skin instances are not walked either and the refusal is passed
    // on.
    if (!NiTimeController::RegisterForWrite(stream))
    {
        return false;
    }
    for (const std::unique_ptr<SkinSet>& set : m_kSkinSets)
    {
        for (std::size_t i = 0; i < SizeOf(set); ++i)
        {
            // Only the current level's instances are put on geometries by this class, so those of
            // other levels might not be reached through the scene. Registering them here gives
            // WriteToStream something to link to.
            if ((*set)[i].m_spSkinInst)
            {
                (*set)[i].m_spSkinInst->RegisterForWrite(stream);
            }
        }
    }
    return true;
}

void NiBoneLODController::WriteToStream(NiStream& stream)
{
    NiTimeController::WriteToStream(stream);
    stream.Write(m_iLOD);
    stream.Write(m_uiNumLODs);
    stream.Write(static_cast<std::uint32_t>(m_kBoneSets.size()));
    for (const std::unique_ptr<BoneSet>& set : m_kBoneSets)
    {
        // A null set is written as count 0 and therefore comes back from ReadFromStream as an
        // empty set, still at its own level index.
        stream.Write(static_cast<std::uint32_t>(SizeOf(set)));
        for (std::size_t i = 0; i < SizeOf(set); ++i)
        {
            stream.WriteLink((*set)[i]);
        }
    }
    stream.Write(static_cast<std::uint32_t>(m_kSkinSets.size()));
    for (const std::unique_ptr<SkinSet>& set : m_kSkinSets)
    {
        stream.Write(static_cast<std::uint32_t>(SizeOf(set)));
        for (std::size_t i = 0; i < SizeOf(set); ++i)
        {
            stream.WriteLink((*set)[i].m_pkGeom);
            stream.WriteLink((*set)[i].m_spSkinInst);
        }
    }
    stream.Write(static_cast<std::uint32_t>(m_kShapes.size()));
    for (const NiTriBasedGeom* shape : m_kShapes)
    {
        stream.WriteLink(shape);
    }
}

bool NiBoneLODController::IsEqualTo(const NiObject* other) const
{
    if (!NiTimeController::IsEqualTo(other))
    {
        return false;
    }
    const auto* theirs = static_cast<const NiBoneLODController*>(other);
    // Equal array sizes are established first, since the loops below index both sides with the
    // same counter.
    if (m_iLOD != theirs->m_iLOD || m_uiNumLODs != theirs->m_uiNumLODs ||
        m_kBoneSets.size() != theirs->m_kBoneSets.size() || m_kSkinSets.size() != theirs->m_kSkinSets.size() ||
        m_kShapes.size() != theirs->m_kShapes.size())
    {
        return false;
    }
    // A null set and an empty one are the same (both are written as count 0).
    for (std::size_t s = 0; s < m_kBoneSets.size(); ++s)
    {
        const std::unique_ptr<BoneSet>& mine = m_kBoneSets[s];
        const std::unique_ptr<BoneSet>& their = theirs->m_kBoneSets[s];
        if (SizeOf(mine) != SizeOf(their))
        {
            return false;
        }
        for (std::size_t i = 0; i < SizeOf(mine); ++i)
        {
            if (!SameNamed((*mine)[i], (*their)[i]))
            {
                return false;
            }
        }
    }
    for (std::size_t s = 0; s < m_kSkinSets.size(); ++s)
    {
        const std::unique_ptr<SkinSet>& mine = m_kSkinSets[s];
        const std::unique_ptr<SkinSet>& their = theirs->m_kSkinSets[s];
        if (SizeOf(mine) != SizeOf(their))
        {
            return false;
        }
        for (std::size_t i = 0; i < SizeOf(mine); ++i)
        {
            const SkinInfo& a = (*mine)[i];
            const SkinInfo& b = (*their)[i];
            // Skin instances are compared by content, unlike the scene objects, and two missing
            // ones count as equal.
            const bool skins = (!a.m_spSkinInst && !b.m_spSkinInst) ||
                               (a.m_spSkinInst && b.m_spSkinInst && a.m_spSkinInst->IsEqualTo(b.m_spSkinInst));
            if (!SameNamed(a.m_pkGeom, b.m_pkGeom) || !skins)
            {
                return false;
            }
        }
    }
    // Position matters: the same shapes added in a different order make the controllers unequal.
    for (std::size_t i = 0; i < m_kShapes.size(); ++i)
    {
        if (!SameNamed(m_kShapes[i], theirs->m_kShapes[i]))
        {
            return false;
        }
    }
    return true;
}

void NiBoneLODController::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiTimeController::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiBoneLODController"));
    // The viewer shows just the current level and the level count; the contents of the sets are
    // not listed.
    strings.push_back(MakeIntViewerString("m_iLOD", m_iLOD));
    strings.push_back(MakeUIntViewerString("m_uiNumLODs", m_uiNumLODs));
}
