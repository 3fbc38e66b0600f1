#pragma once
// The collision side of a scene object. The collision library derives the concrete class; the
// scene graph only binds it and tells it when the world transform or the model data changed.
#include "engine/main/core/NiObject.h"

#include <cstdint>

class NiAVObject;

class NiCollisionObject : public NiObject
{
    NI_DECLARE_TYPE_RECORD

public:
    ~NiCollisionObject() override = 0;

    NiAVObject* GetSceneObject() const { return m_pkSceneObject; }
    // Keeps both sides bound to each other.
    virtual void SetSceneGraphObject(NiAVObject* sceneObject);

    // After every world-transform update of the scene object, and after its model data changed.
    virtual void UpdateWorldData() = 0;
    virtual void OnModelDataChange() = 0;
    // Files that kept the collision settings inside the scene object: binds to the object, takes
    // the old propagation value and, when the object has one, reads its old bounding volume.
    virtual void ConvertLegacyRecord(NiAVObject* sceneObject, std::uint32_t propagationMode, bool hasVolume,
                                     NiStream& stream);
    // Once per load, with the file's version, after the collision object is loaded.
    virtual void ConvertAfterLoad(std::uint32_t fileVersion, std::uint32_t extra);

    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    bool RegisterForWrite(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;
    void AddClassViewerStrings(NiViewerStringsArray& strings) const override;

protected:
    NiAVObject* m_pkSceneObject = nullptr;
};

using NiCollisionObjectPtr = NiPointer<NiCollisionObject>;
