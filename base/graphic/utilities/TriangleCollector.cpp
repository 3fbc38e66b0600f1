/*
 * Collects triangles in two stages. Collect walks the scene on the calling thread, dropping
 * subtrees by their bounding spheres, and then gives the pool one job for each geometry found. A
 * job runs ProcessGeometry, which reads the triangles, moves them into world space and passes them
 * through RejectTriangle to AcceptTriangle. The jobs share one camera snapshot, written before the
 * first is queued and left alone until the last is done. The face mask belongs to the walk and is
 * not used by the jobs.
 */
#include "base/graphic/utilities/TriangleCollector.h"

#include "engine/main/geometry/NiTriBasedGeom.h"
#include "engine/main/geometry/NiTriBasedGeomData.h"
#include "engine/main/geometry/NiTriShapeData.h"
#include "engine/main/scene/NiNode.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr std::uint32_t kSideFaces[] = {FrustumPlanes::LEFT_PLANE, FrustumPlanes::RIGHT_PLANE, FrustumPlanes::TOP_PLANE,
                                        FrustumPlanes::BOTTOM_PLANE};
constexpr std::uint32_t kAllSideFaces = (1u << FrustumPlanes::LEFT_PLANE) | (1u << FrustumPlanes::RIGHT_PLANE) |
                                        (1u << FrustumPlanes::TOP_PLANE) | (1u << FrustumPlanes::BOTTOM_PLANE);
constexpr float kTolerance = 1e-5f;
} // namespace

TriangleCollector::TriangleCollector(NiCamera* camera, ThreadManager* pool)
    : m_spCamera(camera), m_pool(pool ? pool : THREADMANAGER())
{
    // Captures this, so the collector has to outlive its jobs; Collect ensures that by waiting for
    // them.
    m_callback = [this](NiTriBasedGeom* geometry) { ProcessGeometry(geometry); };
}

TriangleCollector::~TriangleCollector() = default;

bool TriangleCollector::TestBound(const NiAVObject& object)
{
    const FrustumPlanes& planes = m_spCamera->GetFrustumPlanes();
    const BoundSphere& bound = object.GetWorldBound();
    for (const std::uint32_t face : kSideFaces)
    {
        const std::uint32_t bit = 1u << face;
        if (!(m_faceMask & bit))
        {
            continue;
        }
        // Positive distances are on the inner side. With radius 5, a distance of -5 or less
        // rejects the object, 5 or more drops the face from the mask, and anything between keeps
        // the face active for the children.
        const float distance = planes.m_akPlanes[face].Distance(bound.m_kCenter);
        if (distance <= -bound.m_fRadius)
        {
            return false;
        }
        if (distance >= bound.m_fRadius)
        {
            m_faceMask &= ~bit;
        }
    }
    return true;
}

void TriangleCollector::Gather(NiAVObject* object, std::vector<NiTriBasedGeom*>& found)
{
    if (!object)
    {
        return;
    }
    // Faces cleared by this object hold for its subtree only. Restoring the mask makes the next
    // sibling face the same tests as this one did; this relies on a node's bound enclosing its
    // children.
    const std::uint32_t saved = m_faceMask;
    if (TestBound(*object))
    {
        if (auto* geometry = NiDynamicCast<NiTriBasedGeom>(object))
        {
            found.push_back(geometry);
        }
        else if (auto* node = NiDynamicCast<NiNode>(object))
        {
            for (std::uint32_t i = 0; i < node->GetArrayCount(); ++i)
            {
                Gather(node->GetAt(i), found);
            }
        }
    }
    m_faceMask = saved;
}

void TriangleCollector::Collect(NiAVObject* root)
{
    if (!m_spCamera)
    {
        return;
    }
    std::vector<NiTriBasedGeom*> found;
    m_faceMask = kAllSideFaces;
    Gather(root, found);
    // Done before the early return, so that GetJobs is empty after a run that found nothing
    // instead of showing the previous run's jobs.
    m_jobs.resize(found.size());
    if (found.empty())
    {
        return;
    }
    // Written before the first job is queued, so the workers can read the snapshot without a lock.
    m_view = ReadView(*m_spCamera);
    m_viewReady = true;
    for (std::size_t i = 0; i < found.size(); ++i)
    {
        m_jobs[i].geometry = found[i];
        m_jobs[i].callback = m_callback;
    }
    // Every job is in place before the first is handed out: the vector does not move under them.
    for (CollectJob& job : m_jobs)
    {
        m_pool->AddJob(&job);
    }
    m_pool->WaitForJobs();
    // From here on a direct call of RejectTriangle reads the camera afresh, since it may have
    // moved.
    m_viewReady = false;
}

void TriangleCollector::ProcessGeometry(NiTriBasedGeom* geometry)
{
    NiTriBasedGeomData* data = geometry ? geometry->GetTriData() : nullptr;
    const NiPoint3* vertices = data ? data->GetVertices() : nullptr;
    if (!vertices)
    {
        return;
    }
    const NiPoint3 translation = geometry->GetWorldTranslate();
    // An index past the vertices would read outside them, whatever the owner's limit.
    const std::uint32_t limit = std::min<std::uint32_t>(GetIndexLimit(), data->GetVertexCount());
    const std::uint16_t triangles = data->GetActiveTriangleCount();
    const std::uint32_t slot = m_pool->GetThreadSlot();
    // Triangle lists are read directly; strips give their triangles one by one.
    const auto* shapeData = NiDynamicCast<NiTriShapeData>(data);
    // A list shorter than three indices for each active triangle is not read directly; such data
    // goes through GetTriangleIndices instead.
    const std::uint16_t* list =
        shapeData && shapeData->GetTriListLength() >= 3u * triangles ? shapeData->GetTriList() : nullptr;
    for (std::uint16_t t = 0; t < triangles; ++t)
    {
        std::uint16_t i0 = 0, i1 = 0, i2 = 0;
        if (list)
        {
            i0 = list[3 * t];
            i1 = list[3 * t + 1];
            i2 = list[3 * t + 2];
        }
        else
        {
            data->GetTriangleIndices(t, i0, i1, i2);
        }
        // Two equal indices mean a triangle without area, which strips commonly contain to join
        // their parts.
        if (i0 == i1 || i1 == i2 || i0 == i2 || i0 >= limit || i1 >= limit || i2 >= limit)
        {
            continue;
        }
        // Translation alone: the ground tiles this serves are placed by translation only.
        const Triangle triangle{vertices[i0] + translation, vertices[i1] + translation, vertices[i2] + translation};
        if (RejectTriangle(triangle))
        {
            continue;
        }
        // Rejection has already run outside the lock, so workers wait for each other only while
        // handing over. The mutex is not recursive: AcceptTriangle must not take GetLock() again
        // while this flag is on. The flag only governs the lock; the jobs go to the pool either
        // way.
        if (multiThreaded)
        {
            std::lock_guard<std::mutex> hold(m_lock);
            AcceptTriangle(triangle, slot);
        }
        else
        {
            AcceptTriangle(triangle, slot);
        }
    }
}

TriangleCollector::View TriangleCollector::ReadView(const NiCamera& camera)
{
    View view;
    for (int i = 0; i < 4; ++i)
    {
        view.sides[i] = camera.GetFrustumPlanes().m_akPlanes[kSideFaces[i]];
    }
    view.eye = camera.GetWorldLocation();
    const Frustum& frustum = camera.GetViewFrustum();
    const NiPoint3& direction = camera.GetWorldDirection();
    const NiPoint3& up = camera.GetWorldUpVector();
    const NiPoint3& right = camera.GetWorldRightVector();
    // The corners run around the view rectangle: left top, right top, right bottom, left bottom.
    const float cornerX[4] = {frustum.m_fLeft, frustum.m_fRight, frustum.m_fRight, frustum.m_fLeft};
    const float cornerY[4] = {frustum.m_fTop, frustum.m_fTop, frustum.m_fBottom, frustum.m_fBottom};
    for (int i = 0; i < 4; ++i)
    {
        const NiPoint3 offset = right * cornerX[i] + up * cornerY[i];
        // An orthographic camera has parallel rays starting at four shifted points; a perspective
        // one has four rays spreading from the eye. Left -0.5 and top 0.5 give the ray direction -
        // 0.5 * right + 0.5 * up, which is not of unit length.
        view.origins[i] = frustum.m_bOrtho ? view.eye + offset : view.eye;
        view.rays[i] = frustum.m_bOrtho ? direction : direction + offset;
    }
    return view;
}

bool TriangleCollector::RejectTriangle(const Triangle& triangle)
{
    View local;
    if (!m_viewReady)
    {
        local = ReadView(*m_spCamera);
    }
    const View& view = m_viewReady ? m_view : local;
    // Each corner's inside faces, one bit a face.
    std::uint32_t insideFaces[3] = {0, 0, 0};
    // Three corners outside the same face prove the triangle is out of view. Corners outside
    // different faces prove nothing, as a large triangle can still span the view, so those cases
    // go on to the footprint test.
    for (std::uint32_t face = 0; face < 4; ++face)
    {
        const Plane& plane = view.sides[face];
        std::uint32_t outside = 0;
        for (std::uint32_t corner = 0; corner < 3; ++corner)
        {
            if (plane.Distance(triangle[corner]) < 0.0f)
            {
                ++outside;
            }
            else
            {
                insideFaces[corner] |= 1u << face;
            }
        }
        if (outside == 3)
        {
            return true;
        }
    }
    const bool cornerInside = insideFaces[0] == 0xF || insideFaces[1] == 0xF || insideFaces[2] == 0xF;
    NiPoint3 normal = (triangle[1] - triangle[0]).Cross(triangle[2] - triangle[0]);
    // The side of the camera needs no unit normal.
    if (backFaceTest && normal * (view.eye - triangle[0]) < 0.0f)
    {
        return true;
    }
    // A corner inside every side face lies inside the camera's footprint on the triangle's
    // plane, so the footprint cannot lie beside the triangle.
    if (cornerInside)
    {
        return false;
    }
    const float length = normal.Length();
    // The unit length gives the tolerance on the rays below the same meaning for small and large
    // triangles. A triangle without area keeps a zero normal, so its first facing value is 0 and
    // it is kept rather than divided by zero.
    if (length > 0.0f)
    {
        normal = normal * (1.0f / length);
    }
    const float offset = normal * triangle[0];
    // Where the four corner rays meet the triangle's plane: the camera's footprint on it.
    NiPoint3 footprint[4];
    for (int i = 0; i < 4; ++i)
    {
        const float facing = normal * view.rays[i];
        if (facing >= -kTolerance)
        {
            // A corner that never meets the plane: the footprint is unbounded, keep the triangle.
            return false;
        }
        // Solves for the ray length at which the plane is reached. With the plane at offset 0, an
        // origin 10 above it and a facing of -0.5, the length is (0 - 10) / -0.5 = 20.
        footprint[i] = view.origins[i] + view.rays[i] * ((offset - normal * view.origins[i]) / facing);
    }
    // Looks for a triangle edge with the whole footprint beyond it. The normal comes from the same
    // winding as the edges, so points on the inner side give positive values. The side faces above
    // already served as the footprint's own edges, so together the two loops test both convex
    // outlines for a separating line.
    for (int edge = 0; edge < 3; ++edge)
    {
        const NiPoint3& from = triangle[edge];
        const NiPoint3 along = triangle[(edge + 1) % 3] - from;
        bool allOutside = true;
        for (const NiPoint3& point : footprint)
        {
            if (along.Cross(point - from) * normal >= -kTolerance)
            {
                allOutside = false;
                break;
            }
        }
        if (allOutside)
        {
            return true;
        }
    }
    return false;
}
