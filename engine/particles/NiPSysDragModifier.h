/*
 * Holds the settings that the drag step reads afresh on each call, so a value changed through a
 * setter takes effect at the next step. No per-particle state is kept here; the time already
 * covered is read from the particle itself.
 */
#pragma once
// Slows particles along an axis placed by a scene-graph object, by a share per thirtieth of a
// second, fading out between a range and a falloff distance.
#include "engine/main/math/NiPoint3.h"
#include "engine/particles/NiPSysModifier.h"

#include <cfloat>

class NiAVObject;

class NiPSysDragModifier : public NiPSysModifier
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiPSysDragModifier() = default;
    NiPSysDragModifier(const char* name, std::uint32_t order, NiAVObject* dragObject, const NiPoint3& axis,
                       float percentage, float range = FLT_MAX, float rangeFalloff = FLT_MAX);

    void StepParticles(float time, NiPSysData* data) override;

    NiAVObject* GetDragObj() const { return m_pkDragObj; }
    void SetDragObj(NiAVObject* object) { m_pkDragObj = object; }
    const NiPoint3& GetDragAxis() const { return m_kDragAxis; }
    void SetDragAxis(const NiPoint3& axis) { m_kDragAxis = axis; }
    float GetPercentage() const { return m_fPercentage; }
    void SetPercentage(float percentage) { m_fPercentage = percentage; }
    float GetRange() const { return m_fRange; }
    void SetRange(float range) { m_fRange = range; }
    float GetRangeFalloff() const { return m_fRangeFalloff; }
    void SetRangeFalloff(float falloff) { m_fRangeFalloff = falloff; }

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;
    void FinishClone(CloneContext& context) override;

protected:
    void CopyMembers(NiPSysDragModifier* clone, CloneContext& context);

    // A plain pointer that holds no reference, so the object has to outlive its use here or be
    // cleared with SetDragObj. Null disables the drag.
    NiAVObject* m_pkDragObj = nullptr;
    NiPoint3 m_kDragAxis{1.0f, 0.0f, 0.0f};
    // The part of the axial speed lost per thirtieth of a second, so 0.05 means 5%.
    float m_fPercentage = 0.05f;
    // With both distances at FLT_MAX the full share applies however far a particle is from the
    // drag object.
    float m_fRange = FLT_MAX;
    float m_fRangeFalloff = FLT_MAX;
};
