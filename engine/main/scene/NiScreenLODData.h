#pragma once
// Selects an LOD level by the projected size of a bounding sphere: level 0 is the most detailed,
// and with n proportions there are n + 1 levels.
#include "engine/main/math/BoundSphere.h"
#include "engine/main/scene/NiLODData.h"

#include <vector>

class NiScreenLODData : public NiLODData
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    void SetBound(const BoundSphere& bound) { m_kBound = bound; }
    const BoundSphere& GetBound() const { return m_kBound; }
    const BoundSphere& GetWorldBound() const { return m_kWorldBound; }
    // Expected in decreasing order.
    void SetProportions(std::vector<float> proportions) { m_kProportions = std::move(proportions); }
    // Keeps the first entries that still fit; new entries are 0 until written.
    void SetProportionCount(std::uint32_t count) { m_kProportions.resize(count); }
    void SetProportion(std::uint32_t index, float proportion)
    {
        if (index < m_kProportions.size())
        {
            m_kProportions[index] = proportion;
        }
    }
    float GetProportion(std::uint32_t index) const
    {
        return index < m_kProportions.size() ? m_kProportions[index] : 0.0f;
    }
    std::uint32_t GetProportionCount() const { return static_cast<std::uint32_t>(m_kProportions.size()); }

    std::int32_t GetLODLevel(const NiCamera& camera, NiLODNode& node) override;
    void UpdateWorldData(NiLODNode& node) override;
    NiLODData* Duplicate() const override;
    std::int32_t IndexForLevel(std::int32_t level) const override;

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    BoundSphere m_kBound;
    BoundSphere m_kWorldBound;
    std::vector<float> m_kProportions;
};
