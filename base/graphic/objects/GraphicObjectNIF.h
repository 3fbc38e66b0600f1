#pragma once
// The graphic object of a scene-file entry (NIF, MOD). Each game object gets its own copy of the
// shared scene (a clone sharing geometry data, or with objectFlags 0x8 a full copy through a
// memory stream whose textures are shared back), its shader from the textures beside the scene,
// its LOD distances spread over the scene's LOD nodes, and the per-frame work only scenes need:
// choosing LOD levels itself (the nodes' own selection is off), morph animation on demand, tilt
// by position, texture rows, deforming segment meshes to slopes or along a spline path, the
// transform and the tree update.
#include "base/graphic/objects/GraphicObject.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class NiCamera;
class NiRangeLODData;
class NiTexturingProperty;

class GraphicObjectNIF : public GraphicObject
{
public:
    GraphicObjectNIF(const std::wstring& folder, const std::wstring& name);
    ~GraphicObjectNIF() override;

    // Also lets go of the morph trees.
    void Unload() override;
    void Update(float time, NiCamera* camera, bool onlyWhenLodChanges) override;
    // Swaps in a private copy of the scene with its morph controllers; false for stream-copied
    // objects, while morphing already, or when the scene has no morph controllers.
    bool StartMorphAnimation() override;
    // Back to the morph-free root; false when no morph runs or the object is stream-copied.
    bool StopMorphAnimation() override;
    bool LoadFromEntry(GraphicDataEntry* entry, const std::wstring& normalMapName) override;
    // Keeps the scene with morph controllers aside and shows a morph-free clone.
    bool AfterLoad(GraphicDataEntry* entry) override;
    std::int32_t DetermineShader(const std::wstring& name, const std::wstring& folder,
                                 const std::wstring& normalMapName, NiAVObject* node) override;
    std::uint32_t GetMemoryUsage() const override;

    // Segment meshes whose vertices lie at their two ends (x < 0 back, x > 0 front): the ends
    // move out to the half extent, stand at the given heights above the object and lean by the
    // slope angles; u coordinates stretch with them. Nothing when the geometry does not match
    // the shared scene's or the scale is (nearly) zero.
    void DeformToSlopes(float backHeight, float frontHeight);
    // Bends the shared geometry along the object's spline path (found by objectId), u as the
    // path parameter. Nothing without a path, matching geometry or a usable scale.
    void DeformAlongSpline();

    // Spreads the object's LOD distances over the levels of the data (see the .cpp).
    static void AssignLodRanges(NiRangeLODData* data, GraphicObject& object);
    // A clone of copy type 1 without geometry morph controllers (particle systems keep theirs).
    static NiNodePtr CloneWithoutMorphers(NiNode* node);
    static void RemoveMorphers(NiAVObject* node);
    // Some geometry below, not a particle system, has a geometry morph controller.
    static bool HasMorphers(NiAVObject* node);
    // The texturing properties of the tree, depth first; a node with its own texturing property
    // ends the descent there.
    static void CollectTexturingProperties(NiAVObject* node, std::vector<NiTexturingProperty*>& out);
    // Every LOD node of the tree, depth first; true when any was found.
    static bool CollectLodNodes(NiAVObject* node, std::vector<NiLODNode*>& out);
    // The first texturing property of the tree, depth first; null when none.
    static NiTexturingProperty* FindTexturingProperty(NiAVObject* node);
    // Sets the consistency bits of every geometry of the object's list to the value.
    static void SetGeometryConsistency(GraphicObject& object, std::uint16_t consistency);

    // Consistency values of the geometry data's top four flag bits.
    static constexpr std::uint16_t kConsistencyStatic = 0x4000;
    static constexpr std::uint16_t kConsistencyVolatile = 0x8000;
    // Below this |scale| the deformations would divide by (nearly) zero and stay off.
    static constexpr float kMinimumDeformScale = 1e-6f;

    // ---- Fields ----
    // The morph-free root while a morph animation runs.
    NiNodePtr savedRoot;
    // The loaded scene with its morph controllers, kept when it has any.
    NiNodePtr morphSource;
    // Pixel height of the root's first texture (texture rows).
    float textureHeight = 0.0f;
    // Ends of a segment mesh; their heights (z) are used. They are the base's frontTranslation
    // and backTranslation, which SetFrontTranslation and SetBackTranslation write.
    NiPoint3& frontPosition = frontTranslation;
    NiPoint3& backPosition = backTranslation;
    // Radians: front yaw, back yaw, front pitch, back pitch of the two end faces.
    std::array<float, 4> slopeAngles{};

private:
    // Levels by camera, or by the global LOD value when one is set; true when the level changed.
    bool SelectLodLevels(const NiCamera& camera);
    // The tilt of objects tilted by their position; replaces the x and y angles given.
    void ApplyTilt(NiPoint3& tiltAngles);
    // Shifts the first set's v coordinates to the texture row of the state level.
    void ApplyTextureRows();
    // The shared geometry when it matches the current one in count; empty otherwise.
    bool MatchSharedGeometry(std::vector<NiGeometry*>& shared) const;
    // Bounds of deformed geometry: the data keep their centre and get the radius of the half
    // extents; the world bound stands on the object's position.
    void SetDeformedBounds(NiGeometry* geometry) const;
    void PropagateDeformedBounds();
    // Collects the geometry of a new root and records its alpha states again.
    void RefreshGeometryList();
    // Deformed clones get data of their own: the clone shares the scene's data, which must stay
    // undeformed as the source of every deformation.
    void OwnGeometryData();
    void MakeVisibleGeometryMutable();
};

using GraphicObjectNIFPtr = NiPointer<GraphicObjectNIF>;
