#pragma once
// The leaves that draw: they hold the model data (shared between clones), an optional skin
// binding and shader, and the property and effect states handed down to them. When culling
// reaches them they offer themselves to the renderer's accumulator or draw at once.
#include "engine/main/geometry/NiGeometryData.h"
#include "engine/main/render/NiShader.h"
#include "engine/main/scene/NiAVObject.h"
#include "engine/main/scene/NiDynamicEffectState.h"
#include "engine/main/scene/NiPropertyState.h"
#include "engine/main/skinning/NiSkinInstance.h"

class NiGeometry : public NiAVObject
{
    NI_DECLARE_TYPE_RECORD

public:
    NiGeometry() = default;
    explicit NiGeometry(NiGeometryData* modelData);
    ~NiGeometry() override;

    // The state with a new reference, or none when the states were never refreshed.
    NiPropertyStatePtr CurrentPropertyState() const { return m_spPropState; }
    NiDynamicEffectState* GetEffectState() const { return m_spEffectState; }
    void SetPropertyState(NiPropertyState* state) { m_spPropState = state; }
    void SetEffectState(NiDynamicEffectState* state) { m_spEffectState = state; }
    std::uint32_t GetCullPlaneMask() const { return m_uiCullPlaneMask; }

    NiGeometryData* GetModelData() const { return m_spModelData; }
    NiSkinInstance* GetSkinInstance() const { return m_spSkinInstance; }
    void SetSkinInstance(NiSkinInstance* skin) { m_spSkinInstance = skin; }
    NiShader* GetShader() const { return m_spShader; }
    void SetShader(NiShader* shader) { m_spShader = shader; }

    // The shared part: the renderer takes this leaf's states and plane mask, and the controllers
    // get their call before the draw. Each geometry class then issues its own draw call.
    virtual void DrawImmediate(NiRenderer* renderer);
    virtual void ReplaceModelData(NiGeometryData* modelData);
    virtual void CalculateNormals();
    virtual void ChooseConsistency(bool hardwareSkinning);

    void PushPropertyState(NiPropertyState* state) override;
    void PushEffectState(NiDynamicEffectState* state) override;
    void CollectVisible(NiCamera& camera) override;
    void RecomputeWorldBound() override;
    void BakeTransform(const Matrix3x3& rotate, const NiPoint3& translate, bool keepLocal) override;
    void ComputeUpdateFlags(bool& selective, bool transforms, bool& rigid) override;
    // Animated vertex data is drawn from volatile buffers, rewritten every draw.
    void MarkVertexDataAnimated() override;
    void ReleaseRendererData(NiRenderer* renderer) override;

    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    bool RegisterForWrite(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;
    void FinishClone(CloneContext& context) override;
    void AfterLinkFixup(NiStream& stream) override;

protected:
    // Clones share the model data.
    void CopyMembers(NiGeometry* clone, CloneContext& context);

    NiPropertyStatePtr m_spPropState;
    NiPointer<NiDynamicEffectState> m_spEffectState;
    NiGeometryDataPtr m_spModelData;
    NiSkinInstancePtr m_spSkinInstance;
    std::uint32_t m_uiCullPlaneMask = 0;
    NiShaderPtr m_spShader;
};

using NiGeometryPtr = NiPointer<NiGeometry>;
