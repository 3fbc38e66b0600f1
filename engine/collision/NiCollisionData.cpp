/*
 * Keeps an object's collision settings, its bounding volume in model and world space, and the
 * vertex copies and box tree used for finer tests. Moving the object refits the world volume at
 * once but only marks the vertex copies stale, so UpdateWorldVertices has to run before they are
 * read. The vertex array is allocated once and keeps its size, because the tree's leaves hold
 * pointers into it. Loading stores the modes and volume first; geometry is flagged in
 * ResolveLinks, and modes from older files are translated in ConvertAfterLoad.
 */
#include "engine/collision/NiCollisionData.h"

#include "engine/collision/NiBoundingVolume.h"
#include "engine/collision/NiOBBRoot.h"
#include "engine/main/core/CloneContext.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/geometry/NiTriStrips.h"
#include "engine/main/scene/NiAVObject.h"

#include <algorithm>

NI_IMPLEMENT_TYPE_RECORD(NiCollisionData, NiCollisionObject)

NiCollisionData::NiCollisionData() = default;

NiCollisionData::NiCollisionData(NiAVObject* sceneObject)
{
    // The base setter is enough here: the mode is still NOTEST, for which
    // FlagGeometryForCollisionMode does nothing.
    NiCollisionObject::SetSceneGraphObject(sceneObject);
}

NiCollisionData::~NiCollisionData() = default;

NiObject* NiCollisionData::CreateObject()
{
    return new NiCollisionData;
}

void NiCollisionData::SetCollisionMode(CollisionMode mode)
{
    m_eCollisionMode = mode;
    FlagGeometryForCollisionMode(m_pkSceneObject, mode);
}

void NiCollisionData::SetModelABV(NiBoundingVolume* volume)
{
    // Resetting a unique_ptr to the pointer it already holds would delete the volume and keep a
    // dangling pointer. Null passes this test so that it can clear both volumes below.
    if (volume && volume == m_pkModelABV.get())
    {
        return;
    }
    m_pkWorldABV.reset();
    m_pkModelABV.reset(volume);
    if (!volume)
    {
        return;
    }
    // UpdateFromModel may cast its argument to its own class unchecked, as the half-space does, so
    // the world volume must be of the model volume's kind.
    m_pkWorldABV.reset(volume->CreateEmpty());
    // Without a scene object the world volume keeps its default state until UpdateWorldData runs
    // with one attached.
    if (m_pkSceneObject)
    {
        m_pkWorldABV->UpdateFromModel(*volume, m_pkSceneObject->GetWorldTransform());
    }
}

void NiCollisionData::FlagGeometryForCollisionMode(NiAVObject* object, CollisionMode mode)
{
    if (mode != USE_OBB && mode != USE_TRI)
    {
        return;
    }
    auto* geometry = NiDynamicCast<NiGeometry>(object);
    if (geometry && geometry->GetModelData())
    {
        NiGeometryData* data = geometry->GetModelData();
        // Flags already set survive: 0x0C becomes 0x3F. Switching to another mode later does not
        // take the bits away again.
        data->SetKeepFlags(static_cast<std::uint8_t>(data->GetKeepFlags() | TriangleKeepFlags));
    }
}

void NiCollisionData::CreateWorldVertices()
{
    auto* geometry = NiDynamicCast<NiTriBasedGeom>(m_pkSceneObject);
    // An existing array is never resized, even if the geometry data has changed, since leaves of
    // the box tree may point into it.
    if (!geometry || !geometry->GetTriData() || !m_kWorldVertices.empty())
    {
        return;
    }
    const std::uint16_t count = geometry->GetTriData()->GetVertexCount();
    if (count == 0)
    {
        return;
    }
    // Stays equal to the array's size, which lets CreateOBB use it as a bound on vertex indices.
    m_usVertexCount = count;
    m_kWorldVertices.assign(count, NiPoint3::ZERO);
    m_bWorldVerticesStale = true;
    m_usTriangleCount = geometry->GetTriData()->GetTriangleCount();
}

void NiCollisionData::UpdateWorldVertices()
{
    auto* geometry = NiDynamicCast<NiGeometry>(m_pkSceneObject);
    if (!geometry || m_kWorldVertices.empty() || !m_bWorldVerticesStale)
    {
        return;
    }
    const NiGeometryData* data = geometry->GetModelData();
    const NiPoint3* model = data ? data->GetVertices() : nullptr;
    if (!model)
    {
        // The stale mark stays set, so a later call tries again once vertices are present.
        return;
    }
    // The data may have been replaced by one with fewer or more vertices since the array was made.
    std::size_t count = data->GetActiveVertexCount();
    // The smallest of the three counts keeps both the read and the write in range. With 40 active
    // vertices, an array of 32 and data for 50, 32 are transformed; array entries past the count
    // keep their previous values.
    count = std::min({count, m_kWorldVertices.size(), static_cast<std::size_t>(data->GetVertexCount())});
    const Transform& world = m_pkSceneObject->GetWorldTransform();
    for (std::size_t i = 0; i < count; ++i)
    {
        m_kWorldVertices[i] = world.Apply(model[i]);
    }
    m_bWorldVerticesStale = false;
}

bool NiCollisionData::CollectTreeTriangles(std::vector<std::uint16_t>& indices) const
{
    // Cleared before the type checks, so a false result also leaves the list empty.
    indices.clear();
    auto* geometry = NiDynamicCast<NiTriBasedGeom>(m_pkSceneObject);
    const bool shape = NiDynamicCast<NiTriShape>(m_pkSceneObject) != nullptr;
    const bool strips = NiDynamicCast<NiTriStrips>(m_pkSceneObject) != nullptr;
    if (!geometry || !geometry->GetTriData() || (!shape && !strips))
    {
        return false;
    }
    const NiTriBasedGeomData* data = geometry->GetTriData();
    const std::uint16_t count = data->GetTriangleCount();
    // An upper bound, as strips may drop triangles: 12 triangles reserve 36 indices.
    indices.reserve(3u * count);
    for (std::uint16_t i = 0; i < count; ++i)
    {
        std::uint16_t i0 = 0;
        std::uint16_t i1 = 0;
        std::uint16_t i2 = 0;
        data->GetTriangleIndices(i, i0, i1, i2);
        // Strips join their runs with triangles that repeat an index; they enclose nothing.
        if (strips && (i0 == i1 || i1 == i2 || i0 == i2))
        {
            continue;
        }
        indices.insert(indices.end(), {i0, i1, i2});
    }
    // True means the object is of a suitable kind, even if no triangle was kept; CreateOBB checks
    // for an empty list separately.
    return true;
}

void NiCollisionData::CreateOBB(std::uint32_t leafSize)
{
    if (m_pkOBBTree)
    {
        return;
    }
    std::vector<std::uint16_t> indices;
    if (!CollectTreeTriangles(indices))
    {
        return;
    }
    // The array must exist before UpdateWorldVertices can fill it. An array that is already there
    // is used as it stands, stale or not, because leaves store pointers and see later refreshes.
    if (m_kWorldVertices.empty())
    {
        CreateWorldVertices();
        UpdateWorldVertices();
    }
    if (indices.empty())
    {
        return;
    }
    // The cast result is used directly because CollectTreeTriangles has already established that
    // this is triangle geometry with data.
    const NiGeometryData* data = NiDynamicCast<NiGeometry>(m_pkSceneObject)->GetModelData();
    // Indices are checked against the smaller of the model array and the world copy, which may
    // predate a change of the data.
    const std::uint32_t vertexCount = std::min<std::uint32_t>(data->GetVertexCount(), m_usVertexCount);
    // Three indices make one triangle, so 36 indices give a count of 12. If the data now has 100
    // vertices but the world copy holds 80, the limit passed on is 80.
    m_pkOBBTree =
        NiOBBRoot::Create(static_cast<std::uint32_t>(indices.size() / 3), indices.data(), vertexCount,
                          data->GetVertices(), m_kWorldVertices.empty() ? nullptr : m_kWorldVertices.data(), leafSize);
}

void NiCollisionData::SetSceneGraphObject(NiAVObject* sceneObject)
{
    NiCollisionObject::SetSceneGraphObject(sceneObject);
    // The mode may have been chosen before this object was attached, so its geometry still needs
    // the flags.
    FlagGeometryForCollisionMode(sceneObject, m_eCollisionMode);
}

void NiCollisionData::UpdateWorldData()
{
    if (m_pkModelABV && m_pkWorldABV && m_pkSceneObject)
    {
        m_pkWorldABV->UpdateFromModel(*m_pkModelABV, m_pkSceneObject->GetWorldTransform());
    }
    // Only marked here, which spares transforming each vertex on moves after which nobody reads
    // them.
    m_bWorldVerticesStale = true;
}

void NiCollisionData::OnModelDataChange() {}

void NiCollisionData::ConvertLegacyRecord(NiAVObject* sceneObject, std::uint32_t propagationMode, bool hasVolume,
                                          NiStream& stream)
{
    // Attached before the volume is read, so that SetModelABV can place the world volume straight
    // away.
    SetSceneGraphObject(sceneObject);
    m_ePropagationMode = static_cast<PropagationMode>(propagationMode);
    if (hasVolume)
    {
        SetModelABV(NiBoundingVolume::CreateFromStream(stream));
    }
}

// Translates the old propagation numbers, which also implied whether a collision mode is set. It
// must run once per loaded object: old 2 becomes PROPAGATE_ON_SUCCESS, whose value is 0, and a
// second run would read that 0 as PROPAGATE_NEVER.
void NiCollisionData::ConvertAfterLoad(std::uint32_t fileVersion, std::uint32_t)
{
    if (fileVersion >= NiStream::Version(10, 0, 1, 6))
    {
        return;
    }
    bool setsCollisionMode = true;
    // Switched on as an integer because these are old numbers, not enumerators; 4 has no
    // enumerator at all.
    switch (static_cast<std::int32_t>(m_ePropagationMode))
    {
    case 0:
        m_ePropagationMode = PROPAGATE_NEVER;
        break;
    case 1:
        m_ePropagationMode = PROPAGATE_NEVER;
        setsCollisionMode = false;
        break;
    case 2:
        m_ePropagationMode = PROPAGATE_ON_SUCCESS;
        break;
    case 3:
        m_ePropagationMode = PROPAGATE_ALWAYS;
        break;
    case 4:
        m_ePropagationMode = PROPAGATE_ALWAYS;
        setsCollisionMode = false;
        break;
    // An unknown number leaves both modes as they were.
    default:
        return;
    }
    // Old values 1 and 4 keep the current collision mode, which is NOTEST in a new object.
    if (!setsCollisionMode)
    {
        return;
    }
    if (m_pkModelABV)
    {
        m_eCollisionMode = USE_ABV;
    }
    else
    {
        // Goes through the setter because USE_OBB needs the geometry flagged to keep its
        // triangles; USE_ABV above does not.
        SetCollisionMode(USE_OBB);
    }
}

NiObject* NiCollisionData::CloneInstance(CloneContext& context)
{
    auto* clone = new NiCollisionData;
    CopyMembers(clone, context);
    clone->m_ePropagationMode = m_ePropagationMode;
    clone->m_eCollisionMode = m_eCollisionMode;
    if (m_pkModelABV)
    {
        // Each object owns its volume alone, so the clone gets a copy. World vertices and the box
        // tree are not copied here; they are built on demand.
        clone->SetModelABV(m_pkModelABV->Clone());
    }
    return clone;
}

void NiCollisionData::ReadFromStream(NiStream& stream)
{
    NiCollisionObject::ReadFromStream(stream);
    std::int32_t propagation = PROPAGATE_ALWAYS;
    stream.Read(propagation);
    m_ePropagationMode = static_cast<PropagationMode>(propagation);
    // Older files hold no collision mode; ConvertAfterLoad derives one from the propagation number
    // and the volume.
    if (stream.GetFileVersion() >= NiStream::Version(10, 0, 1, 6))
    {
        std::int32_t collision = NOTEST;
        stream.Read(collision);
        m_eCollisionMode = static_cast<CollisionMode>(collision);
    }
    // The flag is read first and the stream checked afterwards, so a flag from a failed read does
    // not start reading a volume.
    if (stream.ReadBool8() && !stream.IsCorrupt())
    {
        SetModelABV(NiBoundingVolume::CreateFromStream(stream));
    }
}

void NiCollisionData::ResolveLinks(NiStream& stream)
{
    NiCollisionObject::ResolveLinks(stream);
    if (stream.GetFileVersion() < NiStream::Version(10, 0, 1, 16))
    {
        FlagGeometryForCollisionMode(m_pkSceneObject, m_eCollisionMode);
    }
}

void NiCollisionData::WriteToStream(NiStream& stream)
{
    NiCollisionObject::WriteToStream(stream);
    stream.Write(static_cast<std::int32_t>(m_ePropagationMode));
    stream.Write(static_cast<std::int32_t>(m_eCollisionMode));
    stream.WriteBool8(m_pkModelABV != nullptr);
    if (m_pkModelABV)
    {
        m_pkModelABV->WriteToStream(stream);
    }
}

bool NiCollisionData::IsEqualTo(const NiObject* other) const
{
    if (!NiCollisionObject::IsEqualTo(other))
    {
        return false;
    }
    const auto* data = NiDynamicCast<NiCollisionData>(other);
    if (!data || data->m_eCollisionMode != m_eCollisionMode || data->m_ePropagationMode != m_ePropagationMode)
    {
        return false;
    }
    // Settles the cases with a missing volume before both are dereferenced: two missing volumes
    // are equal, one missing is not.
    if (!m_pkModelABV || !data->m_pkModelABV)
    {
        return !m_pkModelABV && !data->m_pkModelABV;
    }
    return m_pkModelABV->GetType() == data->m_pkModelABV->GetType();
}

void NiCollisionData::AddViewerStrings(NiViewerStringsArray& strings) const
{
    // Calls NiObject rather than the direct base, because AddClassViewerStrings below already adds
    // the strings of NiCollisionObject.
    NiObject::AddViewerStrings(strings);
    NiCollisionData::AddClassViewerStrings(strings);
}

void NiCollisionData::AddClassViewerStrings(NiViewerStringsArray& strings) const
{
    NiCollisionObject::AddClassViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiCollisionData"));
    // Both tables are indexed by enum value, so their order and the counts passed below must
    // follow the enums.
    static const char* const PropagationFormats[] = {"%s = PROPAGATE_ON_SUCCESS", "%s = PROPAGATE_ON_FAILURE",
                                                     "%s = PROPAGATE_ALWAYS", "%s = PROPAGATE_NEVER"};
    static const char* const CollisionFormats[] = {"%s = USE_OBB", "%s = USE_TRI", "%s = USE_ABV", "%s = NOTEST",
                                                   "%s = USE_NIBOUND"};
    const auto word = [](const char* const* formats, std::int32_t count, std::int32_t value, const char* label)
    {
        // Modes are cast from stream integers without a range check, so a value such as 7 can
        // arrive here and must not index the table.
        const char* format = value >= 0 && value < count ? formats[value] : "%s = UNKNOWN!!!";
        return FormatViewerText(format, label);
    };
    strings.push_back(word(PropagationFormats, 4, m_ePropagationMode, "m_ePropagationMode"));
    strings.push_back(word(CollisionFormats, 5, m_eCollisionMode, "m_eCollisionMode"));
    if (m_pkModelABV)
    {
        m_pkModelABV->AddViewerStrings("m_pkModelABV->Type", strings);
    }
    strings.push_back(MakePoint3ViewerString(m_kLocalVelocity, "m_kLocalVelocity"));
    strings.push_back(MakePoint3ViewerString(m_kWorldVelocity, "m_kWorldVelocity"));
}
