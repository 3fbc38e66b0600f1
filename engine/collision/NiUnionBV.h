#pragma once
// The union kind of bounding volume: child volumes of any kind, owned by the union, tested in
// order. The hit index names the child of the last positive answer.
#include "engine/collision/NiBoundingVolume.h"

#include <memory>
#include <vector>

class NiUnionBV : public NiBoundingVolume
{
public:
    // Unions nested deeper than this in a file are refused with the file.
    static constexpr std::int32_t MaxNestingDepth = 32;

    NiUnionBV() = default;

    // Reads the child count and the children; children the file does not describe usably are
    // left out.
    static NiBoundingVolume* Create(NiStream& stream);

    // Takes ownership. Null and a volume already held are ignored; the first empty slot is
    // reused before the array grows.
    void AddBoundingVolume(NiBoundingVolume* volume);
    // Slots up to the last filled one; a slot may be empty.
    std::uint32_t GetSize() const { return static_cast<std::uint32_t>(m_kChildren.size()); }
    const NiBoundingVolume* GetBoundingVolume(std::uint32_t index) const
    {
        return index < m_kChildren.size() ? m_kChildren[index].get() : nullptr;
    }
    void SetHitChildIndex(std::int32_t index) const { m_iHitIndex = index; }

    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) const override;
    std::int32_t GetType() const override { return UNION_BV; }
    std::int32_t GetHitChildIndex() const override { return m_iHitIndex; }
    // The model union has the same structure (the world union is its clone).
    void UpdateFromModel(const NiBoundingVolume& model, const Transform& transform) override;
    NiBoundingVolume* CreateEmpty() const override;
    NiBoundingVolume* Clone() const override;
    // Nothing unless the other is a union.
    void CopyFrom(const NiBoundingVolume& other) override;
    bool IsEqual(const NiBoundingVolume& other) const override;
    void AddViewerStrings(const char* prefix, NiViewerStringsArray& strings) const override;

private:
    std::vector<std::unique_ptr<NiBoundingVolume>> m_kChildren;
    // Written by the union routines, which see the volumes as const.
    mutable std::int32_t m_iHitIndex = 0;
};
