#include "platform/pathfinding/LibraryImpl.h"

#include "platform/pathfinding/FaceVertexReader.h"
#include "platform/pathfinding/Handle.h"
#include "platform/pathfinding/MeshImpl.h"
#include "platform/pathfinding/MeshXmlReader.h"
#include "platform/pathfinding/ShapeImpl.h"

#include <cstring>
#include <string>
#include <vector>

namespace pathfinding
{
namespace
{
constexpr int kMajorVersion = 5;
constexpr int kMinorVersion = 3;
constexpr int kMaxShapeVertices = 64;
} // namespace

bool OptionIsTrue(PathOptions options, const char* name)
{
    if (!options)
    {
        return false;
    }
    for (int i = 0; options[i]; i += 2)
    {
        if (!options[i + 1])
        {
            break;
        }
        if (std::strcmp(options[i], name) == 0)
        {
            return std::strcmp(options[i + 1], "true") == 0;
        }
    }
    return false;
}

LibraryImpl::LibraryImpl() = default;

LibraryImpl::~LibraryImpl()
{
    // Whatever the program still holds goes with the library.
    m_shuttingDown = true;
    for (Handle* handle : std::vector<Handle*>(m_live.begin(), m_live.end()))
    {
        handle->Kill();
        handle->MarkDead();
    }
    std::vector<Handle*> all(m_live.begin(), m_live.end());
    all.insert(all.end(), m_dead.begin(), m_dead.end());
    m_live.clear();
    m_dead.clear();
    for (Handle* handle : all)
    {
        delete handle;
    }
}

LibraryImpl& LibraryImpl::Instance()
{
    static LibraryImpl library;
    return library;
}

const char* LibraryImpl::versionString() const
{
    return "5.3 (menagerie)";
}

int LibraryImpl::majorVersion() const
{
    return kMajorVersion;
}

int LibraryImpl::minorVersion() const
{
    return kMinorVersion;
}

void LibraryImpl::attachErrorHandler(iErrorHandler* handler)
{
    m_handler = handler;
}

iErrorHandler* LibraryImpl::errorHandler() const
{
    return m_handler;
}

void LibraryImpl::releaseEverything()
{
    std::vector<Handle*> live(m_live.begin(), m_live.end());
    for (Handle* handle : live)
    {
        handle->Kill();
        handle->MarkDead();
    }
    m_live.clear();
    m_meshes.clear();
    for (Handle* handle : live)
    {
        if (handle->Orphaned())
        {
            delete handle;
        }
        else
        {
            m_dead.insert(handle);
        }
    }
    m_expansions.Clear();
}

void LibraryImpl::setSearchTuning(int weightNumerator, int weightDenominator)
{
    if (weightNumerator < 1 || weightDenominator < 1 || weightNumerator < weightDenominator)
    {
        Report("NonFatal", "setSearchTuning(): the weight must be a fraction of at least 1.");
        return;
    }
    m_weight = double(weightNumerator) / double(weightDenominator);
}

bool LibraryImpl::isValidOutline(int vertexCount, const std::int32_t* coordinates) const
{
    if (!coordinates || vertexCount < 3 || vertexCount > kMaxShapeVertices)
    {
        return false;
    }
    std::vector<Vec> points;
    for (int i = 0; i < vertexCount; ++i)
    {
        const Vec p{coordinates[2 * i], coordinates[2 * i + 1]};
        if (p.x <= -kShapeCoordinateLimit || p.x >= kShapeCoordinateLimit || p.y <= -kShapeCoordinateLimit ||
            p.y >= kShapeCoordinateLimit)
        {
            return false;
        }
        points.push_back(p);
    }
    if (!IsStrictlyConvexClockwise(points))
    {
        return false;
    }
    // The agent's origin must lie strictly inside its outline.
    Polygon polygon{points, BoxOf(points)};
    return StrictlyInside(polygon, {0, 0}, {0, 0});
}

iAgentShape* LibraryImpl::newShape(int vertexCount, const std::int32_t* coordinates)
{
    if (!isValidOutline(vertexCount, coordinates))
    {
        Report("NonFatal", "newShape(): the outline is not valid.");
        return nullptr;
    }
    std::vector<Vec> points;
    for (int i = 0; i < vertexCount; ++i)
    {
        points.push_back({coordinates[2 * i], coordinates[2 * i + 1]});
    }
    return new ShapeImpl(this, m_nextShapeId++, std::move(points));
}

iMesh* LibraryImpl::buildMeshFromFaces(const iFaceVertexMesh* const* meshes, int meshCount, PathOptions options)
{
    MeshSource source;
    std::string error;
    if (!ReadFaceVertexMeshes(meshes, meshCount, source, error))
    {
        Report("NonFatal", ("buildMeshFromFaces(): " + error + ".").c_str());
        return nullptr;
    }
    std::unique_ptr<MeshData> data = MeshData::Build(source.vertices, source.vertexZ, source.faces, error);
    if (!data)
    {
        Report("NonFatal", ("buildMeshFromFaces(): " + error + ".").c_str());
        return nullptr;
    }
    return new MeshImpl(this, std::move(data), OptionIsTrue(options, "allowCollisionWithoutPreprocess"));
}

iMesh* LibraryImpl::loadMeshFromBuffer(const char* format, const char* data, std::uint32_t size, PathOptions options)
{
    if (!format || std::strcmp(format, "xml") != 0)
    {
        Report("NonFatal", "loadMeshFromBuffer(): only the \"xml\" format is supported.");
        return nullptr;
    }
    MeshSource source;
    std::string error;
    if (!ReadMeshXml(data, size, source, error))
    {
        Report("NonFatal", ("loadMeshFromBuffer(): " + error + ".").c_str());
        return nullptr;
    }
    std::unique_ptr<MeshData> mesh = MeshData::Build(source.vertices, source.vertexZ, source.faces, error);
    if (!mesh)
    {
        Report("NonFatal", ("loadMeshFromBuffer(): " + error + ".").c_str());
        return nullptr;
    }
    return new MeshImpl(this, std::move(mesh), OptionIsTrue(options, "allowCollisionWithoutPreprocess"));
}

void LibraryImpl::Track(Handle* handle)
{
    m_live.insert(handle);
}

void LibraryImpl::Untrack(Handle* handle)
{
    m_live.erase(handle);
    m_dead.erase(handle);
}

void LibraryImpl::Retire(Handle* handle)
{
    handle->MarkDead();
    m_live.erase(handle);
    m_dead.insert(handle);
}

void LibraryImpl::ForgetShape(int shapeId)
{
    if (m_shuttingDown)
    {
        return;
    }
    m_expansions.Forget(shapeId);
    for (MeshImpl* mesh : m_meshes)
    {
        mesh->ForgetShape(shapeId);
    }
}

void LibraryImpl::Report(const char* type, const char* text) const
{
    if (m_handler)
    {
        m_handler->Report(type, text, nullptr);
    }
}
} // namespace pathfinding
