#pragma once
// The common part of the force fields: a scene-graph object that places the field, a magnitude, a
// distance attenuation and an optional maximum distance. Each field adds its own force law.
#include "engine/main/math/Transform.h"
#include "engine/particles/NiPSysModifier.h"

class NiAVObject;

class NiPSysFieldModifier : public NiPSysModifier
{
    NI_DECLARE_TYPE_RECORD

public:
    NiAVObject* GetFieldObj() const { return m_pkFieldObj; }
    void SetFieldObj(NiAVObject* object) { m_pkFieldObj = object; }
    float GetMagnitude() const { return m_fMagnitude; }
    void SetMagnitude(float magnitude) { m_fMagnitude = magnitude; }
    float GetAttenuation() const { return m_fAttenuation; }
    void SetAttenuation(float attenuation) { m_fAttenuation = attenuation; }
    bool GetUseMaxDistance() const { return m_bUseMaxDistance; }
    void SetUseMaxDistance(bool use) { m_bUseMaxDistance = use; }
    float GetMaxDistance() const { return m_fMaxDistance; }
    // Keeps the squared maximum distance in step.
    void SetMaxDistance(float distance)
    {
        m_fMaxDistance = distance;
        m_fMaxDistanceSqr = distance * distance;
    }
    float GetMaxDistanceSqr() const { return m_fMaxDistanceSqr; }

    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;
    void FinishClone(CloneContext& context) override;

protected:
    NiPSysFieldModifier() = default;
    NiPSysFieldModifier(const char* name, std::uint32_t order, NiAVObject* fieldObject, float magnitude,
                        float attenuation, bool useMaxDistance, float maxDistance);
    void CopyMembers(NiPSysFieldModifier* clone, CloneContext& context);
    // The field object's place in the system's space; false when the step has nothing to act on
    // (no live particles, no field object).
    bool FieldToSystem(const NiPSysData* data, Transform& toSystem) const;

    // Not counted: the object belongs to the scene graph.
    NiAVObject* m_pkFieldObj = nullptr;
    float m_fMagnitude = 0.0f;
    float m_fAttenuation = 0.0f;
    bool m_bUseMaxDistance = false;
    float m_fMaxDistance = 0.0f;
    float m_fMaxDistanceSqr = 0.0f;
};
