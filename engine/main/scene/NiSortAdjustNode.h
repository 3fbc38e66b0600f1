#pragma once
// Changes which accumulator collects the geometry below it: the renderer's, none (each geometry
// draws at once), or the node's own (its subtree drawn as one sorted batch where culling reaches
// the node).
#include "engine/main/render/NiAccumulator.h"
#include "engine/main/scene/NiNode.h"

class NiSortAdjustNode : public NiNode
{
    NI_DECLARE_TYPE_RECORD

public:
    enum SortingMode : std::uint32_t
    {
        SORTING_INHERIT = 0,
        SORTING_OFF = 1,
        SORTING_SUBSORT = 2
    };

    static NiObject* CreateObject();
    std::uint32_t GetSortingMode() const { return m_uiSortingMode; }
    void SetSortingMode(std::uint32_t mode) { m_uiSortingMode = mode; }
    NiAccumulator* GetAccumulator() const { return m_spAccumulator; }
    void SetAccumulator(NiAccumulator* accumulator) { m_spAccumulator = accumulator; }

    void CollectVisible(NiCamera& camera) override;

    NiObject* CloneInstance(CloneContext& context) override;
    void FinishClone(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    bool RegisterForWrite(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;

private:
    std::uint32_t m_uiSortingMode = SORTING_INHERIT;
    NiPointer<NiAccumulator> m_spAccumulator;
};
