// The blend's file form, equality, viewer lines and cloning.
#include "engine/animation/AnimationLog.h"
#include "engine/animation/NiBlendInterpolator.h"
#include "engine/main/core/CloneContext.h"
#include "engine/main/core/NiStream.h"

#include <algorithm>
#include <vector>

namespace
{
// From this version on the flags are one byte read ahead of the array size, and a
// manager-controlled blend stores no items.
constexpr std::uint32_t FlagsByteVersion = NiStream::Version(10, 1, 0, 112);
constexpr std::uint32_t ByteCountsVersion = NiStream::Version(10, 1, 0, 110);
constexpr std::uint32_t SingleLinkVersion = NiStream::Version(10, 1, 0, 108);

// Files before 10.1.0.110 store bytes as 16-bit values; the low byte is the value.
std::uint8_t ReadSmallCount(NiStream& stream, std::uint32_t version)
{
    if (version >= ByteCountsVersion)
    {
        std::uint8_t value = 0;
        stream.Read(value);
        return value;
    }
    std::uint16_t value = 0;
    stream.Read(value);
    // 0x00FF gives 255, so an index that means "none" is still INVALID_INDEX after the cut.
    return static_cast<std::uint8_t>(value & 0xFFu);
}

// Files before 10.1.0.110 store priorities as 32-bit integers, with the smallest integer standing
// for the lowest priority.
std::int8_t ReadPriority(NiStream& stream, std::uint32_t version)
{
    if (version >= ByteCountsVersion)
    {
        std::int8_t value = 0;
        stream.Read(value);
        return value;
    }
    std::uint32_t value = 0;
    stream.Read(value);
    // The low byte of 0x80000000 is 0, so without this case the lowest priority would load as 0
    // and could outrank items of negative priority.
    if (value == 0x80000000u)
    {
        return NiBlendInterpolator::NO_PRIORITY;
    }
    return static_cast<std::int8_t>(static_cast<std::uint8_t>(value & 0xFFu));
}

// Tells ResolveLinks whether ReadFromStream took link indices for the items. The two must agree,
// because links are handed back in the order they were taken: one too many or too few would give
// the following links to the wrong owners.
bool ItemLinksAreStored(std::uint32_t version, bool managerControlled)
{
    return version < FlagsByteVersion || !managerControlled;
}

// True when following item interpolators from start reaches target: a blend that contains
// itself would recurse without end on its first evaluation.
bool BlendReaches(const NiBlendInterpolator* start, const NiBlendInterpolator* target)
{
    std::vector<const NiBlendInterpolator*> pending{start};
    std::vector<const NiBlendInterpolator*> seen;
    while (!pending.empty())
    {
        const NiBlendInterpolator* blend = pending.back();
        pending.pop_back();
        if (blend == target)
        {
            return true;
        }
        // A blend may be reached by several routes, or sit in a ring that leaves out target;
        // expanding each one once is what makes the loop end.
        if (std::find(seen.begin(), seen.end(), blend) != seen.end())
        {
            continue;
        }
        seen.push_back(blend);
        for (std::uint8_t i = 0; i < blend->GetArraySize(); ++i)
        {
            if (const auto* inner = NiDynamicCast<NiBlendInterpolator>(blend->GetInterpolator(i)))
            {
                pending.push_back(inner);
            }
        }
    }
    return false;
}
} // namespace

// Only the index of the interpolator's link is taken here; the pointer stays null until
// ResolveLinks fills it. The other fields must be read in the order WriteToStream writes them.
void NiBlendInterpolator::ReadItem(NiStream& stream, InterpArrayItem& item, std::uint32_t version)
{
    stream.TakeLinkIndex();
    stream.Read(item.m_fWeight);
    stream.Read(item.m_fNormalizedWeight);
    item.m_cPriority = ReadPriority(stream, version);
    stream.Read(item.m_fEaseFactor);
    // The file holds no update time. In a manager-controlled blend of several items, BlendItems
    // gets nothing from this one until a sequence sets its time.
    item.m_fUpdateTime = InvalidValue::Time;
}

// Reads one of two layouts. From FlagsByteVersion the items come last; before it they follow the
// array size, and the flags, threshold, counts and priorities come after them. Unused values must
// be consumed too, or the later reads would start at the wrong place.
void NiBlendInterpolator::ReadFromStream(NiStream& stream)
{
    NiInterpolator::ReadFromStream(stream);
    const std::uint32_t version = stream.GetFileVersion();
    if (version >= FlagsByteVersion)
    {
        stream.Read(m_ucFlags);
        m_ucFlags &= static_cast<std::uint8_t>(~COMPUTE_NORMALIZED_WEIGHTS_MASK);
    }
    if (version >= ByteCountsVersion)
    {
        stream.Read(m_ucArraySize);
    }
    else
    {
        // Only files older than ByteCountsVersion get here, so the size is a 16-bit value. The
        // 16-bit value after it is read just to step over it.
        m_ucArraySize = ReadSmallCount(stream, version);
        std::uint16_t skipped = 0;
        stream.Read(skipped);
    }
    m_kItems.assign(m_ucArraySize, InterpArrayItem());

    if (version >= FlagsByteVersion)
    {
        stream.Read(m_fWeightThreshold);
        // The stored base data of a manager-controlled blend ends here. Its slots stay empty, and
        // the count, single index and priorities keep their starting values until sequences fill
        // the slots.
        if (GetManagerControlled())
        {
            return;
        }
        stream.Read(m_ucInterpCount);
        stream.Read(m_ucSingleIdx);
        stream.Read(m_cHighPriority);
        stream.Read(m_cNextHighPriority);
        stream.Read(m_fSingleTime);
        stream.Read(m_fHighSumOfWeights);
        stream.Read(m_fNextHighSumOfWeights);
        stream.Read(m_fHighEaseFactor);
        // The byte counter cannot wrap: at the largest size, 255, the loop ends when it reaches
        // 255.
        for (std::uint8_t i = 0; i < m_ucArraySize && !stream.IsCorrupt(); ++i)
        {
            ReadItem(stream, m_kItems[i], version);
        }
        // The single link comes after all the item links, which is the order in which ResolveLinks
        // asks for them.
        stream.TakeLinkIndex();
        return;
    }

    for (std::uint8_t i = 0; i < m_ucArraySize && !stream.IsCorrupt(); ++i)
    {
        ReadItem(stream, m_kItems[i], version);
    }
    // In this layout manager control becomes known only after the items, so even a
    // manager-controlled blend has item links for ResolveLinks to consume.
    if (stream.ReadBool8())
    {
        m_ucFlags |= MANAGER_CONTROLLED_MASK;
    }
    stream.Read(m_fWeightThreshold);
    if (stream.ReadBool8())
    {
        m_ucFlags |= ONLY_USE_HIGHEST_WEIGHT_MASK;
    }
    m_ucInterpCount = ReadSmallCount(stream, version);
    m_ucSingleIdx = ReadSmallCount(stream, version);
    if (version >= SingleLinkVersion)
    {
        stream.TakeLinkIndex();
        stream.Read(m_fSingleTime);
    }
    m_cHighPriority = ReadPriority(stream, version);
    m_cNextHighPriority = ReadPriority(stream, version);
}

// Turns the link indices into pointers, the items in slot order and then the single link. The ring
// test and the repair come afterwards because both look at the pointers the items now hold.
void NiBlendInterpolator::ResolveLinks(NiStream& stream)
{
    NiInterpolator::ResolveLinks(stream);
    const std::uint32_t version = stream.GetFileVersion();
    if (!ItemLinksAreStored(version, GetManagerControlled()))
    {
        return;
    }
    for (InterpArrayItem& item : m_kItems)
    {
        item.m_spInterpolator = stream.NextLinkedObjectAs<NiInterpolator>();
    }
    NiInterpolator* single = nullptr;
    if (version >= SingleLinkVersion)
    {
        single = stream.NextLinkedObjectAs<NiInterpolator>();
    }
    for (const InterpArrayItem& item : m_kItems)
    {
        const auto* inner = NiDynamicCast<NiBlendInterpolator>(item.m_spInterpolator.Get());
        // In a ring of several blends the test succeeds for the one that resolves its links last,
        // as only then is the ring closed.
        if (inner && BlendReaches(inner, this))
        {
            for (InterpArrayItem& clear : m_kItems)
            {
                clear.Clear();
            }
            stream.MarkCorrupt("a blend interpolator contains itself");
            return;
        }
    }
    RepairLoadedBookkeeping(stream);
    // The stored link is only compared. The repair has already taken m_pkSingleInterpolator from
    // the item, so it points at an interpolator that the item keeps alive.
    if (m_ucInterpCount == 1 && single && single != m_pkSingleInterpolator)
    {
        LogAnimationProblem("a blend interpolator's single link differs from its single item; the item is used");
    }
}

// One pass counts the held items and remembers the last slot in use; the count, single index and
// single pointer follow from that. If the file claims 3 items but only slot 2 is held, the count
// becomes 1 and the single index 2. With slots 0 and 2 held, they become 2 and INVALID_INDEX.
void NiBlendInterpolator::RepairLoadedBookkeeping(NiStream&)
{
    std::uint32_t held = 0;
    std::uint8_t last = INVALID_INDEX;
    for (std::uint8_t i = 0; i < m_ucArraySize; ++i)
    {
        if (m_kItems[i].m_spInterpolator)
        {
            ++held;
            last = i;
        }
        else
        {
            // A free slot never contributes, whatever weight the file gave it.
            m_kItems[i].m_fNormalizedWeight = 0.0f;
        }
    }
    if (held != m_ucInterpCount)
    {
        LogAnimationProblem("a blend interpolator's item count disagrees with its items; the items are counted");
        m_ucInterpCount = static_cast<std::uint8_t>(held);
    }
    const std::uint8_t single = held == 1 ? last : INVALID_INDEX;
    if (single != m_ucSingleIdx)
    {
        LogAnimationProblem("a blend interpolator's single index disagrees with its items; it is recomputed");
        m_ucSingleIdx = single;
    }
    m_pkSingleInterpolator = single == INVALID_INDEX ? nullptr : m_kItems[single].m_spInterpolator.Get();
    if (single == INVALID_INDEX)
    {
        m_fSingleTime = InvalidValue::Time;
    }
}

// Items are registered only when WriteToStream will write links to them, hence the same test on
// manager control. The single interpolator needs no call of its own, being one of the items.
bool NiBlendInterpolator::RegisterForWrite(NiStream& stream)
{
    if (!NiInterpolator::RegisterForWrite(stream))
    {
        return false;
    }
    if (!GetManagerControlled())
    {
        for (InterpArrayItem& item : m_kItems)
        {
            if (item.m_spInterpolator)
            {
                item.m_spInterpolator->RegisterForWrite(stream);
            }
        }
    }
    return true;
}

// Writes only the newest layout, so the order must match the FlagsByteVersion path of
// ReadFromStream field by field, including the early end for a manager-controlled blend.
void NiBlendInterpolator::WriteToStream(NiStream& stream)
{
    NiInterpolator::WriteToStream(stream);
    // A load clears the pending mark, so weights still waiting to be normalised would be read
    // back as final: normalise them before they are stored.
    if (!GetManagerControlled())
    {
        NormaliseWeights();
    }
    stream.Write(m_ucFlags);
    stream.Write(m_ucArraySize);
    stream.Write(m_fWeightThreshold);
    if (GetManagerControlled())
    {
        return;
    }
    stream.Write(m_ucInterpCount);
    stream.Write(m_ucSingleIdx);
    stream.Write(m_cHighPriority);
    stream.Write(m_cNextHighPriority);
    stream.Write(m_fSingleTime);
    stream.Write(m_fHighSumOfWeights);
    stream.Write(m_fNextHighSumOfWeights);
    stream.Write(m_fHighEaseFactor);
    for (const InterpArrayItem& item : m_kItems)
    {
        stream.WriteLink(item.m_spInterpolator);
        stream.Write(item.m_fWeight);
        stream.Write(item.m_fNormalizedWeight);
        stream.Write(item.m_cPriority);
        stream.Write(item.m_fEaseFactor);
    }
    stream.WriteLink(m_pkSingleInterpolator);
}

// Interpolators are compared by content, but slot order counts: the same items in different slots
// make unequal blends. Update times and the weight sums are left out.
bool NiBlendInterpolator::IsEqualTo(const NiObject* other) const
{
    if (!NiInterpolator::IsEqualTo(other))
    {
        return false;
    }
    // The cast is valid only if the base comparison has refused null and objects of other types.
    const auto* blend = static_cast<const NiBlendInterpolator*>(other);
    if (m_ucArraySize != blend->m_ucArraySize)
    {
        return false;
    }
    auto sameInterpolator = [](const NiInterpolator* a, const NiInterpolator* b)
    { return a == b || (a && b && a->IsEqualTo(b)); };
    for (std::uint8_t i = 0; i < m_ucArraySize; ++i)
    {
        const InterpArrayItem& mine = m_kItems[i];
        const InterpArrayItem& theirs = blend->m_kItems[i];
        if (!sameInterpolator(mine.m_spInterpolator, theirs.m_spInterpolator) || mine.m_fWeight != theirs.m_fWeight ||
            mine.m_fNormalizedWeight != theirs.m_fNormalizedWeight || mine.m_cPriority != theirs.m_cPriority ||
            mine.m_fEaseFactor != theirs.m_fEaseFactor)
        {
            return false;
        }
    }
    // The pending-normalisation bit is a cache mark, not part of the blend.
    constexpr std::uint8_t kept = MANAGER_CONTROLLED_MASK | ONLY_USE_HIGHEST_WEIGHT_MASK;
    return (m_ucFlags & kept) == (blend->m_ucFlags & kept) && m_fWeightThreshold == blend->m_fWeightThreshold &&
           m_ucInterpCount == blend->m_ucInterpCount && m_ucSingleIdx == blend->m_ucSingleIdx &&
           sameInterpolator(m_pkSingleInterpolator, blend->m_pkSingleInterpolator) &&
           m_fSingleTime == blend->m_fSingleTime && m_cHighPriority == blend->m_cHighPriority &&
           m_cNextHighPriority == blend->m_cNextHighPriority;
}

void NiBlendInterpolator::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiInterpolator::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiBlendInterpolator"));
    strings.push_back(MakeUIntViewerString("m_ucArraySize", m_ucArraySize));
    strings.push_back(MakeUIntViewerString("ms_ucArrayGrowBy", ms_ucArrayGrowBy));
    strings.push_back(MakeBoolViewerString("ManagerControlled", GetManagerControlled()));
    strings.push_back(MakeFloatViewerString("m_fWeightThreshold", m_fWeightThreshold));
    strings.push_back(MakeBoolViewerString("m_bOnlyUseHighestWeight", GetOnlyUseHighestWeight()));
    strings.push_back(MakeUIntViewerString("m_ucInterpCount", m_ucInterpCount));
    strings.push_back(MakeUIntViewerString("m_ucSingleIdx", m_ucSingleIdx));
}

// Fills a fresh clone slot by slot. The single pointer is not set here, since FinishClone takes it
// from the copy's own item, and the weight sums are not copied.
void NiBlendInterpolator::CopyMembers(NiBlendInterpolator* clone, CloneContext& context)
{
    NiInterpolator::CopyMembers(clone, context);
    // The pending mark travels with the normalised weights copied below, so a copy made before
    // normalising still recomputes them at its first blended evaluation.
    clone->m_ucFlags = m_ucFlags;
    clone->m_ucArraySize = m_ucArraySize;
    clone->m_kItems.assign(m_ucArraySize, InterpArrayItem());
    clone->m_fWeightThreshold = m_fWeightThreshold;
    if (GetManagerControlled())
    {
        // The sequences fill a managed copy's slots when they are bound to it.
        return;
    }
    for (std::uint8_t i = 0; i < m_ucArraySize; ++i)
    {
        const InterpArrayItem& source = m_kItems[i];
        InterpArrayItem& copy = clone->m_kItems[i];
        if (source.m_spInterpolator)
        {
            // Going through the context lets an interpolator held by two slots, or by other
            // objects cloned in the same context, end up as one shared copy.
            copy.m_spInterpolator = NiDynamicCast<NiInterpolator>(source.m_spInterpolator->GetOrCreateClone(context));
        }
        copy.m_fWeight = source.m_fWeight;
        copy.m_fNormalizedWeight = source.m_fNormalizedWeight;
        copy.m_cPriority = source.m_cPriority;
        copy.m_fEaseFactor = source.m_fEaseFactor;
        copy.m_fUpdateTime = source.m_fUpdateTime;
    }
    clone->m_ucInterpCount = m_ucInterpCount;
    clone->m_ucSingleIdx = m_ucSingleIdx;
    clone->m_fSingleTime = m_fSingleTime;
    clone->m_cHighPriority = m_cHighPriority;
    clone->m_cNextHighPriority = m_cNextHighPriority;
}

// Runs on the source blend, not on the copy, which is looked up in the context's clone map under
// the source's address.
void NiBlendInterpolator::FinishClone(CloneContext& context)
{
    NiInterpolator::FinishClone(context);
    for (InterpArrayItem& item : m_kItems)
    {
        if (item.m_spInterpolator)
        {
            item.m_spInterpolator->FinishClone(context);
        }
    }
    auto found = context.m_kCloneMap.find(this);
    // No entry, or an entry that names this object itself, means there is no separate copy to
    // complete.
    if (found == context.m_kCloneMap.end() || found->second == this)
    {
        return;
    }
    auto* copy = static_cast<NiBlendInterpolator*>(found->second);
    // The copy's single item holds the clone of this blend's single interpolator; taking it from
    // the item keeps the plain pointer backed by the item's reference (a managed copy has none).
    copy->m_pkSingleInterpolator = copy->m_ucInterpCount == 1 && copy->m_ucSingleIdx < copy->m_ucArraySize
                                       ? copy->m_kItems[copy->m_ucSingleIdx].m_spInterpolator.Get()
                                       : nullptr;
}
