/*
 * Stores a centre and a list of ranges in model space, each beside a world-space copy derived from
 * the node's transform. Set the count before the individual ranges, then let UpdateWorldData
 * refresh the copies before GetLODLevel is asked.
 */
#pragma once
// Selects an LOD level by the depth of a centre point along the camera's view direction.
#include "engine/main/math/NiPoint3.h"
#include "engine/main/scene/NiLODData.h"

#include <vector>

class NiRangeLODData : public NiLODData
{
    NI_DECLARE_TYPE_RECORD

public:
    struct Range
    {
        float m_fNear = 0.0f;
        float m_fFar = 0.0f;
        // Derived from the values above by the node's world scale, and not streamed.
        float m_fWorldNear = 0.0f;
        float m_fWorldFar = 0.0f;
    };

    static NiObject* CreateObject();
    void SetCenter(const NiPoint3& center) { m_kCenter = center; }
    const NiPoint3& GetWorldCenter() const { return m_kWorldCenter; }
    // Existing ranges survive as far as they fit. New ones run from 0 to 0 and match no depth,
    // because far is exclusive.
    void SetRangeCount(std::uint32_t count) { m_kRanges.resize(count); }
    std::uint32_t GetRangeCount() const { return static_cast<std::uint32_t>(m_kRanges.size()); }
    // An index at or beyond the range count is ignored; the list does not grow.
    void SetRange(std::uint32_t index, float nearValue, float farValue);
    // The index is not checked and must be below GetRangeCount.
    const Range& GetRange(std::uint32_t index) const { return m_kRanges[index]; }

    std::int32_t GetLODLevel(const NiCamera& camera, NiLODNode& node) override;
    void UpdateWorldData(NiLODNode& node) override;
    NiLODData* Duplicate() const override;
    std::int32_t IndexForLevel(std::int32_t level) const override;

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

    // The block of old LOD nodes, which carried their ranges themselves.
    void ReadRangesFromStream(NiStream& stream);

private:
    NiPoint3 m_kCenter;
    NiPoint3 m_kWorldCenter;
    std::vector<Range> m_kRanges;
};
