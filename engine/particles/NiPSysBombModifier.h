/*
 * Holds the bomb's settings and the hooks for stepping, cloning, streaming, comparing and listing
 * them. The setters store what they are given without checks. StepParticles reads the values
 * afresh on each call, so a change takes effect at the next step.
 */
#pragma once
// Pushes particles away from a point, a line or a plane placed by a scene-graph object, with a
// strength that may decay over distance.
#include "engine/main/math/NiPoint3.h"
#include "engine/particles/NiPSysModifier.h"

class NiAVObject;

class NiPSysBombModifier : public NiPSysModifier
{
    NI_DECLARE_TYPE_RECORD

public:
    // Files hold these numbers and AddViewerStrings uses them as indices into its names, so the
    // values must stay as they are.
    enum DecayType : std::uint32_t
    {
        NONE = 0,
        LINEAR = 1,
        EXPONENTIAL = 2
    };
    // Numbered under the same rule as the decay types. SPHERICAL makes no use of the axis.
    enum SymmType : std::uint32_t
    {
        SPHERICAL = 0,
        CYLINDRICAL = 1,
        PLANAR = 2
    };

    static NiObject* CreateObject();
    NiPSysBombModifier() = default;
    NiPSysBombModifier(const char* name, std::uint32_t order, NiAVObject* bombObject, const NiPoint3& axis, float decay,
                       float deltaV, DecayType decayType, SymmType symmType);

    void StepParticles(float time, NiPSysData* data) override;

    NiAVObject* GetBombObj() const { return m_pkBombObj; }
    void SetBombObj(NiAVObject* object) { m_pkBombObj = object; }
    const NiPoint3& GetBombAxis() const { return m_kBombAxis; }
    void SetBombAxis(const NiPoint3& axis) { m_kBombAxis = axis; }
    float GetDecay() const { return m_fDecay; }
    void SetDecay(float decay) { m_fDecay = decay; }
    float GetDeltaV() const { return m_fDeltaV; }
    void SetDeltaV(float deltaV) { m_fDeltaV = deltaV; }
    std::uint32_t GetDecayType() const { return m_eDecayType; }
    void SetDecayType(std::uint32_t type) { m_eDecayType = type; }
    std::uint32_t GetSymmType() const { return m_eSymmType; }
    void SetSymmType(std::uint32_t type) { m_eSymmType = type; }

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;
    void FinishClone(CloneContext& context) override;

protected:
    void CopyMembers(NiPSysBombModifier* clone, CloneContext& context);

    // A plain pointer, so holding it here does not keep the object alive.
    NiAVObject* m_pkBombObj = nullptr;
    NiPoint3 m_kBombAxis{1.0f, 0.0f, 0.0f};
    // Both the reach of the bomb and the scale of the falloff; ignored with NONE.
    float m_fDecay = 0.0f;
    float m_fDeltaV = 0.0f;
    // Kept as plain numbers, so values outside the enums can be held and have to be handled.
    std::uint32_t m_eDecayType = NONE;
    std::uint32_t m_eSymmType = SPHERICAL;
};
