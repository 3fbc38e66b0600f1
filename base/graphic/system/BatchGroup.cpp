/*
 * Collects geometries that can be drawn together and welds them into a few larger meshes. AddEntry
 * and RemoveEntries keep the list and mark it dirty; Update, meant to be called repeatedly, looks
 * for changes and rebuilds the meshes once its countdown allows. The first entry fixes how the
 * whole group is treated, including how many instances fit into one mesh.
 */
#include "base/graphic/system/BatchGroup.h"

#include "base/graphic/objects/GraphicObject.h"
#include "engine/main/geometry/NiGeometry.h"
#include "engine/main/geometry/NiTriBasedGeomData.h"
#include "engine/main/geometry/NiTriStrips.h"
#include "engine/main/geometry/NiTriStripsData.h"

#include <algorithm>
#include <cstring>

namespace
{

// The rotation is compared byte by byte, so 0.0 and -0.0 count as different and cost at most an
// extra rebuild. Position and scale are compared as numbers.
bool SameTransform(const Transform& a, const Transform& b)
{
    return std::memcmp(&a.m_Rotate, &b.m_Rotate, sizeof(a.m_Rotate)) == 0 && a.m_Translate.x == b.m_Translate.x &&
           a.m_Translate.y == b.m_Translate.y && a.m_Translate.z == b.m_Translate.z && a.m_fScale == b.m_fScale;
}
} // namespace

bool BatchGroupKey::operator==(const BatchGroupKey& other) const
{
    // The raw bytes are compared, padding included, so two equal keys must also agree in any bytes
    // between their fields.
    return std::memcmp(this, &other, sizeof(*this)) == 0;
}

std::uint16_t BatchGroup::MaxInstancesPerMesh(const NiGeometry* geometry)
{
    const NiGeometryData* data = geometry ? geometry->GetModelData() : nullptr;
    if (!data)
    {
        return 0;
    }
    const std::uint32_t vertices = data->GetVertexCount();
    // Vertices and indices are both limited to 16-bit counts. With 500 vertices and 300 triangles,
    // 65535 / 500 allows 131 copies and 65535 / 900 allows 72, so the answer is 72.
    const std::uint32_t byVertices = vertices ? 65535u / vertices : 0;
    std::uint32_t indices = 0;
    std::uint32_t limit = 65535;
    const auto* strips = NiDynamicCast<NiTriStripsData>(const_cast<NiGeometryData*>(data));
    if (strips && NiDynamicCast<NiTriStrips>(const_cast<NiGeometry*>(geometry)))
    {
        std::uint32_t length = 0;
        for (std::uint16_t s = 0; s < strips->GetStripCount(); ++s)
        {
            length += strips->GetStripLengths()[s];
        }
        // Each strip is charged two extra indices for joining it to the next. One strip of 101
        // indices counts as 103, the limit becomes 65535 - 2 - 1 = 65532, and 636 copies fit.
        indices = length + 2u * strips->GetStripCount();
        limit = 65535u - 2u - (length % 2u);
    }
    else if (const auto* triangles = NiDynamicCast<NiTriBasedGeomData>(const_cast<NiGeometryData*>(data)))
    {
        indices = 3u * triangles->GetTriangleCount();
    }
    if (indices == 0)
    {
        return static_cast<std::uint16_t>(byVertices);
    }
    const std::uint32_t byIndices = limit / indices;
    return static_cast<std::uint16_t>(byVertices == 0 ? byIndices : std::min(byVertices, byIndices));
}

void BatchGroup::AddEntry(std::int32_t objectId, GraphicObject* graphic, NiGeometry* geometry, bool blendedGeometry,
                          bool weldingEnabled)
{
    // Later entries are not checked against these values, so the caller must only add geometries
    // that belong together.
    if (entries.empty())
    {
        blended = blendedGeometry;
        if (!blended)
        {
            instanceLimit = MaxInstancesPerMesh(geometry);
            weldable = weldingEnabled && instanceLimit >= kMinimumInstanceLimit;
        }
    }
    entries.push_back({objectId, graphic, geometry});
    dirty = true;
}

bool BatchGroup::RemoveEntries(std::int32_t objectId, const GraphicObject* graphic)
{
    const std::size_t before = entries.size();
    std::erase_if(entries,
                  [&](const BatchEntry& entry) { return entry.objectId == objectId || entry.graphic == graphic; });
    if (entries.size() == before)
    {
        return false;
    }
    dirty = true;
    return true;
}

void BatchGroup::SortEntriesByObjectId()
{
    // The sort is stable, so several geometries of one object keep the order in which they were
    // added.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const BatchEntry& a, const BatchEntry& b) { return a.objectId < b.objectId; });
}

void BatchGroup::Update(std::uint32_t passFlags, std::uint32_t maxBatchGeometries)
{
    if (!weldable)
    {
        return;
    }
    if (cachedStates.size() != entries.size())
    {
        cachedStates.resize(entries.size());
        dirty = true;
    }
    if (dirty || (passFlags & 1u) != 0)
    {
        shownCount = 0;
        for (std::size_t i = 0; i < entries.size(); ++i)
        {
            GraphicObject* graphic = entries[i].graphic;
            CachedState& cached = cachedStates[i];
            const bool shown = graphic && (graphic->objectFlags & (BatchFlags::kHidden | BatchFlags::kNotBatched)) == 0;
            // An object that appears, or that leaves batching, calls for a rebuild. One that is
            // merely hidden does not, but it no longer counts as shown.
            if (shown != cached.shown && (shown || (graphic && (graphic->objectFlags & BatchFlags::kNotBatched) != 0)))
            {
                dirty = true;
            }
            if (graphic && (graphic->contentFlags & BatchFlags::kContentChanged) != 0)
            {
                dirty = true;
                graphic->contentFlags &= ~BatchFlags::kContentChanged;
            }
            cached.shown = shown;
            if (shown && entries[i].geometry)
            {
                ++shownCount;
                const Transform& current = entries[i].geometry->GetWorldTransform();
                if (!SameTransform(current, cached.transform))
                {
                    dirty = true;
                }
                cached.transform = current;
            }
        }
    }
    if (rebuildCountdown > 0)
    {
        --rebuildCountdown;
    }
    // A change found during the countdown is not lost: dirty stays set until the rebuild. A group
    // without meshes is also built once more than one entry is shown.
    if (rebuildCountdown != 0 || !(dirty || (weldedMeshes.empty() && shownCount > 1)) || instanceLimit == 0)
    {
        return;
    }
    // Rounds up: 150 shown entries at 72 per mesh give (150 + 71) / 72 = 3 meshes. The caller's
    // maximum may cut this down.
    const std::size_t wanted = (shownCount + instanceLimit - 1u) / instanceLimit;
    const std::size_t count = std::min<std::size_t>(wanted, maxBatchGeometries);
    weldedMeshes.assign(count, nullptr);
    remaining = entries.size();
    bool failed = false;
    std::size_t start = 0;
    for (std::size_t slot = 0; slot < count; ++slot)
    {
        if (!BuildMesh(slot, start))
        {
            failed = true;
            break;
        }
        // The next mesh starts where the last one stopped: with 100 entries and 40 remaining, at
        // entry 60.
        start = entries.size() - remaining;
    }
    // After a failed mesh the group stays dirty, so the build is tried again when the countdown
    // has run out.
    dirty = failed;
    while (!weldedMeshes.empty() && !weldedMeshes.back())
    {
        weldedMeshes.pop_back();
    }
    rebuildCountdown = kRebuildFrames;
}

std::size_t BatchGroup::GetMeshBytes() const
{
    std::size_t bytes = 0;
    for (const NiTriShapePtr& mesh : weldedMeshes)
    {
        const auto* data = mesh ? NiDynamicCast<NiTriBasedGeomData>(mesh->GetModelData()) : nullptr;
        if (!data)
        {
            continue;
        }
        // Sums the bytes per vertex: 12 for a position, 12 for a normal or 36 when normal set bits
        // are present, 8 per texture set and 16 for a colour. Position, normal and one texture set
        // make 32, so 1000 vertices and 500 triangles at 6 index bytes each give 35000.
        std::size_t perVertex = data->GetVertices() ? 12 : 0;
        if (data->GetNormals())
        {
            perVertex += data->GetNormalSetBits() ? 36 : 12;
        }
        perVertex += 8u * data->GetTextureSets();
        perVertex += data->GetColors() ? 16 : 0;
        bytes += perVertex * data->GetVertexCount() + 6u * data->GetTriangleCount();
    }
    return bytes;
}
