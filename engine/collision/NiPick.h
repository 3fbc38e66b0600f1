#pragma once
// Casts one world-space ray into a scene subtree and keeps a record for every object, or every
// triangle, it hits. A plain engine class: the caller creates it, sets the public settings and the
// root, and calls CastRay; the picker owns the records until the next non-appending cast,
// DropResults or its destruction.
#include "engine/main/core/NiTArray.h"
#include "engine/main/math/NiColor.h"
#include "engine/main/math/NiPoint3.h"
#include "engine/main/scene/NiAVObject.h"

#include <cstdint>

class NiNode;
class NiSwitchNode;
class NiTriBasedGeom;

class NiPick
{
public:
    enum HitMode : std::int32_t
    {
        ALL_HITS = 0,
        // One record: the nearest (SORTED) or the first found (UNSORTED, which stops at once).
        FIRST_HIT = 1
    };
    enum Order : std::int32_t
    {
        SORTED = 0,
        UNSORTED = 1
    };
    enum Depth : std::int32_t
    {
        BOUNDS_ONLY = 0,
        TRIANGLES = 1
    };
    enum Space : std::int32_t
    {
        MODEL_SPACE = 0,
        WORLD_SPACE = 1
    };

    class Record
    {
    public:
        explicit Record(NiAVObject* object) : m_spObject(object) {}

        // The triangle geometry hit, or in bounds-only picking the object whose bound was hit;
        // such a record carries nothing else (all zero).
        NiAVObjectPtr m_spObject;
        // In the geometry's model space or in world space, by the picker's space setting.
        NiPoint3 m_kIntersect;
        // Ray parameter of the hit (origin + t direction), the same in model and world space.
        float m_fDistance = 0.0f;
        std::uint16_t m_usTriangle = 0;
        std::uint16_t m_ausVertex[3] = {0, 0, 0};
        TexCoord m_kTexture;
        NiPoint3 m_kNormal;
        NiColorA m_kColor;
    };

    NiPick();
    ~NiPick();
    NiPick(const NiPick&) = delete;
    NiPick& operator=(const NiPick&) = delete;

    void SetRoot(NiAVObject* root) { m_spRoot = root; }
    // True when the result array holds a record after the cast. Without append the earlier
    // results are dropped first; a cast that hits nothing returns false even when appended
    // records remain. A sorted cast leaves the nearest record at index 0.
    bool CastRay(const NiPoint3& origin, const NiPoint3& direction, bool append = false);
    void DropResults();
    // Takes ownership; the record goes into the first empty slot and becomes the last added.
    void AddRecord(Record* record);

    // Settings, free to change between casts.
    HitMode m_eHitMode = ALL_HITS;
    Order m_eOrder = SORTED;
    Depth m_eDepth = TRIANGLES;
    Space m_eSpace = WORLD_SPACE;
    bool m_bFrontFacesOnly = true;
    // Skips objects whose app-culled flag is set, with their subtrees.
    bool m_bSkipAppCulled = false;
    NiAVObjectPtr m_spRoot;
    // The results; the array may hold empty slots, which every reader skips.
    NiTArray<Record*> m_kResults;
    // The record added last (not owning); null after its record was deleted.
    Record* m_pkLastAdded = nullptr;
    bool m_bWantTexCoords = false;
    bool m_bWantNormal = false;
    // With m_bWantNormal: the vertex normals interpolated instead of the face normal.
    bool m_bSmoothNormal = false;
    bool m_bWantColor = false;

private:
    bool PickObject(NiAVObject* object, const NiPoint3& origin, const NiPoint3& direction);
    bool PickNode(NiNode& node, const NiPoint3& origin, const NiPoint3& direction);
    bool PickSwitchChild(NiSwitchNode& node, const NiPoint3& origin, const NiPoint3& direction);
    bool PickTriangles(NiTriBasedGeom& geometry, const NiPoint3& origin, const NiPoint3& direction);
    bool StopsAtFirstRecord() const;
    void DeleteRecord(Record* record);
    void KeepNearestOnly();
    void SortByDistance();
};
