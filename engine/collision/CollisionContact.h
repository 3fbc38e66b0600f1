#pragma once
// The record the oriented-box tree search hands to collision callbacks.
#include "engine/main/math/NiPoint3.h"

class NiAVObject;

struct CollisionContact
{
    // The reported objects; the second callback sees them (and the normals) exchanged.
    NiAVObject* m_pkObject0 = nullptr;
    NiAVObject* m_pkObject1 = nullptr;
    // The objects whose world transforms place the two trees; their collision data stand in
    // for a reported object without one.
    NiAVObject* m_pkPlacing0 = nullptr;
    NiAVObject* m_pkPlacing1 = nullptr;
    // Within the time step.
    float m_fTime = 0.0f;
    NiPoint3 m_kPoint;
    NiPoint3 m_kNormal0;
    NiPoint3 m_kNormal1;
    // A triangle contact's two triangles (each three pointers into world vertices); null for box
    // contacts.
    const NiPoint3* const* m_ppkTriangle0 = nullptr;
    const NiPoint3* const* m_ppkTriangle1 = nullptr;
};
