#pragma once
// The library root: one per process, handed out by the entry point. It tracks every handle it
// has made so releaseEverything can retire them all.
#include "platform/pathfinding/MinkowskiCache.h"
#include "platform/pathfinding/PathInterfaces.h"

#include <cstdint>
#include <unordered_set>

namespace pathfinding
{
class Handle;
class MeshImpl;

class LibraryImpl final : public iPathLibrary
{
public:
    LibraryImpl();
    ~LibraryImpl() override;
    LibraryImpl(const LibraryImpl&) = delete;
    LibraryImpl& operator=(const LibraryImpl&) = delete;

    static LibraryImpl& Instance();

    const char* versionString() const override;
    int majorVersion() const override;
    int minorVersion() const override;
    void attachErrorHandler(iErrorHandler* handler) override;
    iErrorHandler* errorHandler() const override;
    void releaseEverything() override;
    void setSearchTuning(int weightNumerator, int weightDenominator) override;
    bool isValidOutline(int vertexCount, const std::int32_t* coordinates) const override;
    iAgentShape* newShape(int vertexCount, const std::int32_t* coordinates) override;
    iMesh* buildMeshFromFaces(const iFaceVertexMesh* const* meshes, int meshCount, PathOptions options) override;
    iMesh* loadMeshFromBuffer(const char* format, const char* data, std::uint32_t size, PathOptions options) override;

    void Track(Handle* handle);
    void Untrack(Handle* handle);
    // A live handle that died with its owner (already killed) becomes a dead one.
    void Retire(Handle* handle);
    void ForgetShape(int shapeId);
    void AddMesh(MeshImpl* mesh) { m_meshes.insert(mesh); }
    void RemoveMesh(MeshImpl* mesh) { m_meshes.erase(mesh); }
    MinkowskiCache& Expansions() { return m_expansions; }
    // Hands (type, text) to the attached error handler, if any.
    void Report(const char* type, const char* text) const;
    std::uint64_t NextStamp() { return ++m_stamp; }
    double HeuristicWeight() const { return m_weight; }
    std::size_t LiveHandles() const { return m_live.size(); }
    std::size_t DeadHandles() const { return m_dead.size(); }

private:
    iErrorHandler* m_handler = nullptr;
    std::unordered_set<Handle*> m_live;
    std::unordered_set<Handle*> m_dead;
    std::unordered_set<MeshImpl*> m_meshes;
    MinkowskiCache m_expansions;
    std::uint64_t m_stamp = 0;
    int m_nextShapeId = 1;
    double m_weight = 1.0;
    bool m_shuttingDown = false;
};

// True when the option list holds name = "true".
bool OptionIsTrue(PathOptions options, const char* name);
} // namespace pathfinding
