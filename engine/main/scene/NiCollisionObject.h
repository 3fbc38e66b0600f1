#pragma once
// The collision side of a scene object. The collision library derives the concrete classes;
// the scene graph only binds them and tells them when the world transform changed.
#include "engine/main/core/NiObject.h"

#include <cstdint>

class NiAVObject;

class NiCollisionObject : public NiObject
{
    NI_DECLARE_TYPE_RECORD

public:
    NiAVObject* GetSceneObject() const { return m_pkSceneObject; }
    // Keeps both sides bound to each other.
    void SetSceneObject(NiAVObject* sceneObject);

    virtual void UpdateWorldVolume() = 0;
    virtual void ModelDataChanged() {}
    // Legacy files: binds to the object, takes the propagation mode and, when the object has
    // one, reads its old bounding volume from the stream.
    virtual void ConvertLegacyData(NiAVObject* sceneObject, std::uint32_t propagationMode, bool hasVolume,
                                   NiStream& stream) = 0;
    virtual void ConvertForVersion(std::uint32_t fileVersion, std::uint32_t reserved);

protected:
    NiAVObject* m_pkSceneObject = nullptr;
};

using NiCollisionObjectPtr = NiPointer<NiCollisionObject>;
