#pragma once
// Emitters that place particles at random inside a shape carried by a scene-graph object (the
// system itself when there is none); the object's rotation also turns the particle's direction.
#include "engine/main/math/Transform.h"
#include "engine/particles/NiPSysEmitter.h"

class NiAVObject;

class NiPSysVolumeEmitter : public NiPSysEmitter
{
    NI_DECLARE_TYPE_RECORD

public:
    void InitialPlacement(NiPoint3& position, NiPSysParticleInfo& info) override;
    // A point of the shape in its own space, carried through the transform; the velocity turns.
    virtual void PlaceInVolume(const Transform& transform, NiPoint3& position, NiPoint3& velocity) = 0;

    NiAVObject* GetEmitterObj() const { return m_pkEmitterObj; }
    void SetEmitterObj(NiAVObject* object) { m_pkEmitterObj = object; }

    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;
    void FinishClone(CloneContext& context) override;

protected:
    NiPSysVolumeEmitter() = default;
    NiPSysVolumeEmitter(const char* name, std::uint32_t order, NiAVObject* emitterObject, float speed, float speedVar,
                        float declination, float declinationVar, float planarAngle, float planarAngleVar,
                        const NiColorA& initialColor, float initialRadius, float lifeSpan, float lifeSpanVar);
    void CopyMembers(NiPSysVolumeEmitter* clone, CloneContext& context);
    // position := T.translate + T.scale (T.rotate point); velocity := T.rotate velocity.
    static void CarryThrough(const Transform& transform, const NiPoint3& point, NiPoint3& position, NiPoint3& velocity);

    // Not counted: the object belongs to the scene graph.
    NiAVObject* m_pkEmitterObj = nullptr;
};
