#pragma once
// Finds the scene triangles inside a projection camera's volume: a frustum walk gathers the
// triangle geometries whose bounds meet the four side faces, then one job per geometry on the
// worker pool tests each triangle and hands the ones that pass to the owner (AcceptTriangle),
// under the collector's lock when it runs multi-threaded. Jobs only read the scene; Collect
// returns when every job is done.
#include "base/utils/ThreadManager.h"
#include "engine/main/math/NiPoint3.h"
#include "engine/main/scene/NiCamera.h"

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

class NiAVObject;
class NiTriBasedGeom;

// The job record handed to the worker pool: runs the callback with its geometry.
class CollectJob : public ThreadJob
{
public:
    using Callback = std::function<void(NiTriBasedGeom*)>;

    void Run() override
    {
        if (callback)
        {
            callback(geometry);
        }
    }
    void Complete() override {}

    NiTriBasedGeom* geometry = nullptr;
    Callback callback;
};

class TriangleCollector
{
public:
    // Three world points.
    using Triangle = std::array<NiPoint3, 3>;

    // The jobs run on `pool` (THREADMANAGER() when null).
    explicit TriangleCollector(NiCamera* camera, ThreadManager* pool = nullptr);
    TriangleCollector(const TriangleCollector&) = delete;
    TriangleCollector& operator=(const TriangleCollector&) = delete;
    virtual ~TriangleCollector();

    // Vertex indices at or above it are ignored (indices beyond the geometry's vertices always are).
    virtual std::uint32_t GetIndexLimit() { return 0xFFFFFFFFu; }
    // True skips the triangle: wholly outside one side face, facing away from the camera (while
    // the back-face test is on), or beside the camera's footprint on the triangle's plane.
    virtual bool RejectTriangle(const Triangle& triangle);
    // A triangle that passed; `threadSlot` is 0 off the pool, else 1 + the worker's place.
    virtual void AcceptTriangle(const Triangle& triangle, std::uint32_t threadSlot) = 0;

    // One collection over the subtree; returns when every job has finished.
    void Collect(NiAVObject* root);
    // The body of one job.
    void ProcessGeometry(NiTriBasedGeom* geometry);
    // The frustum test of the walk: false when the bound lies outside a side face still active in
    // the face mask; faces the bound lies wholly inside leave the mask.
    bool TestBound(const NiAVObject& object);

    NiCamera* GetCamera() const { return m_spCamera; }
    bool backFaceTest = true;
    bool multiThreaded = true;
    // The jobs of the last run (one per gathered geometry).
    const std::vector<CollectJob>& GetJobs() const { return m_jobs; }

protected:
    std::mutex& GetLock() { return m_lock; }

private:
    // What the triangle test reads of the camera, taken once per collection.
    struct View
    {
        Plane sides[4];
        NiPoint3 eye;
        NiPoint3 origins[4];
        NiPoint3 rays[4];
    };
    static View ReadView(const NiCamera& camera);
    void Gather(NiAVObject* object, std::vector<NiTriBasedGeom*>& found);

    NiCameraPtr m_spCamera;
    ThreadManager* m_pool;
    std::mutex m_lock;
    std::vector<CollectJob> m_jobs;
    CollectJob::Callback m_callback;
    std::uint32_t m_faceMask = 0;
    View m_view;
    bool m_viewReady = false;
};
