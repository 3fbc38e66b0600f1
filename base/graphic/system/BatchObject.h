#pragma once
// The batch of one graphic-data entry: every graphic of that entry that the graphic system gives
// it, their geometries filed into materials (geometries that may share a draw state or a welded
// mesh) and, inside a material, into groups of equal render key.
#include "base/graphic/objects/GraphicObject.h"
#include "base/graphic/system/BatchGroup.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class NiCamera;
class NiGeometry;
class NiRenderer;

struct BatchInstance
{
    std::int32_t objectId = 0;
    GraphicObject* graphic = nullptr;
    // What the graphic was filed with.
    std::int32_t lodLevel = -1;
    BatchGroupKey key;
    std::map<std::int32_t, std::vector<NiGeometry*>> geometriesByLevel;
    // The geometries of the level at or below `lodLevel` that has some (the highest such).
    const std::vector<NiGeometry*>* CurrentGeometries() const;
};

class BatchObject
{
public:
    // A graphic that may go into a batch: a scene-file graphic without particle systems and
    // without billboard nodes.
    static bool IsBatchable(const GraphicObject* graphic);

    // The first graphic sets the entry number and shader; later ones must carry the same entry
    // number and not be here already. False for a graphic with no geometry.
    bool AddGraphic(GraphicObject* graphic);
    // Takes the graphic's instance out of its groups and out of the batch; false when it is not here.
    bool RemoveGraphic(const GraphicObject* graphic);
    void FileInstance(BatchInstance& instance);
    void UnfileInstance(BatchInstance& instance);
    // Per frame before drawing: instances whose graphic changed are filed again and every group
    // brought up to date (welding when due). Force files every instance again.
    void Update(bool force);

    // The draw operations answer the number of draw calls.
    std::uint32_t DrawOpaqueGroups(NiRenderer* renderer, NiCamera* camera);
    std::uint32_t DrawBlendedGroups(NiRenderer* renderer, NiCamera* camera);
    // The particle systems of the instances drawn in this pass, for batches with `drawSeparately`.
    void DrawSeparately(NiCamera* camera);
    // The batch shader on every welded mesh after the shaders were loaded again; false when the
    // shader system has no such shader or a release failed.
    bool ApplyShader();
    std::size_t GetMeshBytes() const;
    // Appends the "Batch-Obj '" line of the diagnostic report.
    void GetStatistics(std::wstring& text) const;

    std::size_t GetMaterialCount() const { return materials.size(); }
    // The groups of all materials, material by material.
    std::vector<BatchGroup*> Groups() const;

    std::int32_t graphicDataNumber = -1;
    std::int32_t shader = 0;
    bool drawSeparately = false;
    std::vector<std::unique_ptr<BatchInstance>> instances;
    std::unordered_map<const NiGeometry*, std::uint32_t> geometryMaterial;
    std::map<std::uint32_t, std::vector<std::unique_ptr<BatchGroup>>> materials;

private:
    std::uint32_t FindMaterial(NiGeometry* geometry, bool blended) const;
    void DrawEntriesSingly(NiRenderer& renderer, NiCamera* camera, const std::vector<BatchEntry>& entries,
                           std::uint32_t& calls);

    // Material numbers only grow: a number freed by a dropped material is not handed out again.
    std::uint32_t m_nextMaterial = 0;
};
