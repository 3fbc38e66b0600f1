/*
 * Keeps a list of owned child volumes and carries each operation on the union over to its
 * children. Slots hold unique_ptrs and may be empty; CreateEmpty, Clone and CopyFrom preserve that
 * layout, and UpdateFromModel and IsEqual pair children by slot index. Reading recurses through
 * CreateFromStream when a child is itself a union, so a per-thread depth counter limits the
 * nesting. The stored hit index is neither copied, compared nor written here.
 */
#include "engine/collision/NiUnionBV.h"

#include "engine/collision/CollisionLog.h"
#include "engine/main/core/NiStream.h"

#include <algorithm>

namespace union_volume_reading
{
// How many union records are being read on this thread, one inside the other.
thread_local std::int32_t t_iDepth = 0;

// Counts one level for as long as it lives, so the early return in ReadFromStream also restores
// the depth. A copy would decrement twice for one increment, hence the deleted copy operations.
struct DepthGuard
{
    DepthGuard() { ++t_iDepth; }
    ~DepthGuard() { --t_iDepth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};
} // namespace union_volume_reading

// The caller owns the result. A union comes back even when the stream turned corrupt, holding the
// children read up to then.
NiBoundingVolume* NiUnionBV::Create(NiStream& stream)
{
    auto* unionVolume = new NiUnionBV;
    unionVolume->ReadFromStream(stream);
    return unionVolume;
}

void NiUnionBV::AddBoundingVolume(NiBoundingVolume* volume)
{
    if (!volume)
    {
        return;
    }
    // A second unique_ptr to the same child would delete it twice, so a duplicate must be caught
    // before any slot takes ownership.
    for (const auto& child : m_kChildren)
    {
        if (child.get() == volume)
        {
            return;
        }
    }
    // With slots [A, empty, C], adding D gives [A, D, C], and the indices of A and C do not move.
    auto empty = std::find(m_kChildren.begin(), m_kChildren.end(), nullptr);
    if (empty != m_kChildren.end())
    {
        empty->reset(volume);
        return;
    }
    m_kChildren.emplace_back(volume);
}

// Children are added to those already held, since nothing is cleared first. The kind id is not
// read here, so the stream must already stand at the count.
void NiUnionBV::ReadFromStream(NiStream& stream)
{
    union_volume_reading::DepthGuard depth;
    // The guard has already counted this union, so 32 nested levels are read and the 33rd marks
    // the stream corrupt.
    if (union_volume_reading::t_iDepth > MaxNestingDepth)
    {
        // Its children cannot be skipped without reading them, so the file cannot go on.
        stream.MarkCorrupt("bounding volume unions are nested too deep");
        return;
    }
    std::uint32_t count = 0;
    stream.Read(count);
    // The count is not trusted for any allocation: every child record takes at least its kind
    // id, so a damaged count ends with the stream.
    for (std::uint32_t i = 0; i < count && !stream.IsCorrupt(); ++i)
    {
        // A null child is dropped by AddBoundingVolume: a count of 3 whose second record is
        // unusable leaves two children, in slots 0 and 1.
        AddBoundingVolume(CreateFromStream(stream));
    }
}

// Empty slots are not written, so [A, empty, C] is stored with a count of 2 and reads back as [A,
// C], with C at index 1.
void NiUnionBV::WriteToStream(NiStream& stream) const
{
    NiBoundingVolume::WriteToStream(stream);
    // The count of the records that follow, so a slot left empty cannot shift the records of a
    // later object.
    const auto filled = static_cast<std::uint32_t>(
        std::count_if(m_kChildren.begin(), m_kChildren.end(), [](const auto& child) { return child != nullptr; }));
    stream.Write(filled);
    for (const auto& child : m_kChildren)
    {
        if (child)
        {
            child->WriteToStream(stream);
        }
    }
}

void NiUnionBV::UpdateFromModel(const NiBoundingVolume& model, const Transform& transform)
{
    if (model.GetType() != UNION_BV)
    {
        return;
    }
    const auto& source = static_cast<const NiUnionBV&>(model);
    for (std::uint32_t i = 0; i < GetSize(); ++i)
    {
        // GetBoundingVolume gives null past the end, so a shorter model is harmless. A child
        // without a partner of its own kind keeps its previous state.
        const NiBoundingVolume* sourceChild = source.GetBoundingVolume(i);
        if (m_kChildren[i] && sourceChild && sourceChild->GetType() == m_kChildren[i]->GetType())
        {
            m_kChildren[i]->UpdateFromModel(*sourceChild, transform);
        }
    }
}

NiBoundingVolume* NiUnionBV::CreateEmpty() const
{
    auto* empty = new NiUnionBV;
    empty->m_kChildren.resize(m_kChildren.size());
    for (std::size_t i = 0; i < m_kChildren.size(); ++i)
    {
        if (m_kChildren[i])
        {
            empty->m_kChildren[i].reset(m_kChildren[i]->CreateEmpty());
        }
    }
    return empty;
}

NiBoundingVolume* NiUnionBV::Clone() const
{
    auto* copy = new NiUnionBV;
    copy->m_kChildren.resize(m_kChildren.size());
    for (std::size_t i = 0; i < m_kChildren.size(); ++i)
    {
        if (m_kChildren[i])
        {
            copy->m_kChildren[i].reset(m_kChildren[i]->Clone());
        }
    }
    return copy;
}

void NiUnionBV::CopyFrom(const NiBoundingVolume& other)
{
    // The self test matters because clearing the children would destroy the source before it is
    // copied.
    if (other.GetType() != UNION_BV || &other == this)
    {
        return;
    }
    const auto& source = static_cast<const NiUnionBV&>(other);
    m_kChildren.clear();
    m_kChildren.resize(source.m_kChildren.size());
    for (std::size_t i = 0; i < source.m_kChildren.size(); ++i)
    {
        if (const NiBoundingVolume* child = source.m_kChildren[i].get())
        {
            // CreateEmpty supplies an object of the child's own kind, which its CopyFrom can then
            // fill.
            m_kChildren[i].reset(child->CreateEmpty());
            m_kChildren[i]->CopyFrom(*child);
        }
    }
}

// Order and empty slots count: [A, empty] differs from [A] by size, and [A, B] from [B, A] unless
// A equals B.
bool NiUnionBV::IsEqual(const NiBoundingVolume& other) const
{
    if (other.GetType() != UNION_BV)
    {
        return false;
    }
    const auto& source = static_cast<const NiUnionBV&>(other);
    if (GetSize() != source.GetSize())
    {
        return false;
    }
    for (std::uint32_t i = 0; i < GetSize(); ++i)
    {
        const NiBoundingVolume* mine = GetBoundingVolume(i);
        const NiBoundingVolume* theirs = source.GetBoundingVolume(i);
        if (!mine || !theirs)
        {
            if (mine != theirs)
            {
                return false;
            }
            continue;
        }
        if (mine->IsNotEqual(*theirs))
        {
            return false;
        }
    }
    return true;
}

void NiUnionBV::AddViewerStrings(const char* prefix, NiViewerStringsArray& strings) const
{
    strings.push_back(FormatViewerText("%s = UNION_BV", prefix));
    for (std::uint32_t i = 0; i < GetSize(); ++i)
    {
        if (const NiBoundingVolume* child = GetBoundingVolume(i))
        {
            // The label uses the slot index, so numbers skip over empty slots and match
            // GetBoundingVolume.
            const std::string childPrefix = FormatViewerText("   child %i", static_cast<int>(i));
            child->AddViewerStrings(childPrefix.c_str(), strings);
        }
    }
}
