#pragma once
// Vertex morphing of a geometry: one weight interpolator per morph target (or the blend a
// controller sequence put in that slot); before the geometry is drawn its vertex positions are
// rebuilt as the weighted sum of the targets.
#include "engine/animation/NiInterpController.h"
#include "engine/animation/NiMorphData.h"

#include <vector>

class NiGeomMorpherController : public NiInterpController
{
    NI_DECLARE_TYPE_RECORD

public:
    enum MorpherFlags : std::uint16_t
    {
        // Recompute the geometry's normals after each morph.
        UPDATE_NORMALS = 0x0001
    };
    // Weights nearer 0 than this contribute nothing.
    static constexpr float WeightEpsilon = 0.001f;

    static NiObject* CreateObject();
    NiGeomMorpherController() = default;

    // Replaces the morph data and gives every target an empty slot; with computeBound (and a
    // geometry target) the geometry's bound becomes the targets' bound.
    void AttachMorphData(NiMorphData* data, bool computeBound);
    NiMorphData* GetMorphData() const { return m_spMorphData; }
    std::uint16_t GetMorpherFlags() const { return m_usMorpherFlags; }
    void SetMorpherFlags(std::uint16_t flags) { m_usMorpherFlags = flags; }
    bool GetAlwaysUpdate() const { return m_bAlwaysUpdate; }
    void SetAlwaysUpdate(bool always) { m_bAlwaysUpdate = always; }
    bool GetNeedsMorph() const { return m_bNeedsMorph; }
    bool GetBoundSet() const { return m_bBoundSet; }

    std::uint16_t InterpolatorCount() const override;
    const char* InterpolatorTextId(std::uint16_t index) const override;
    // The first target whose name matches without regard to case.
    std::uint16_t FindInterpolatorIndex(const char* id) const override;
    NiInterpolator* InterpolatorAt(std::uint16_t index) const override;
    void SetInterpolatorAt(NiInterpolator* interpolator, std::uint16_t index) override;
    void RefreshKeyTimeRange() override;
    NiPointer<NiInterpolator> MakeConstantInterpolator(std::uint16_t index) override;
    void UpdateConstantInterpolator(NiInterpolator* interpolator, std::uint16_t index) override;
    NiPointer<NiBlendInterpolator> MakeBlendInterpolator(std::uint16_t index, bool managerControlled, bool accumulate,
                                                         float weightThreshold, std::uint8_t arraySize) override;
    void EnsureInterpolatorTimeRange(float start, float end) override;
    bool AcceptsInterpolator(const NiInterpolator* interpolator, std::uint16_t index) const override;

    void UpdateAtTime(float time) override;
    void BeforeDraw() override;
    // Only a geometry is taken; anything else leaves the controller without target.
    void BindTarget(NiObjectNET* target) override;
    bool ChangesVertexData() const override { return true; }
    bool TargetIsValid(const NiObjectNET* target) const override;

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    void AfterLinkFixup(NiStream& stream) override;
    bool RegisterForWrite(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;
    void FinishClone(CloneContext& context) override;

private:
    // The targets' merged bound into the target geometry's data; false without both.
    bool SetBoundFromTargets();

    std::uint16_t m_usMorpherFlags = 0;
    NiMorphDataPtr m_spMorphData;
    std::vector<NiInterpolatorPtr> m_kInterpolators;
    bool m_bNeedsMorph = false;
    bool m_bAlwaysUpdate = false;
    bool m_bBoundSet = false;
    // A geometry whose vertex count differs from the targets' is reported once.
    bool m_bMismatchReported = false;
};

using NiGeomMorpherControllerPtr = NiPointer<NiGeomMorpherController>;
