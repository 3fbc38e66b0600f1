/*
 * Holds the settings of a gravity modifier behind plain accessors; the setters store values
 * unchecked, and they take effect at the next StepParticles. The pull follows from the gravity
 * object, the axis and the strength, while decay and turbulence are optional and off by default. A
 * default-constructed object has no gravity object and so moves nothing until SetGravityObj or
 * ResolveLinks supplies one.
 */
#pragma once
// Accelerates particles towards a plane direction or a point given by a scene-graph object, with
// optional decay over distance and random turbulence.
#include "engine/main/math/NiPoint3.h"
#include "engine/particles/NiPSysModifier.h"

class NiAVObject;

class NiPSysGravityModifier : public NiPSysModifier
{
    NI_DECLARE_TYPE_RECORD

public:
    // The numeric values are written to streams, so renumbering them would change the meaning of
    // saved data.
    enum ForceType : std::uint32_t
    {
        FORCE_PLANAR = 0,
        FORCE_SPHERICAL = 1
    };

    static NiObject* CreateObject();
    NiPSysGravityModifier() = default;
    NiPSysGravityModifier(const char* name, std::uint32_t order, NiAVObject* gravityObject, const NiPoint3& axis,
                          float decay, float strength, ForceType forceType, float turbulence = 0.0f,
                          float turbulenceScale = 1.0f);

    void StepParticles(float time, NiPSysData* data) override;

    NiAVObject* GetGravityObj() const { return m_pkGravityObj; }
    void SetGravityObj(NiAVObject* object) { m_pkGravityObj = object; }
    const NiPoint3& GetGravityAxis() const { return m_kGravityAxis; }
    void SetGravityAxis(const NiPoint3& axis) { m_kGravityAxis = axis; }
    float GetDecay() const { return m_fDecay; }
    void SetDecay(float decay) { m_fDecay = decay; }
    float GetStrength() const { return m_fStrength; }
    void SetStrength(float strength) { m_fStrength = strength; }
    std::uint32_t GetForceType() const { return m_eForceType; }
    void SetForceType(std::uint32_t type) { m_eForceType = type; }
    float GetTurbulence() const { return m_fTurbulence; }
    void SetTurbulence(float turbulence) { m_fTurbulence = turbulence; }
    float GetTurbulenceScale() const { return m_fTurbulenceScale; }
    void SetTurbulenceScale(float scale) { m_fTurbulenceScale = scale; }

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;
    void FinishClone(CloneContext& context) override;

protected:
    void CopyMembers(NiPSysGravityModifier* clone, CloneContext& context);

    // Not counted: the object belongs to the scene graph.
    NiAVObject* m_pkGravityObj = nullptr;
    // Given in the gravity object's own space and used by the planar force only; it need not have
    // unit length.
    NiPoint3 m_kGravityAxis{1.0f, 0.0f, 0.0f};
    // Exponential rate per unit of distance; 0 turns decay off.
    float m_fDecay = 0.0f;
    float m_fStrength = 1.0f;
    // A raw integer, so it can hold values outside ForceType; StepParticles ignores those.
    std::uint32_t m_eForceType = FORCE_PLANAR;
    // 0 switches turbulence off whatever the scale is.
    float m_fTurbulence = 0.0f;
    float m_fTurbulenceScale = 1.0f;
};
