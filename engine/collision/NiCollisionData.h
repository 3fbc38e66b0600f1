#pragma once
// The collision data of a scene object: how it takes part in collision work (propagation and
// collision modes), its bounding volume in model and world space, and world copies of its
// triangle geometry's vertices, created on demand and refreshed lazily.
#include "engine/main/math/NiPoint3.h"
#include "engine/main/scene/NiCollisionObject.h"

#include <cstdint>
#include <memory>
#include <vector>

class NiBoundingVolume;
class NiOBBRoot;
struct CollisionContact;

class NiCollisionData : public NiCollisionObject
{
    NI_DECLARE_TYPE_RECORD

public:
    enum PropagationMode : std::int32_t
    {
        PROPAGATE_ON_SUCCESS = 0,
        PROPAGATE_ON_FAILURE = 1,
        PROPAGATE_ALWAYS = 2,
        PROPAGATE_NEVER = 3
    };
    enum CollisionMode : std::int32_t
    {
        USE_OBB = 0,
        USE_TRI = 1,
        USE_ABV = 2,
        NOTEST = 3,
        USE_NIBOUND = 4
    };
    using CollisionCallback = std::int32_t (*)(CollisionContact* contact);

    // The keep flags of geometry data whose triangles collision tests need.
    static constexpr std::uint8_t TriangleKeepFlags = 0x33;

    NiCollisionData();
    explicit NiCollisionData(NiAVObject* sceneObject);
    ~NiCollisionData() override;
    static NiObject* CreateObject();

    PropagationMode GetPropagationMode() const { return m_ePropagationMode; }
    void SetPropagationMode(PropagationMode mode) { m_ePropagationMode = mode; }
    CollisionMode GetCollisionMode() const { return m_eCollisionMode; }
    // Stores the mode and flags the scene object's geometry to keep its triangles when the mode
    // needs them.
    void SetCollisionMode(CollisionMode mode);

    NiBoundingVolume* GetModelABV() const { return m_pkModelABV.get(); }
    NiBoundingVolume* GetWorldABV() const { return m_pkWorldABV.get(); }
    // Takes ownership (null removes both volumes). The world volume is a new one of the same kind,
    // placed at once when there is a scene object.
    void SetModelABV(NiBoundingVolume* volume);

    const NiPoint3& GetLocalVelocity() const { return m_kLocalVelocity; }
    const NiPoint3& GetWorldVelocity() const { return m_kWorldVelocity; }
    CollisionCallback GetCollisionCallback() const { return m_pfnCollisionCallback; }
    void* GetCallbackData() const { return m_pvCallbackData; }
    // Called by the box-tree contact search for contacts of this object.
    void SetCollisionCallback(CollisionCallback callback, void* data)
    {
        m_pfnCollisionCallback = callback;
        m_pvCallbackData = data;
    }

    // ORs the triangle keep flags into the model data of geometry when the mode is USE_OBB or
    // USE_TRI; nothing for any other object or mode.
    static void FlagGeometryForCollisionMode(NiAVObject* object, CollisionMode mode);

    // Triangle geometry only, once: an array for the data's vertices, marked stale.
    void CreateWorldVertices();
    // When stale: the data's model vertices through the scene object's world transform.
    void UpdateWorldVertices();
    const NiPoint3* GetWorldVertices() const { return m_kWorldVertices.empty() ? nullptr : m_kWorldVertices.data(); }
    bool AreWorldVerticesStale() const { return m_bWorldVerticesStale; }
    std::uint16_t GetWorldVertexCount() const { return m_usVertexCount; }
    std::uint16_t GetWorldTriangleCount() const { return m_usTriangleCount; }
    // The triangles an oriented-box tree is built over, three vertex indices each: a shape's
    // list, or a strip's triangles without the degenerate ones. False for other objects.
    bool CollectTreeTriangles(std::vector<std::uint16_t>& indices) const;
    // Once, for triangle shapes and strips: the oriented-box tree over the tree triangles, in
    // model space, its leaves pointing into the world vertices (created and placed first when
    // missing). No tree for other objects or when no usable triangle is left (logged).
    void CreateOBB(std::uint32_t leafSize);
    NiOBBRoot* GetOBBTree() const { return m_pkOBBTree.get(); }

    void SetSceneGraphObject(NiAVObject* sceneObject) override;
    void UpdateWorldData() override;
    void OnModelDataChange() override;
    void ConvertLegacyRecord(NiAVObject* sceneObject, std::uint32_t propagationMode, bool hasVolume,
                             NiStream& stream) override;
    void ConvertAfterLoad(std::uint32_t fileVersion, std::uint32_t extra) override;

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    // Modes and the kinds of the model volumes, not their fields.
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;
    void AddClassViewerStrings(NiViewerStringsArray& strings) const override;

private:
    NiPoint3 m_kLocalVelocity;
    NiPoint3 m_kWorldVelocity;
    PropagationMode m_ePropagationMode = PROPAGATE_ALWAYS;
    CollisionMode m_eCollisionMode = NOTEST;
    std::unique_ptr<NiBoundingVolume> m_pkModelABV;
    std::unique_ptr<NiBoundingVolume> m_pkWorldABV;
    std::unique_ptr<NiOBBRoot> m_pkOBBTree;
    CollisionCallback m_pfnCollisionCallback = nullptr;
    void* m_pvCallbackData = nullptr;
    std::vector<NiPoint3> m_kWorldVertices;
    bool m_bWorldVerticesStale = false;
    std::uint16_t m_usVertexCount = 0;
    std::uint16_t m_usTriangleCount = 0;
};

using NiCollisionDataPtr = NiPointer<NiCollisionData>;
