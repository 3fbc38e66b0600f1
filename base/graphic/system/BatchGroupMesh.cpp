// Welding the shown copies of one geometry into a world-space triangle mesh.
#include "base/graphic/objects/GraphicObject.h"
#include "base/graphic/shaders/SceneGraphVisitors.h"
#include "base/graphic/shaders/ShaderSystem.h"
#include "base/graphic/system/BatchGroup.h"
#include "base/utils/Singleton.h"
#include "engine/main/geometry/NiGeometry.h"
#include "engine/main/geometry/NiTriShapeDynamicData.h"
#include "engine/main/geometry/NiTriStrips.h"
#include "engine/main/geometry/NiTriStripsData.h"
#include "engine/main/scene/NiProperty.h"
#include "engine/main/scene/NiPropertyState.h"

#include <algorithm>
#include <cmath>

namespace
{

// Null pointers count as not shown, so the graphic and geometry of an entry that passes can be
// dereferenced without another test.
bool IsShown(const BatchEntry& entry)
{
    return entry.graphic && entry.geometry &&
           (entry.graphic->objectFlags & (BatchFlags::kHidden | BatchFlags::kNotBatched)) == 0;
}

// The triangles of a list or a strip geometry as a list; degenerate strip triangles are left out.
void AppendTriangles(const NiGeometry& geometry, std::uint16_t base, std::vector<std::uint16_t>& out)
{
    auto* data = NiDynamicCast<NiTriBasedGeomData>(geometry.GetModelData());
    if (!data)
    {
        return;
    }
    for (std::uint16_t t = 0; t < data->GetTriangleCount(); ++t)
    {
        std::uint16_t a = 0;
        std::uint16_t b = 0;
        std::uint16_t c = 0;
        data->GetTriangleIndices(t, a, b, c);
        // Strips repeat a vertex to join their parts, which yields triangles such as 4, 5, 5 that
        // cover no area. Dropping them keeps them from using up room in the list.
        if (a == b || b == c || a == c)
        {
            continue;
        }
        out.push_back(static_cast<std::uint16_t>(base + a));
        out.push_back(static_cast<std::uint16_t>(base + b));
        out.push_back(static_cast<std::uint16_t>(base + c));
    }
}

// Turns a direction by the rotation alone, without scale or translation, and brings it back to
// unit length. A result shorter than 0.000001 becomes zero instead of being divided by a length
// near zero.
NiPoint3 Rotated(const Matrix3x3& rotation, const NiPoint3& vector)
{
    NiPoint3 turned = rotation * vector;
    const float length = turned.Length();
    if (length < 0.000001f)
    {
        return NiPoint3(0.0f, 0.0f, 0.0f);
    }
    return turned * (1.0f / length);
}
} // namespace

// Collects the shown copies, works out how many fit 16-bit numbering, then writes their vertices
// in world space into one shape. True with an empty slot is a settled answer: these copies are
// drawn singly. False means that no mesh could be made from this entry.
bool BatchGroup::BuildMesh(std::size_t slot, std::size_t firstEntry)
{
    if (entries.empty() || firstEntry >= entries.size() || !entries[firstEntry].graphic ||
        entries[firstEntry].graphic->entryKind != BatchFlags::kSceneFileEntry)
    {
        return false;
    }
    if (slot >= weldedMeshes.size())
    {
        weldedMeshes.resize(slot + 1);
    }
    // Cleared ahead of the tests below, so that an early return leaves the slot empty and not
    // holding a mesh of older copies.
    weldedMeshes[slot] = nullptr;

    // The copies, the first being the template; geometry without vertices or triangles is never
    // welded.
    std::vector<std::size_t> collected;
    std::size_t reached = firstEntry;
    for (; reached < entries.size() && collected.size() < instanceLimit; ++reached)
    {
        if (IsShown(entries[reached]))
        {
            collected.push_back(reached);
        }
    }
    if (collected.size() <= kMaximumUnweldedCopies)
    {
        return true;
    }
    const NiGeometry& templateGeometry = *entries[collected.front()].geometry;
    auto* templateData = NiDynamicCast<NiTriBasedGeomData>(templateGeometry.GetModelData());
    // The vertex count is a divisor further down, so zero has to be turned away here.
    if (!templateData || templateData->GetVertexCount() == 0 || templateData->GetTriangleCount() == 0)
    {
        return false;
    }
    const std::uint32_t vertices = templateData->GetVertexCount();
    const std::size_t t = collected.size();
    std::uint32_t indicesPerCopy = 3u * templateData->GetTriangleCount();
    std::uint32_t indexLimit = 65535;
    if (auto* strips = NiDynamicCast<NiTriStripsData>(templateData))
    {
        std::uint32_t length = 0;
        for (std::uint16_t s = 0; s < strips->GetStripCount(); ++s)
        {
            length += strips->GetStripLengths()[s];
        }
        // A strip geometry is charged its strip lengths plus two indices per strip, and the limit
        // shrinks by two indices for each join between copies, or three when the total length is
        // odd. Strips of 10 and 7 cost 17 + 4 = 21 per copy; 20 copies have 19 joins, so the limit
        // is 65535 - 57 = 65478.
        indicesPerCopy = length + 2u * strips->GetStripCount();
        const std::uint32_t joins = static_cast<std::uint32_t>(t) - 1u;
        indexLimit = 65535u - (length % 2u ? 3u * joins : 2u * joins);
    }
    // The smallest of three bounds wins. For 30 collected copies of a list geometry with 400
    // vertices and 500 triangles, vertices allow 65535 / 400 = 163 and indices 65535 / 1500 = 43,
    // so all 30 are welded.
    std::size_t k = std::min<std::size_t>({t, 65535u / vertices, indicesPerCopy ? indexLimit / indicesPerCopy : t});
    // The copies after the last welded one are drawn singly.
    const std::size_t lastWelded = k > 0 ? collected[k - 1] : firstEntry;
    // Counts entries, hidden ones included. If the last welded copy is entry 34 of 50, 50 - 35 =
    // 15 remain.
    remaining = entries.size() - (k > 0 ? lastWelded + 1 : firstEntry);
    // Six to nine copies are welded only when the last of them is also the last entry; with
    // entries left over, at least ten are needed.
    if (remaining > 0 && k < kMinimumInstanceLimit)
    {
        return true;
    }
    if (k == 0)
    {
        return true;
    }

    const std::uint16_t textureSets = templateData->GetTextureSets();
    const std::uint16_t normalBits = templateData->GetNormalSetBits();
    const bool withNormals = templateData->GetNormals() != nullptr;
    const bool withColours = templateData->GetColors() != nullptr;
    const std::uint32_t normalsPerVertex = normalBits ? 3u : 1u;
    const std::size_t total = vertices * k;
    auto* positions = new NiPoint3[total];
    auto* normals = withNormals ? new NiPoint3[total * normalsPerVertex] : nullptr;
    auto* colours = withColours ? new NiColorA[total] : nullptr;
    auto* textures = textureSets ? new TexCoord[total * textureSets] : nullptr;
    std::vector<std::uint16_t> indices;
    indices.reserve(k * 3u * templateData->GetTriangleCount());
    for (std::size_t copy = 0; copy < k; ++copy)
    {
        const NiGeometry& geometry = *entries[collected[copy]].geometry;
        const NiGeometryData& data = *geometry.GetModelData();
        const Transform& world = geometry.GetWorldTransform();
        // Copy 3 of a 120-vertex template starts at vertex 360. Because k is at most 65535 /
        // vertices, this start still fits the 16-bit indices it is added to.
        const std::size_t base = copy * vertices;
        // Copies of another size than the template give no more than they have.
        const std::uint32_t own = std::min<std::uint32_t>(vertices, data.GetVertexCount());
        for (std::uint32_t v = 0; v < vertices; ++v)
        {
            // Vertices that a smaller copy lacks are put at its world position, which keeps the
            // fixed spacing of one template size per copy.
            positions[base + v] =
                v < own && data.GetVertices() ? world.Apply(data.GetVertices()[v]) : world.m_Translate;
        }
        if (normals)
        {
            for (std::uint32_t set = 0; set < normalsPerVertex; ++set)
            {
                const NiPoint3* from = data.GetNormals() && data.GetNormalCount() >= (set + 1u) * own
                                           ? data.GetNormals() + set * data.GetVertexCount()
                                           : nullptr;
                // The sets lie one after another over the whole mesh, not per copy: with 4000
                // vertices in total, set 1 of the copy based at 400 starts at 4400. Texture sets
                // below follow the same layout.
                NiPoint3* to = normals + set * total + base;
                for (std::uint32_t v = 0; v < vertices; ++v)
                {
                    to[v] = from && v < own ? Rotated(world.m_Rotate, from[v]) : NiPoint3(0.0f, 0.0f, 0.0f);
                }
            }
        }
        if (colours)
        {
            for (std::uint32_t v = 0; v < vertices; ++v)
            {
                colours[base + v] =
                    data.GetColors() && v < own ? data.GetColors()[v] : NiColorA(1.0f, 1.0f, 1.0f, 1.0f);
            }
        }
        for (std::uint16_t set = 0; set < textureSets; ++set)
        {
            const TexCoord* from = set < data.GetTextureSets() ? data.TextureSetAt(set) : nullptr;
            TexCoord* to = textures + set * total + base;
            for (std::uint32_t v = 0; v < vertices; ++v)
            {
                to[v] = from && v < own ? from[v] : TexCoord();
            }
        }
        const std::size_t before = indices.size();
        AppendTriangles(geometry, static_cast<std::uint16_t>(base), indices);
        // Indices of a larger copy than the template would point past its vertices.
        for (std::size_t i = before; i < indices.size(); ++i)
        {
            indices[i] = std::min<std::uint16_t>(indices[i], static_cast<std::uint16_t>(base + vertices - 1u));
        }
    }
    // The bounds on k keep copies with the template's triangle count under this cap. It takes
    // effect when other copies bring more triangles, and the surplus is then dropped.
    const auto triangles = static_cast<std::uint16_t>(std::min<std::size_t>(indices.size() / 3u, 65535u));
    auto* list = new std::uint16_t[std::size_t{triangles} * 3u];
    std::copy_n(indices.begin(), std::size_t{triangles} * 3u, list);
    NiPointer<NiTriShapeDynamicData> data =
        new NiTriShapeDynamicData(static_cast<std::uint16_t>(total), positions, normals, colours, textures, textureSets,
                                  normalBits, triangles, list, static_cast<std::uint16_t>(total), triangles);
    NiTriShapePtr mesh = new NiTriShape(data);
    // The mesh has no parent node to inherit from, so the template's effective properties are
    // attached to it directly. They are cloned, which leaves the scene's own property objects
    // unshared.
    if (NiPropertyState* state = templateGeometry.CurrentPropertyState())
    {
        for (std::int32_t type = 0; type < NiProperty::MAX_TYPES; ++type)
        {
            if (NiProperty* property = state->GetProperty(type))
            {
                mesh->AttachProperty(static_cast<NiProperty*>(property->CloneObject()));
            }
        }
    }
    if (SingletonExists<CShaderSystem>())
    {
        SetShaderOnSubtree(mesh, SHADERSYSTEM()->GetShader(static_cast<EShader>(entries[firstEntry].graphic->shader)),
                           false);
    }
    // The properties must be attached before the states are refreshed, since the refresh gathers
    // them into the state used for drawing.
    mesh->UpdateTree(0.0f);
    mesh->RefreshPropertyStates();
    mesh->RefreshEffectStates();
    weldedMeshes[slot] = mesh;
    return true;
}
