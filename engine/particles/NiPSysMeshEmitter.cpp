/*
 * Starts particles at random spots on a set of meshes and gives them a position and velocity in
 * the particle system's space. InitialPlacement draws a mesh, sends it to a sampler chosen by
 * skinning and emission type, and passes the resulting Sample to Finish. m_kMeshes and
 * m_kSkinnedData run in parallel, one record for each mesh, and grow only through AddEmitterMesh.
 * Skinned meshes also need a partition, which FindPartition looks up or builds on first use and
 * then keeps. Loading and cloning refill both lists through AddEmitterMesh.
 */
#include "engine/particles/NiPSysMeshEmitter.h"

#include "engine/main/core/CloneContext.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/geometry/NiTriBasedGeom.h"
#include "engine/main/geometry/NiTriBasedGeomData.h"
#include "engine/main/math/UnitRandom.h"
#include "engine/main/particles/NiLines.h"
#include "engine/main/particles/NiParticles.h"
#include "engine/main/skinning/NiSkinData.h"
#include "engine/main/skinning/NiSkinInstance.h"
#include "engine/particles/ParticleLog.h"
#include "engine/particles/ParticleSpace.h"
#include "engine/particles/SkinnedSurface.h"
#include "platform/win32/RandomNumbers.h"

#include <algorithm>

NI_IMPLEMENT_TYPE_RECORD(NiPSysMeshEmitter, NiPSysEmitter)

namespace
{
// trunc(u x count), count - 1 when the draw is exactly 1.
std::uint32_t DrawIndex(std::uint32_t count)
{
    // count must be above 0, because the fallback count - 1 would wrap round otherwise; the
    // callers here test for that first. With a count of 4, a draw of 0.6 gives 2, and a draw of 1
    // gives 4, which is cut to 3.
    const auto index = static_cast<std::uint32_t>(UnitRandom() * static_cast<float>(count));
    return index < count ? index : count - 1;
}

// The triangle from a drawn one whose three corners differ, trying at most six in a row (the
// last one tried is kept); false when a corner lies past the vertices.
bool ChooseTriangle(const NiTriBasedGeomData& data, std::uint16_t corners[3])
{
    const std::uint16_t count = data.GetTriangleCount();
    std::uint16_t triangle = static_cast<std::uint16_t>(DrawIndex(count));
    for (int attempt = 0; attempt < 6; ++attempt)
    {
        data.GetTriangleIndices(triangle, corners[0], corners[1], corners[2]);
        // A repeated corner makes a triangle without area. If six in a row are like that, the last
        // is used anyway and its points fall on a line or a single vertex.
        if (corners[0] != corners[1] && corners[1] != corners[2] && corners[0] != corners[2])
        {
            break;
        }
        if (attempt < 5)
        {
            // Wraps from the last triangle to the first: of 10 triangles, 9 is followed by 0.
            triangle = static_cast<std::uint16_t>((triangle + 1) % count);
        }
    }
    const std::uint16_t vertices = data.GetVertexCount();
    // The samplers index the vertex and normal arrays with these corners without a further check,
    // so a bad index has to be stopped here.
    return corners[0] < vertices && corners[1] < vertices && corners[2] < vertices;
}

// The edge r of a triangle: 0 (first, second), 1 (second, third), 2 (first, third).
void PickEdge(const std::uint16_t corners[3], std::uint16_t& a, std::uint16_t& b)
{
    switch (win32::rand() % 3)
    {
    case 0:
        a = corners[0];
        b = corners[1];
        break;
    case 1:
        a = corners[1];
        b = corners[2];
        break;
    default:
        a = corners[0];
        b = corners[2];
        break;
    }
}

// Takes its argument by value because Point3Unitize works in place; this allows it to be used on
// the result of an expression.
NiPoint3 UnitOf(NiPoint3 vector)
{
    Point3Unitize(vector);
    return vector;
}

constexpr float OneThird = 0.33333334f;
} // namespace

NiObject* NiPSysMeshEmitter::CreateObject()
{
    return new NiPSysMeshEmitter;
}

NiPSysMeshEmitter::NiPSysMeshEmitter(const char* name, std::uint32_t order, NiGeometry* mesh,
                                     InitVelocityType velocityType, EmissionType emissionType,
                                     const NiPoint3& emissionAxis, float speed, float speedVar, float declination,
                                     float declinationVar, float planarAngle, float planarAngleVar,
                                     const NiColorA& initialColor, float initialRadius, float lifeSpan,
                                     float lifeSpanVar)
    : NiPSysEmitter(name, order, speed, speedVar, declination, declinationVar, planarAngle, planarAngleVar,
                    initialColor, initialRadius, lifeSpan, lifeSpanVar),
      m_eInitVelocityType(velocityType), m_eEmissionType(emissionType), m_kEmissionAxis(emissionAxis)
{
    // A null mesh is accepted and leaves the emitter without meshes, in which case
    // InitialPlacement does nothing.
    AddEmitterMesh(mesh);
}

NiPSysMeshEmitter::~NiPSysMeshEmitter() = default;

// Adds to both lists together so that one index fits both; a null mesh adds to neither.
void NiPSysMeshEmitter::AddEmitterMesh(NiGeometry* mesh)
{
    if (!mesh)
    {
        return;
    }
    m_kMeshes.emplace_back(mesh);
    NiPointer<NiSkinnedEmitterData> record = new NiSkinnedEmitterData;
    // A partition the skin already has is taken over now. Otherwise the record stays empty and
    // FindPartition deals with it when the mesh is first drawn.
    if (const NiSkinInstance* skin = mesh->GetSkinInstance())
    {
        record->m_spSkinPartition = skin->GetSkinPartition();
    }
    m_kSkinnedData.push_back(record);
    if (NiGeometryData* data = mesh->GetModelData())
    {
        // Combined with the flags already set, so none that other code asked for are dropped.
        data->SetKeepFlags(static_cast<std::uint8_t>(data->GetKeepFlags() | 0x33));
    }
}

NiGeometry* NiPSysMeshEmitter::GetEmitterMesh(std::uint32_t index) const
{
    return index < m_kMeshes.size() ? m_kMeshes[index].Get() : nullptr;
}

// Reports only what has been found so far and builds nothing, so a skinned mesh that has not been
// drawn yet may still give null.
NiSkinPartition* NiPSysMeshEmitter::GetSkinPartition(std::uint32_t index) const
{
    return index < m_kSkinnedData.size() && m_kSkinnedData[index] ? m_kSkinnedData[index]->m_spSkinPartition.Get()
                                                                  : nullptr;
}

// Fills the record for a skinned mesh at most once. The caller must pass a valid index and a skin
// that is not null. Geometry that is not triangle based is left without a new partition and
// without a log entry.
void NiPSysMeshEmitter::FindPartition(std::uint32_t index, NiGeometry* mesh, NiSkinInstance* skin)
{
    NiSkinnedEmitterData* record = m_kSkinnedData[index];
    // m_bBuildFailed stops a failed build from being repeated, and logged again, for each new
    // particle.
    if (record->m_spSkinPartition || record->m_bBuildFailed || !NiDynamicCast<NiTriBasedGeom>(mesh))
    {
        return;
    }
    // The skin may have gained a partition since AddEmitterMesh looked, and using it saves
    // building another.
    if (NiSkinPartition* own = skin->GetSkinPartition())
    {
        record->m_spSkinPartition = own;
        return;
    }
    const auto* triangles = NiDynamicCast<NiTriBasedGeomData>(mesh->GetModelData());
    const NiSkinData* skinData = skin->GetSkinData();
    NiPointer<NiSkinPartition> built = new NiSkinPartition;
    if (triangles && skinData)
    {
        // Kept between 4 and 255 so that it fits the 8-bit argument: 2 bones become 4, 60 stay 60
        // and 300 become 255.
        const std::uint32_t bones = std::min<std::uint32_t>(255, std::max<std::uint32_t>(skinData->GetBoneCount(), 4));
        if (built->MakePartitions(*triangles, *skinData, static_cast<std::uint8_t>(bones), 4, false))
        {
            record->m_spSkinPartition = built;
            return;
        }
    }
    // Reached when the build fails and also when the triangle data or the skin data is missing.
    record->m_bBuildFailed = true;
    LogParticleProblem("a mesh emitter's skinned mesh has no skin partition and none could be built; it places "
                       "nothing");
}

// Chooses where one particle starts. On an early return or a failed sample, position and info keep
// the values the caller put there.
void NiPSysMeshEmitter::InitialPlacement(NiPoint3& position, NiPSysParticleInfo& info)
{
    if (m_kMeshes.empty())
    {
        return;
    }
    // Meshes are equally likely whatever their size, so a small mesh emits as many particles on
    // average as a large one.
    const std::uint32_t index = DrawIndex(static_cast<std::uint32_t>(m_kMeshes.size()));
    NiGeometry* mesh = m_kMeshes[index];
    if (!mesh || !mesh->GetModelData())
    {
        return;
    }
    NiSkinInstance* skin = mesh->GetSkinInstance();
    if (skin)
    {
        // Must run before the partition is read from the record below, since this call may be what
        // puts it there.
        FindPartition(index, mesh, skin);
    }
    const NiSkinPartition* partition = skin ? m_kSkinnedData[index]->m_spSkinPartition.Get() : nullptr;
    // Emission types that are neither face nor edge, unknown values from a stream included, end up
    // at the vertex samplers.
    const bool face = m_eEmissionType == NI_EMIT_FROM_FACE_CENTER || m_eEmissionType == NI_EMIT_FROM_FACE_SURFACE;
    const bool edge = m_eEmissionType == NI_EMIT_FROM_EDGE_CENTER || m_eEmissionType == NI_EMIT_FROM_EDGE_SURFACE;
    const bool surface = m_eEmissionType == NI_EMIT_FROM_FACE_SURFACE || m_eEmissionType == NI_EMIT_FROM_EDGE_SURFACE;
    Sample sample;
    bool placed = false;
    if (skin)
    {
        // Skinned meshes go through their partition, and the samplers used here return false when
        // it is null.
        placed = (face || edge) ? SampleSkinned(mesh, partition, face, surface, sample)
                                : SampleSkinnedVertex(mesh, partition, sample);
    }
    else if (face)
    {
        placed = SampleFace(mesh, surface, sample);
    }
    else if (edge)
    {
        placed = SampleEdge(mesh, surface, sample);
    }
    else
    {
        placed = SampleVertex(mesh, sample);
    }
    if (!placed)
    {
        // Logged once through m_bReportedBadMesh, as the same mesh would fail again for later
        // particles.
        LogParticleProblemOnce(m_bReportedBadMesh, "a mesh emitter's mesh offers nothing to place particles on (no "
                                                   "vertices, unsuitable geometry or a damaged skin partition)");
        return;
    }
    Finish(mesh, sample, position, info);
}

// Picks one vertex of an unskinned mesh. The draw is taken before the count is tested, so an empty
// mesh still uses up a random number.
bool NiPSysMeshEmitter::SampleVertex(NiGeometry* mesh, Sample& sample)
{
    const NiGeometryData* data = mesh->GetModelData();
    const float draw = UnitRandom();
    const std::uint16_t count = data->GetVertexCount();
    if (count == 0 || !data->GetVertices())
    {
        return false;
    }
    // Vertex count - 1 scales the draw: the last vertex comes only from a draw of exactly 1.
    const auto vertex = static_cast<std::uint32_t>(static_cast<float>(count - 1) * draw);
    // With 5 vertices and a draw of 0.6 the index is 4 x 0.6 = 2.4, cut to 2.
    sample.m_kPosition = data->GetVertices()[vertex];
    // Normals are optional; without them Finish keeps the direction the velocity already has.
    if (data->GetNormals())
    {
        sample.m_kNormal = data->GetNormals()[vertex];
        sample.m_bHasNormal = true;
    }
    return true;
}

// Samples the centre of a triangle or, with surface set, a random point on it. The normal is the
// average of the three corner normals in both cases.
bool NiPSysMeshEmitter::SampleFace(NiGeometry* mesh, bool surface, Sample& sample)
{
    // Lines have no faces, so a face emission type falls back to their segments.
    if (NiDynamicCast<NiLines>(mesh))
    {
        return SampleEdge(mesh, surface, sample);
    }
    const auto* data = NiDynamicCast<NiTriBasedGeomData>(mesh->GetModelData());
    // Both the mesh and its data must be triangle based, and the triangle count must not be 0
    // because ChooseTriangle draws from it.
    if (!NiDynamicCast<NiTriBasedGeom>(mesh) || !data || data->GetTriangleCount() == 0 || !data->GetVertices())
    {
        return false;
    }
    std::uint16_t corners[3] = {0, 0, 0};
    if (!ChooseTriangle(*data, corners))
    {
        return false;
    }
    const NiPoint3* positions = data->GetVertices();
    const NiPoint3& a = positions[corners[0]];
    const NiPoint3& b = positions[corners[1]];
    const NiPoint3& c = positions[corners[2]];
    sample.m_kPosition = (a + b + c) * OneThird;
    if (const NiPoint3* normals = data->GetNormals())
    {
        sample.m_kNormal = UnitOf((normals[corners[0]] + normals[corners[1]] + normals[corners[2]]) * OneThird);
        sample.m_bHasNormal = true;
    }
    if (surface)
    {
        // along and across together stay at or below 1, which keeps the point inside the triangle.
        // Draws of 0.6 and 0.5 give along 0.6 and across 0.5 x 0.4 = 0.2, leaving a weight of 0.2
        // for corner a.
        const float along = UnitRandom();
        const float across = UnitRandom() * (1.0f - along);
        sample.m_kPosition = a + along * (b - a) + across * (c - a);
    }
    return true;
}

// Samples the middle of an edge or, with surface set, a random point along it. The edge is one
// side of a drawn triangle, or two neighbouring vertices of a line mesh.
bool NiPSysMeshEmitter::SampleEdge(NiGeometry* mesh, bool surface, Sample& sample)
{
    const NiGeometryData* data = mesh->GetModelData();
    std::uint16_t first = 0;
    std::uint16_t second = 0;
    if (NiDynamicCast<NiTriBasedGeom>(mesh))
    {
        const auto* triangles = NiDynamicCast<NiTriBasedGeomData>(data);
        std::uint16_t corners[3] = {0, 0, 0};
        if (!triangles || triangles->GetTriangleCount() == 0 || !ChooseTriangle(*triangles, corners))
        {
            return false;
        }
        PickEdge(corners, first, second);
    }
    else if (NiDynamicCast<NiLines>(mesh))
    {
        const float draw = UnitRandom();
        const std::uint16_t count = data->GetVertexCount();
        // At least two vertices are needed for a segment, and this also keeps count - 2 from going
        // below 0.
        if (count < 2)
        {
            return false;
        }
        // A draw of exactly 1 would name the last vertex, which starts no segment.
        const auto vertex = std::min(static_cast<std::uint32_t>(static_cast<float>(count - 1) * draw),
                                     static_cast<std::uint32_t>(count - 2));
        // With 5 vertices the start lies between 0 and 3: a draw of 0.5 gives 2, and so the
        // segment from 2 to 3.
        first = static_cast<std::uint16_t>(vertex);
        second = static_cast<std::uint16_t>(vertex + 1);
    }
    else
    {
        return false;
    }
    // Tested here for both kinds of mesh, since neither branch above has looked at the vertex
    // array itself.
    if (!data->GetVertices())
    {
        return false;
    }
    const NiPoint3& a = data->GetVertices()[first];
    const NiPoint3& b = data->GetVertices()[second];
    sample.m_kPosition = (a + b) * 0.5f;
    if (const NiPoint3* normals = data->GetNormals())
    {
        sample.m_kNormal = UnitOf((normals[first] + normals[second]) * 0.5f);
        sample.m_bHasNormal = true;
    }
    if (surface)
    {
        sample.m_kPosition = a + UnitRandom() * (b - a);
    }
    return true;
}

// Draws a partition first and a vertex within it second, so vertices in small partitions are
// chosen more often than those in large ones.
bool NiPSysMeshEmitter::SampleSkinnedVertex(NiGeometry* mesh, const NiSkinPartition* partition, Sample& sample)
{
    if (!NiDynamicCast<NiTriBasedGeom>(mesh) || !partition || partition->GetPartitionCount() == 0)
    {
        return false;
    }
    const NiSkinPartition::Partition& piece = partition->GetPartitions()[DrawIndex(partition->GetPartitionCount())];
    const float draw = UnitRandom();
    if (piece.m_usVertexCount == 0)
    {
        return false;
    }
    // This index counts within the partition, not within the whole mesh, and must be passed on
    // together with piece.
    const auto vertex = static_cast<std::uint16_t>(draw * static_cast<float>(piece.m_usVertexCount - 1));
    if (!SkinnedVertex(*mesh, *mesh->GetSkinInstance(), piece, vertex, sample.m_kPosition, sample.m_kNormal))
    {
        return false;
    }
    // Depends on whether the mesh has normals at all, not on what SkinnedVertex wrote to the
    // sample.
    sample.m_bHasNormal = mesh->GetModelData()->GetNormals() != nullptr;
    return true;
}

// Does the work of SampleFace and SampleEdge for skinned meshes, with corner positions and normals
// supplied by SkinnedVertex.
bool NiPSysMeshEmitter::SampleSkinned(NiGeometry* mesh, const NiSkinPartition* partition, bool face, bool surface,
                                      Sample& sample)
{
    if (!partition || partition->GetPartitionCount() == 0)
    {
        return false;
    }
    const NiSkinPartition::Partition& piece = partition->GetPartitions()[DrawIndex(partition->GetPartitionCount())];
    if (piece.m_usTriangleCount == 0)
    {
        // A piece without triangles can still offer vertices. The call draws a partition afresh,
        // so the vertex may come from another piece.
        return SampleSkinnedVertex(mesh, partition, sample);
    }
    std::uint16_t corners[3] = {0, 0, 0};
    if (!PieceTriangle(piece, static_cast<std::uint16_t>(DrawIndex(piece.m_usTriangleCount)), corners))
    {
        return false;
    }
    std::uint16_t first = corners[0];
    std::uint16_t second = corners[1];
    if (!face)
    {
        PickEdge(corners, first, second);
    }
    const NiSkinInstance& skin = *mesh->GetSkinInstance();
    // For a face, first and second are still corners 0 and 1, so all three corners are listed. For
    // an edge only the first two entries are used and the third is ignored.
    const std::uint16_t used[3] = {first, second, corners[2]};
    NiPoint3 positions[3];
    NiPoint3 normals[3];
    const int count = face ? 3 : 2;
    for (int i = 0; i < count; ++i)
    {
        if (!SkinnedVertex(*mesh, skin, piece, used[i], positions[i], normals[i]))
        {
            // One corner that cannot be computed spoils the whole sample, because the averages
            // below need them all.
            return false;
        }
    }
    sample.m_bHasNormal = mesh->GetModelData()->GetNormals() != nullptr;
    if (face)
    {
        sample.m_kPosition = (positions[0] + positions[1] + positions[2]) * OneThird;
        sample.m_kNormal = UnitOf((normals[0] + normals[1] + normals[2]) * OneThird);
        if (surface)
        {
            const float along = UnitRandom();
            // Same limit as in SampleFace: across shrinks as along grows, so the point cannot
            // leave the triangle.
            const float across = UnitRandom() * (1.0f - along);
            sample.m_kPosition =
                positions[0] + along * (positions[1] - positions[0]) + across * (positions[2] - positions[0]);
        }
    }
    else
    {
        sample.m_kPosition = (positions[0] + positions[1]) * 0.5f;
        sample.m_kNormal = UnitOf((normals[0] + normals[1]) * 0.5f);
        if (surface)
        {
            sample.m_kPosition = positions[0] + UnitRandom() * (positions[1] - positions[0]);
        }
    }
    return true;
}

// Turns a sample in mesh space into the particle's start in the system's space, then sets the
// velocity by type. An unknown velocity type still gets its position but keeps the velocity it
// came with.
void NiPSysMeshEmitter::Finish(NiGeometry* mesh, const Sample& sample, NiPoint3& position, NiPSysParticleInfo& info)
{
    NiPoint3& velocity = info.m_kVelocity;
    if (m_eInitVelocityType == NI_VELOCITY_USE_NORMALS && sample.m_bHasNormal)
    {
        // Keeps the speed and replaces the direction, while still in mesh space: a velocity of (0,
        // 3, 4) has length 5 and becomes (5, 0, 0) for the normal (1, 0, 0). The rotation in the
        // switch below then brings it into the system's space.
        velocity = velocity.Length() * sample.m_kNormal;
    }
    const Transform toSystem = ObjectToSystemTransform(m_pkTarget, mesh);
    position = toSystem.Apply(sample.m_kPosition);
    switch (m_eInitVelocityType)
    {
    case NI_VELOCITY_USE_NORMALS:
        // Without a normal, the incoming velocity is rotated here just as it is.
        velocity = toSystem.m_Rotate * velocity;
        break;
    case NI_VELOCITY_USE_RANDOM:
    {
        NiPoint3 direction;
        direction.x = SymmetricRandom();
        direction.y = SymmetricRandom();
        direction.z = SymmetricRandom();
        Point3Unitize(direction);
        // The speed is drawn anew and the incoming velocity is dropped: speed 10 with a variation
        // of 4 gives 8 to 12. The random direction needs no rotation by the mesh.
        velocity = ((UnitRandom() - 0.5f) * m_fSpeedVar + m_fSpeed) * direction;
        break;
    }
    case NI_VELOCITY_USE_DIRECTION:
    {
        const float speed = (UnitRandom() - 0.5f) * m_fSpeedVar + m_fSpeed;
        // The axis is given in mesh space, so it turns with the mesh; it is brought to unit length
        // so that only the speed decides how fast the particle starts.
        velocity = speed * UnitOf(toSystem.m_Rotate * m_kEmissionAxis);
        break;
    }
    default:
        break;
    }
}

void NiPSysMeshEmitter::CopyMembers(NiPSysMeshEmitter* clone, CloneContext& context)
{
    NiPSysEmitter::CopyMembers(clone, context);
    clone->m_eInitVelocityType = m_eInitVelocityType;
    clone->m_eEmissionType = m_eEmissionType;
    clone->m_kEmissionAxis = m_kEmissionAxis;
    // Only makes room; the meshes themselves are added by FinishClone, once their own clones can
    // be looked up.
    clone->m_kMeshes.reserve(m_kMeshes.size());
}

NiObject* NiPSysMeshEmitter::CloneInstance(CloneContext& context)
{
    auto* clone = new NiPSysMeshEmitter;
    CopyMembers(clone, context);
    return clone;
}

// Called on the original, which looks up its clone in the map and fills the clone's lists; with no
// entry there is nothing to fill.
void NiPSysMeshEmitter::FinishClone(CloneContext& context)
{
    NiPSysEmitter::FinishClone(context);
    auto found = context.m_kCloneMap.find(this);
    if (found == context.m_kCloneMap.end())
    {
        return;
    }
    auto* clone = static_cast<NiPSysMeshEmitter*>(found->second);
    // A clone may be finished more than once (by its system and by its scene): it is refilled.
    clone->m_kMeshes.clear();
    clone->m_kSkinnedData.clear();
    for (const NiPointer<NiGeometry>& mesh : m_kMeshes)
    {
        // Goes through AddEmitterMesh so that the clone gets fresh skinning records, with no
        // earlier build failure carried over.
        clone->AddEmitterMesh(ClonedOrSame(context, mesh.Get()));
    }
}

void NiPSysMeshEmitter::ReadFromStream(NiStream& stream)
{
    NiPSysEmitter::ReadFromStream(stream);
    // Stands where WriteToStream puts the mesh count and links; the meshes themselves are set in
    // ResolveLinks.
    stream.ReadLinkList();
    stream.Read(m_eInitVelocityType);
    stream.Read(m_eEmissionType);
    m_kEmissionAxis.ReadFromStream(stream);
}

void NiPSysMeshEmitter::ResolveLinks(NiStream& stream)
{
    NiPSysEmitter::ResolveLinks(stream);
    // The base must have taken its own links first, or this count would be read out of turn.
    const std::uint32_t count = stream.NextLinkCount();
    m_kMeshes.clear();
    m_kSkinnedData.clear();
    // Also stops once the stream is marked corrupt, so a damaged count cannot keep the loop
    // running.
    for (std::uint32_t i = 0; i < count && !stream.IsCorrupt(); ++i)
    {
        NiObject* linked = stream.NextLinkedObject();
        auto* mesh = NiDynamicCast<NiGeometry>(linked);
        // Particles offer no surface, and a system among the meshes could hold its own emitter.
        if (linked && (!mesh || NiDynamicCast<NiParticles>(linked)))
        {
            LogParticleProblem("a mesh emitter names an object that is not a mesh; it is left out");
            continue;
        }
        // A null link arrives here as a null mesh and is skipped without a log entry, so the list
        // can end up shorter than count.
        AddEmitterMesh(mesh);
    }
}

void NiPSysMeshEmitter::WriteToStream(NiStream& stream)
{
    NiPSysEmitter::WriteToStream(stream);
    // The count has to precede the links. Skinning records are not written; AddEmitterMesh creates
    // them again on loading.
    stream.Write(static_cast<std::uint32_t>(m_kMeshes.size()));
    for (const NiPointer<NiGeometry>& mesh : m_kMeshes)
    {
        stream.WriteLink(mesh);
    }
    stream.Write(m_eInitVelocityType);
    stream.Write(m_eEmissionType);
    m_kEmissionAxis.WriteToStream(stream);
}

// Meshes are compared pair by pair in list order, so the same meshes in another order count as
// different. Skinning records are left out because they are derived from the meshes.
bool NiPSysMeshEmitter::IsEqualTo(const NiObject* other) const
{
    if (!NiPSysEmitter::IsEqualTo(other))
    {
        return false;
    }
    const auto* emitter = static_cast<const NiPSysMeshEmitter*>(other);
    if (m_kMeshes.size() != emitter->m_kMeshes.size())
    {
        return false;
    }
    for (std::size_t i = 0; i < m_kMeshes.size(); ++i)
    {
        const NiGeometry* mine = m_kMeshes[i];
        const NiGeometry* theirs = emitter->m_kMeshes[i];
        if ((mine == nullptr) != (theirs == nullptr) || (mine && !mine->IsEqualTo(theirs)))
        {
            return false;
        }
    }
    return m_eInitVelocityType == emitter->m_eInitVelocityType && m_eEmissionType == emitter->m_eEmissionType &&
           m_kEmissionAxis == emitter->m_kEmissionAxis;
}

void NiPSysMeshEmitter::AddViewerStrings(NiViewerStringsArray& strings) const
{
    static const char* const VelocityNames[] = {"NI_VELOCITY_USE_NORMALS", "NI_VELOCITY_USE_RANDOM",
                                                "NI_VELOCITY_USE_DIRECTION"};
    // Indexed by the stored emission type, so the order of the names must follow the enum values.
    static const char* const EmissionNames[] = {"NI_EMIT_FROM_VERTICES", "NI_EMIT_FROM_FACE_CENTER",
                                                "NI_EMIT_FROM_EDGE_CENTER", "NI_EMIT_FROM_FACE_SURFACE",
                                                "NI_EMIT_FROM_EDGE_SURFACE"};
    NiPSysEmitter::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiPSysMeshEmitter"));
    for (const NiPointer<NiGeometry>& mesh : m_kMeshes)
    {
        strings.push_back(MakeStringViewerString("Emitter Object", ViewerObjectName(mesh)));
    }
    // Values come unchecked from the stream, so the range is tested before a name is looked up.
    strings.push_back(FormatViewerText("m_eInitVelocityType = %s",
                                       m_eInitVelocityType < 3 ? VelocityNames[m_eInitVelocityType] : "UNKNOWN!!!"));
    strings.push_back(
        FormatViewerText("m_eEmissionType = %s", m_eEmissionType < 5 ? EmissionNames[m_eEmissionType] : "UNKNOWN!!!"));
    strings.push_back(MakeFloatViewerString("m_kEmissionAxis.x", m_kEmissionAxis.x));
    strings.push_back(MakeFloatViewerString("m_kEmissionAxis.y", m_kEmissionAxis.y));
    strings.push_back(MakeFloatViewerString("m_kEmissionAxis.z", m_kEmissionAxis.z));
}
