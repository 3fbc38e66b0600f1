/*
 * Keeps a camera's world axes, culling planes and world-to-clip matrix in step with its transform
 * and frustum, converts between world points, viewport positions and rays, and draws a scene plus
 * screen polygons and textures through a renderer. UpdateWorldTransform produces the derived
 * state, which the projection and picking methods read without recomputing it. Render is the full
 * frame path, while SetupScreenSpaceFrustum and CullAndDrawScene serve a scene laid out in pixels.
 * The two screen lists may hold null slots, which the drawing loops skip. The rest clones,
 * compares and streams the camera.
 */
#include "engine/main/scene/NiCamera.h"

#include "engine/main/core/CloneContext.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/render/NiAccumulator.h"

#include <algorithm>
#include <vector>

NI_IMPLEMENT_TYPE_RECORD(NiCamera, NiAVObject)

namespace
{
// Both limits are shared by all cameras. They take effect in ApplyFrustumToCamera, and the ratio
// also serves as the far distance in SetupScreenSpaceFrustum.
float s_fMinNearPlaneDistance = 0.1f;
float s_fMaxFarNearRatio = 10000.0f;

// The point's implied fourth coordinate is 1, so row[3] is added unscaled as the translation term.
float Dot4(const float row[4], const NiPoint3& p)
{
    return row[0] * p.x + row[1] * p.y + row[2] * p.z + row[3];
}

void SetRow(float row[4], const NiPoint3& v, float w)
{
    row[0] = v.x;
    row[1] = v.y;
    row[2] = v.z;
    row[3] = w;
}

// Takes the normal by value because it is scaled to unit length here. With a unit normal, normal *
// x minus the plane constant is the signed distance of x from the plane.
Plane MakePlane(NiPoint3 normal, const NiPoint3& point)
{
    Point3Unitize(normal);
    return Plane(normal, normal * point);
}
} // namespace

NiObject* NiCamera::CreateObject()
{
    return new NiCamera;
}

NiCamera::NiCamera()
{
    // Fills the axes, planes and matrix from the default transform, so they hold values before the
    // first scene update.
    NiCamera::UpdateWorldTransform();
    m_kWorldBound.m_kCenter = m_kWorld.m_Translate;
}

NiCamera::~NiCamera()
{
    m_kScreenPolygons.RemoveAll();
    m_kScreenTextures.RemoveAll();
    m_spRenderer = nullptr;
    m_spScene = nullptr;
}

float NiCamera::GetMinNearPlaneDistance()
{
    return s_fMinNearPlaneDistance;
}

void NiCamera::SetMinNearPlaneDistance(float distance)
{
    s_fMinNearPlaneDistance = distance;
}

float NiCamera::GetMaxFarNearRatio()
{
    return s_fMaxFarNearRatio;
}

void NiCamera::SetMaxFarNearRatio(float ratio)
{
    s_fMaxFarNearRatio = ratio;
}

// The order matters: the base call produces m_kWorld, the axes are columns of its rotation, and
// the planes and matrix are built from those axes. Column 0 is the view direction, column 1 is up
// and column 2 is right; LookAtWorldPoint writes its rotation in the same layout.
void NiCamera::UpdateWorldTransform()
{
    NiAVObject::UpdateWorldTransform();
    m_kWorldDir = m_kWorld.m_Rotate.GetColumn(0);
    m_kWorldUp = m_kWorld.m_Rotate.GetColumn(1);
    m_kWorldRight = m_kWorld.m_Rotate.GetColumn(2);
    UpdateFrustumPlanes(m_kViewFrustum);
    UpdateWorldToCameraMatrix();
}

void NiCamera::RecomputeWorldBound()
{
    m_kWorldBound.m_kCenter = m_kWorld.m_Translate;
}

// Builds six planes whose normals point into the viewed volume, so an inside point is on the
// positive side of each. The cross products rely on direction cross up giving right. Position and
// axes must be current; the extents come from the argument, not from m_kViewFrustum.
void NiCamera::UpdateFrustumPlanes(const Frustum& frustum)
{
    const NiPoint3& p = m_kWorld.m_Translate;
    const NiPoint3& d = m_kWorldDir;
    const NiPoint3& u = m_kWorldUp;
    const NiPoint3& r = m_kWorldRight;
    Plane* planes = m_kFrustumPlanes.m_akPlanes;
    planes[FrustumPlanes::NEAR_PLANE] = MakePlane(d, p + frustum.m_fNear * d);
    planes[FrustumPlanes::FAR_PLANE] = MakePlane(-d, p + frustum.m_fFar * d);
    if (frustum.m_bOrtho)
    {
        // An orthographic volume is a box: the extents are world distances, and each side plane
        // passes through a point moved that far along right or up.
        planes[FrustumPlanes::LEFT_PLANE] = MakePlane(d.Cross(u), p + frustum.m_fLeft * r);
        planes[FrustumPlanes::RIGHT_PLANE] = MakePlane(u.Cross(d), p + frustum.m_fRight * r);
        planes[FrustumPlanes::TOP_PLANE] = MakePlane(d.Cross(r), p + frustum.m_fTop * u);
        planes[FrustumPlanes::BOTTOM_PLANE] = MakePlane(r.Cross(d), p + frustum.m_fBottom * u);
    }
    else
    {
        // In perspective the extents are measured one unit ahead, so the side planes all pass
        // through the camera position. With m_fLeft = -1 the left normal becomes (d + r) /
        // sqrt(2): the point p + d - r lies on the plane, and p + d - 2r gives about -0.71, which
        // is outside.
        planes[FrustumPlanes::LEFT_PLANE] = MakePlane((d + frustum.m_fLeft * r).Cross(u), p);
        planes[FrustumPlanes::RIGHT_PLANE] = MakePlane(u.Cross(d + frustum.m_fRight * r), p);
        planes[FrustumPlanes::TOP_PLANE] = MakePlane((d + frustum.m_fTop * u).Cross(r), p);
        planes[FrustumPlanes::BOTTOM_PLANE] = MakePlane(r.Cross(d + frustum.m_fBottom * u), p);
    }
}

// Fills four rows that take a world point to clip x, clip y, depth and w. After division by w, x
// and y run from -1 to 1 across the frustum and depth from 0 at the near plane to 1 at the far
// plane. Left and right, top and bottom, and near and far must each differ, because their
// differences are divisors.
void NiCamera::UpdateWorldToCameraMatrix()
{
    const NiPoint3& position = m_kWorld.m_Translate;
    // The negated camera position measured along the camera's own axes, which is the translation
    // part of the view transform.
    const float p = -(position * m_kWorldRight);
    const float q = -(position * m_kWorldUp);
    const float s = -(position * m_kWorldDir);
    const Frustum& f = m_kViewFrustum;
    const float a = 1.0f / (f.m_fRight - f.m_fLeft);
    const float b = 1.0f / (f.m_fTop - f.m_fBottom);
    const float c = 1.0f / (f.m_fFar - f.m_fNear);
    m_fXExtentScale = 2.0f * a;
    m_fYExtentScale = 2.0f * b;
    const float rl = (f.m_fRight + f.m_fLeft) * a;
    const float tb = (f.m_fTop + f.m_fBottom) * b;
    if (!f.m_bOrtho)
    {
        // Here w is the distance along the view direction. With extents of -1 to 1, a point 10
        // ahead and 5 to the right gives x = 5 and w = 10, so 0.5 after division. The rl and tb
        // terms recentre a frustum that is not symmetric.
        SetRow(m_afWorldToCam[0], 2.0f * a * m_kWorldRight - rl * m_kWorldDir, 2.0f * a * p - rl * s);
        SetRow(m_afWorldToCam[1], 2.0f * b * m_kWorldUp - tb * m_kWorldDir, 2.0f * b * q - tb * s);
        // Depth is far / (far - near) * (distance - near). At the far plane that equals far, and
        // dividing by w = far gives 1.
        SetRow(m_afWorldToCam[2], f.m_fFar * c * m_kWorldDir, f.m_fFar * c * s - f.m_fFar * f.m_fNear * c);
        SetRow(m_afWorldToCam[3], m_kWorldDir, s);
    }
    else
    {
        // With w fixed at 1 the recentring is a plain offset. Extents of 0 to 4 give a = 0.25 and
        // rl = 1, so a point 4 to the right maps to 2 * 0.25 * 4 - 1 = 1.
        SetRow(m_afWorldToCam[0], 2.0f * a * m_kWorldRight, 2.0f * a * p - rl);
        SetRow(m_afWorldToCam[1], 2.0f * b * m_kWorldUp, 2.0f * b * q - tb);
        SetRow(m_afWorldToCam[2], c * m_kWorldDir, c * s - f.m_fNear * c);
        SetRow(m_afWorldToCam[3], NiPoint3::ZERO, 1.0f);
    }
}

// Projects with the stored matrix, then maps the result into the camera's port. Near and far
// distances are not tested. After a false result x and y may already hold projected values that
// were not mapped to the port, so callers must not use them.
bool WorldToScreenPoint(const NiCamera& camera, const NiPoint3& point, float& x, float& y)
{
    const float(*m)[4] = reinterpret_cast<const float(*)[4]>(camera.GetWorldToCameraMatrix());
    const float w = Dot4(m[3], point);
    // In perspective a w at or below zero means the point is level with or behind the camera,
    // where dividing would mirror it into view or overflow. An orthographic w is 1 and passes.
    if (w <= 0.00001f)
    {
        return false;
    }
    x = Dot4(m[0], point) / w;
    y = Dot4(m[1], point) / w;
    if (x < -1.0f || x > 1.0f || y < -1.0f || y > 1.0f)
    {
        return false;
    }
    const ViewportRect& port = camera.GetViewPort();
    // Maps -1 to 1 onto the port edges: with a port from 0 to 1, x = 0.5 becomes 0.5 * 0.5 + 0.5 =
    // 0.75.
    x = (port.m_right - port.m_left) * 0.5f * x + (port.m_right + port.m_left) * 0.5f;
    y = (port.m_top - port.m_bottom) * 0.5f * y + (port.m_top + port.m_bottom) * 0.5f;
    return true;
}

bool WorldToWindowPixel(const NiCamera& camera, const NiPoint3& point, std::int32_t width, std::int32_t height,
                        float& x, float& y)
{
    // Projecting into locals leaves the caller's x and y unchanged on failure.
    float u = 0.0f;
    float v = 0.0f;
    if (!WorldToScreenPoint(camera, point, u, v))
    {
        return false;
    }
    // Render-target coordinates grow upwards from the bottom; pixel rows from the top.
    x = u * static_cast<float>(width);
    // With a height of 600, v = 0.75 becomes row 150.
    y = (1.0f - v) * static_cast<float>(height);
    return true;
}

// Reverses the port mapping and lands in frustum extents; points exactly on a port edge are
// accepted. With a port from 0 to 1 and extents of -2 to 2, u = 0.75 gives fx = -2 + 0.75 * 4 = 1.
bool NiCamera::ViewportToFrustumPoint(float u, float v, float& fx, float& fy) const
{
    if (u > m_kPort.m_right || u < m_kPort.m_left || v > m_kPort.m_top || v < m_kPort.m_bottom)
    {
        return false;
    }
    const Frustum& f = m_kViewFrustum;
    fx = f.m_fLeft + (u - m_kPort.m_left) / (m_kPort.m_right - m_kPort.m_left) * (f.m_fRight - f.m_fLeft);
    fy = f.m_fBottom + (f.m_fTop - f.m_fBottom) * (v - m_kPort.m_bottom) / (m_kPort.m_top - m_kPort.m_bottom);
    return true;
}

// Expects fx and fy in the units ViewportToFrustumPoint returns. The direction comes back with
// unit length, and both projections return true.
bool NiCamera::ComputeRayFromFrustumPoint(float fx, float fy, NiPoint3& origin, NiPoint3& direction) const
{
    if (m_kViewFrustum.m_bOrtho)
    {
        // Parallel projection: the rays share one direction and differ only in where they start.
        direction = m_kWorldDir;
        Point3Unitize(direction);
        origin = m_kWorld.m_Translate + fx * m_kWorldRight + fy * m_kWorldUp;
    }
    else
    {
        origin = m_kWorld.m_Translate;
        // The extents lie one unit ahead of the camera, so the vector to that point is the ray: fx
        // = 1 and fy = 0 point 45 degrees to the right.
        direction = m_kWorldDir + fx * m_kWorldRight + fy * m_kWorldUp;
        Point3Unitize(direction);
    }
    return true;
}

// Chains pixel to viewport fraction, to frustum point, to ray. It fails without a renderer, which
// supplies the first conversion, or when the fraction falls outside the port; origin and direction
// are then untouched.
bool NiCamera::ScreenPointToRay(std::int32_t x, std::int32_t y, NiPoint3& origin, NiPoint3& direction) const
{
    if (!m_spRenderer)
    {
        return false;
    }
    float u = 0.0f;
    float v = 0.0f;
    float fx = 0.0f;
    float fy = 0.0f;
    if (!m_spRenderer->PixelToViewportFraction(x, y, u, v) || !ViewportToFrustumPoint(u, v, fx, fy))
    {
        return false;
    }
    return ComputeRayFromFrustumPoint(fx, fy, origin, direction);
}

// Turns the camera about its current world position, so that position must be up to date. Returns
// false with the rotation unchanged when the target coincides with the camera or up is parallel to
// the line of sight.
bool NiCamera::LookAtWorldPoint(const NiPoint3& target, const NiPoint3& up)
{
    NiPoint3 view = m_kWorld.m_Translate - target;
    if (view.SqrLength() < 1e-10f)
    {
        return false;
    }
    Point3Unitize(view);
    NiPoint3 right;
    up.NormalizedCross(view, right);
    // A unit vector has squared length 1, so a value below 0.5 is taken to mean that the inputs
    // were parallel and the cross product had no direction.
    if (right.SqrLength() < 0.5f)
    {
        return false;
    }
    NiPoint3 newUp;
    view.NormalizedCross(right, newUp);
    if (newUp.SqrLength() < 0.5f)
    {
        return false;
    }
    Matrix3x3 rotation;
    // The vector view runs from the target back to the camera, hence the minus sign in the
    // direction column.
    rotation.SetColumns(-view, newUp, right);
    if (m_pkParent)
    {
        // World rotation is parent times local, so multiplying by the parent's transpose, which is
        // its inverse, leaves the local rotation.
        rotation = m_pkParent->GetWorldRotate().TransposeMultiply(rotation);
    }
    SetLocalRotation(rotation);
    UpdateWorldTransform();
    RecomputeWorldBound();
    return true;
}

// Raises the near distance where the shared limits demand it and passes the other values on
// unchanged. With the default limits, far = 5000 gives 5000 / 10000 = 0.5, which replaces a
// requested 0.01; with far = 100 the quotient is only 0.01, so the 0.1 minimum applies.
void ApplyFrustumToCamera(const Frustum& frustum, NiCamera& camera)
{
    float nearDistance = std::max(frustum.m_fNear, frustum.m_fFar / NiCamera::GetMaxFarNearRatio());
    nearDistance = std::max(nearDistance, NiCamera::GetMinNearPlaneDistance());
    camera.SetViewFrustum(Frustum(frustum.m_fLeft, frustum.m_fRight, frustum.m_fTop, frustum.m_fBottom, nearDistance,
                                  frustum.m_fFar, frustum.m_bOrtho != 0));
    camera.InvalidateScreenPolygons();
}

void NiCamera::InvalidateScreenPolygons()
{
    for (std::uint32_t i = 0; i < m_kScreenPolygons.GetSize(); ++i)
    {
        if (NiScreenPolygon* polygon = m_kScreenPolygons.GetAt(i))
        {
            polygon->MarkPositionsChanged();
        }
    }
}

// Leaves a null slot instead of moving later entries, so the other indices stay valid. Only the
// first match is cleared; CompactScreenLists closes the gaps.
void NiCamera::RemoveScreenPolygon(NiScreenPolygon* polygon)
{
    for (std::uint32_t i = 0; i < m_kScreenPolygons.GetSize(); ++i)
    {
        if (m_kScreenPolygons.GetAt(i) == polygon)
        {
            m_kScreenPolygons.StoreAt(i, nullptr);
            return;
        }
    }
}

namespace
{
// Drops null slots and keeps the order: A, null, B becomes A, B. The entries are copied out first
// because RemoveAll empties the array; where T is a counting pointer, the copies also keep the
// objects alive until they are added back.
template <class T> void CompactArray(NiTArray<T>& array)
{
    std::vector<T> kept;
    for (std::uint32_t i = 0; i < array.GetSize(); ++i)
    {
        if (array.GetAt(i))
        {
            kept.push_back(array.GetAt(i));
        }
    }
    array.RemoveAll();
    array.SetSize(static_cast<std::uint32_t>(kept.size()));
    for (const T& item : kept)
    {
        array.Add(item);
    }
}
} // namespace

void NiCamera::CompactScreenLists()
{
    CompactArray(m_kScreenPolygons);
    CompactArray(m_kScreenTextures);
}

// Slot order is drawing order. Render has already checked m_spRenderer when it calls this.
void NiCamera::DrawScreenPolygons()
{
    for (std::uint32_t i = 0; i < m_kScreenPolygons.GetSize(); ++i)
    {
        if (NiScreenPolygon* polygon = m_kScreenPolygons.GetAt(i))
        {
            polygon->Draw(m_spRenderer);
        }
    }
}

void NiCamera::DrawScreenTextures()
{
    if (!m_spRenderer)
    {
        return;
    }
    for (std::uint32_t i = 0; i < m_kScreenTextures.GetSize(); ++i)
    {
        if (NiScreenTexture* texture = m_kScreenTextures.GetAt(i))
        {
            m_spRenderer->DrawScreenTexture(texture);
        }
    }
}

void NiCamera::ClearPort(std::uint32_t flags)
{
    if (m_spRenderer)
    {
        m_spRenderer->ClearTargetRegion(&m_kPort, flags);
    }
}

void NiCamera::PresentRendererFrame()
{
    if (m_spRenderer)
    {
        m_spRenderer->PresentFrame();
    }
}

void NiCamera::DetachSceneChild(NiAVObject* child)
{
    if (m_spScene)
    {
        // The returned pointer holds the child until the block ends, so a caller that still needs
        // the child must keep its own reference.
        NiAVObjectPtr removed = m_spScene->RemoveChild(child);
    }
}

// Draws one frame: camera setup, the scene, then the screen polygons and textures. The result is
// not shown here; PresentRendererFrame is a separate step.
void NiCamera::Render()
{
    if (!m_spRenderer)
    {
        return;
    }
    NiRenderer* renderer = m_spRenderer;
    renderer->LoadCameraSetup(m_kWorld.m_Translate, m_kWorldDir, m_kWorldUp, m_kWorldRight, m_kViewFrustum, m_kPort,
                              nullptr);
    renderer->OpenFrame();
    // A zero radius is treated as an empty scene, and the whole traversal is skipped.
    if (m_spScene && m_spScene->GetWorldBound().m_fRadius != 0.0f)
    {
        // Holding the accumulator in a smart pointer keeps it alive while the renderer's slot may
        // be cleared, so it can be put back below.
        NiAccumulatorPtr saved = renderer->GetAccumulator();
        // If the accumulator declines to start, the scene is traversed with none installed, and
        // FinishCollecting is not called on it.
        if (saved && !saved->BeginCollecting(this))
        {
            renderer->SetAccumulator(nullptr);
        }
        m_spScene->CullAndCollect(*this);
        if (NiAccumulator* accumulator = renderer->GetAccumulator())
        {
            accumulator->FinishCollecting();
        }
        renderer->SetAccumulator(saved);
    }
    DrawScreenPolygons();
    DrawScreenTextures();
    renderer->CloseFrame();
}

// Sets an orthographic frustum with one world unit per pixel. An 800 by 600 target gives left 0.5,
// right 800.5, top 599.5 and bottom -0.5, and the scene root is moved to (0, -600, 1).
void NiCamera::SetupScreenSpaceFrustum()
{
    if (!m_spRenderer)
    {
        return;
    }
    const float width = static_cast<float>(m_spRenderer->CurrentTargetWidth());
    const float height = static_cast<float>(m_spRenderer->CurrentTargetHeight());
    m_kViewFrustum = Frustum(0.5f, width + 0.5f, height - 0.5f, -0.5f, 1.0f, s_fMaxFarNearRatio, true);
    if (m_spScene)
    {
        m_spScene->SetTranslate(NiPoint3(0.0f, -height, 1.0f));
    }
    // The frustum was assigned directly, so the culling planes derived from it have to be rebuilt
    // explicitly.
    UpdateFrustumPlanes(m_kViewFrustum);
}

// Traverses the scene with the camera's own screen accumulator installed, then gives the renderer
// its previous one back. Unlike Render, it neither opens nor closes a frame and does not draw the
// screen lists.
void NiCamera::CullAndDrawScene()
{
    if (!m_spRenderer)
    {
        return;
    }
    NiRenderer* renderer = m_spRenderer;
    NiAccumulatorPtr saved = renderer->GetAccumulator();
    renderer->SetAccumulator(m_spScreenAccumulator);
    if (m_spScreenAccumulator)
    {
        m_spScreenAccumulator->BeginCollecting(this);
    }
    if (m_spScene && m_spScene->GetWorldBound().m_fRadius != 0.0f)
    {
        renderer->LoadCameraSetup(m_kWorld.m_Translate, m_kWorldDir, m_kWorldUp, m_kWorldRight, m_kViewFrustum, m_kPort,
                                  nullptr);
        renderer->SetAccumulator(m_spScreenAccumulator);
        m_spScene->CullAndCollect(*this);
        if (m_spScreenAccumulator)
        {
            m_spScreenAccumulator->FinishCollecting();
        }
    }
    renderer->SetAccumulator(saved);
}

// Works on the renderer passed in, which need not be m_spRenderer. With null only the base part
// runs, because the calls below are made on the renderer itself.
void NiCamera::ReleaseRendererData(NiRenderer* renderer)
{
    NiAVObject::ReleaseRendererData(renderer);
    if (!renderer)
    {
        return;
    }
    for (std::uint32_t i = 0; i < m_kScreenPolygons.GetSize(); ++i)
    {
        if (NiScreenPolygon* polygon = m_kScreenPolygons.GetAt(i))
        {
            renderer->DropScreenPolygonData(polygon);
        }
    }
    for (std::uint32_t i = 0; i < m_kScreenTextures.GetSize(); ++i)
    {
        if (NiScreenTexture* texture = m_kScreenTextures.GetAt(i))
        {
            renderer->DropScreenTextureData(texture);
        }
    }
}

// --- cloning, comparison, description ---

NiObject* NiCamera::CloneInstance(CloneContext& context)
{
    auto* clone = new NiCamera;
    CopyMembers(clone, context);
    return clone;
}

// Copies derived state as well as settings, so the clone has the source's axes, planes and matrix
// before its own first update. Scene and renderer are left null, so Render does nothing on the
// clone until a renderer is set.
void NiCamera::CopyMembers(NiCamera* clone, CloneContext& context)
{
    NiAVObject::CopyMembers(clone, context);
    clone->m_usCameraFlags = m_usCameraFlags;
    std::copy(&m_afWorldToCam[0][0], &m_afWorldToCam[0][0] + 16, &clone->m_afWorldToCam[0][0]);
    clone->m_kWorld.m_Translate = m_kWorld.m_Translate;
    clone->m_kWorldDir = m_kWorldDir;
    clone->m_kWorldUp = m_kWorldUp;
    clone->m_kWorldRight = m_kWorldRight;
    clone->m_kViewFrustum = m_kViewFrustum;
    clone->m_kPort = m_kPort;
    clone->m_fLODAdjust = m_fLODAdjust;
    for (std::uint32_t i = 0; i < FrustumPlanes::MAX_PLANES; ++i)
    {
        clone->m_kFrustumPlanes.m_akPlanes[i] = m_kFrustumPlanes.m_akPlanes[i];
    }
    clone->m_kScreenPolygons.SetGrowBy(m_kScreenPolygons.GetGrowBy());
    clone->m_kScreenTextures.SetGrowBy(m_kScreenTextures.GetGrowBy());
    // Sized before the loops so that StoreAt can put each copy in the same slot as its source,
    // with gaps preserved.
    clone->m_kScreenPolygons.SetSize(m_kScreenPolygons.GetAllocatedSize());
    clone->m_kScreenTextures.SetSize(m_kScreenTextures.GetAllocatedSize());
    for (std::uint32_t i = 0; i < m_kScreenPolygons.GetSize(); ++i)
    {
        if (NiScreenPolygon* polygon = m_kScreenPolygons.GetAt(i))
        {
            clone->m_kScreenPolygons.StoreAt(i, static_cast<NiScreenPolygon*>(polygon->CloneInstance(context)));
        }
    }
    for (std::uint32_t i = 0; i < m_kScreenTextures.GetSize(); ++i)
    {
        if (NiScreenTexture* texture = m_kScreenTextures.GetAt(i))
        {
            clone->m_kScreenTextures.StoreAt(i, static_cast<NiScreenTexture*>(texture->CloneInstance(context)));
        }
    }
    clone->m_spScene = nullptr;
    clone->m_spRenderer = nullptr;
}

// The screen items are held in the camera's own lists, so this cloning step has to be forwarded to
// them here.
void NiCamera::FinishClone(CloneContext& context)
{
    NiAVObject::FinishClone(context);
    for (std::uint32_t i = 0; i < m_kScreenPolygons.GetSize(); ++i)
    {
        if (NiScreenPolygon* polygon = m_kScreenPolygons.GetAt(i))
        {
            polygon->FinishClone(context);
        }
    }
    for (std::uint32_t i = 0; i < m_kScreenTextures.GetSize(); ++i)
    {
        if (NiScreenTexture* texture = m_kScreenTextures.GetAt(i))
        {
            texture->FinishClone(context);
        }
    }
}

// Floats are compared exactly. The screen lists are compared slot by slot, so the same items with
// gaps in different places do not match. Scene and renderer take no part.
bool NiCamera::IsEqualTo(const NiObject* other) const
{
    if (!NiAVObject::IsEqualTo(other))
    {
        return false;
    }
    const auto* camera = static_cast<const NiCamera*>(other);
    const Frustum& a = m_kViewFrustum;
    const Frustum& b = camera->m_kViewFrustum;
    if (a.m_fLeft != b.m_fLeft || a.m_fRight != b.m_fRight || a.m_fTop != b.m_fTop || a.m_fBottom != b.m_fBottom ||
        a.m_fNear != b.m_fNear || a.m_fFar != b.m_fFar)
    {
        return false;
    }
    const ViewportRect& p = m_kPort;
    const ViewportRect& q = camera->m_kPort;
    if (p.m_left != q.m_left || p.m_right != q.m_right || p.m_top != q.m_top || p.m_bottom != q.m_bottom ||
        m_fLODAdjust != camera->m_fLODAdjust)
    {
        return false;
    }
    if (m_kScreenPolygons.GetSize() != camera->m_kScreenPolygons.GetSize() ||
        m_kScreenTextures.GetSize() != camera->m_kScreenTextures.GetSize())
    {
        return false;
    }
    for (std::uint32_t i = 0; i < m_kScreenPolygons.GetSize(); ++i)
    {
        const NiScreenPolygon* mine = m_kScreenPolygons.GetAt(i);
        const NiScreenPolygon* theirs = camera->m_kScreenPolygons.GetAt(i);
        if (static_cast<bool>(mine) != static_cast<bool>(theirs) || (mine && !mine->IsEqualTo(theirs)))
        {
            return false;
        }
    }
    for (std::uint32_t i = 0; i < m_kScreenTextures.GetSize(); ++i)
    {
        const NiScreenTexture* mine = m_kScreenTextures.GetAt(i);
        const NiScreenTexture* theirs = camera->m_kScreenTextures.GetAt(i);
        if (static_cast<bool>(mine) != static_cast<bool>(theirs) || (mine && !mine->IsEqualTo(theirs)))
        {
            return false;
        }
    }
    return true;
}

void NiCamera::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiAVObject::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiCamera"));
    strings.push_back(m_kViewFrustum.MakeViewerString("m_kViewFrustum"));
    strings.push_back(FormatViewerText("%s = (L=%g,R=%g,T=%g,B=%g)", "m_kPort", static_cast<double>(m_kPort.m_left),
                                       static_cast<double>(m_kPort.m_right), static_cast<double>(m_kPort.m_top),
                                       static_cast<double>(m_kPort.m_bottom)));
    strings.push_back(MakePoint3ViewerString(m_kWorldDir, "m_kWorldDir"));
    strings.push_back(MakePoint3ViewerString(m_kWorldUp, "m_kWorldUp"));
    strings.push_back(MakePoint3ViewerString(m_kWorldRight, "m_kWorldRight"));
}

// --- streaming ---

void NiCamera::ReadFromStream(NiStream& stream)
{
    // The order of reads is the file layout and must stay in step with WriteToStream. Links are
    // only recorded here; ResolveLinks turns them into pointers.
    NiAVObject::ReadFromStream(stream);
    const std::uint32_t version = stream.GetFileVersion();
    if (version >= NiStream::Version(10, 0, 1, 2))
    {
        stream.Read(m_usCameraFlags);
    }
    else
    {
        // Older files keep these nine bits in the shared object flags, starting at bit 6: 0x0040
        // becomes 1.
        m_usCameraFlags = static_cast<std::uint16_t>((stream.m_usLegacyObjectFlags >> 6) & 0x1FF);
    }
    stream.Read(m_kViewFrustum.m_fLeft);
    stream.Read(m_kViewFrustum.m_fRight);
    stream.Read(m_kViewFrustum.m_fTop);
    stream.Read(m_kViewFrustum.m_fBottom);
    stream.Read(m_kViewFrustum.m_fNear);
    stream.Read(m_kViewFrustum.m_fFar);
    m_kViewFrustum.m_bOrtho = 0;
    if (version >= NiStream::Version(10, 0, 1, 5))
    {
        m_kViewFrustum.m_bOrtho = stream.ReadBool8() ? 1 : 0;
    }
    stream.Read(m_kPort.m_left);
    stream.Read(m_kPort.m_right);
    stream.Read(m_kPort.m_top);
    stream.Read(m_kPort.m_bottom);
    stream.Read(m_fLODAdjust);
    // Records the scene link, followed by the polygon list and then the lists that depend on the
    // version.
    stream.TakeLinkIndex();
    stream.ReadLinkList();
    if (version >= NiStream::Version(4, 1, 0, 4))
    {
        stream.ReadLinkList();
    }
    if (version >= NiStream::Version(10, 0, 1, 7) && version <= NiStream::Version(10, 0, 1, 14))
    {
        stream.ReadLinkList();
    }
}

// Consumes links in exactly the order ReadFromStream recorded them and under the same version
// tests. A mismatch would give the wrong links to whatever is resolved next.
void NiCamera::ResolveLinks(NiStream& stream)
{
    NiAVObject::ResolveLinks(stream);
    const std::uint32_t version = stream.GetFileVersion();
    m_spScene = stream.NextLinkedObjectAs<NiNode>();
    std::uint32_t count = stream.NextLinkCount();
    for (std::uint32_t i = 0; i < count; ++i)
    {
        m_kScreenPolygons.Add(stream.NextLinkedObjectAs<NiScreenPolygon>());
    }
    if (version >= NiStream::Version(4, 1, 0, 4))
    {
        count = stream.NextLinkCount();
        for (std::uint32_t i = 0; i < count; ++i)
        {
            m_kScreenTextures.Add(stream.NextLinkedObjectAs<NiScreenTexture>());
        }
    }
    if (version >= NiStream::Version(10, 0, 1, 7) && version <= NiStream::Version(10, 0, 1, 14))
    {
        count = stream.NextLinkCount();
        for (std::uint32_t i = 0; i < count; ++i)
        {
            // No member receives this list, but its links must still be consumed to keep the
            // sequence aligned.
            stream.NextLinkedObject();
        }
    }
}

// Walks from the camera up through its parents, so it needs the parent links in place. A scene
// that contains the camera would form a loop, because the camera itself refers to that scene; the
// reference is dropped and the stream marked corrupt.
void NiCamera::AfterLinkFixup(NiStream& stream)
{
    NiAVObject::AfterLinkFixup(stream);
    if (!m_spScene)
    {
        return;
    }
    for (const NiAVObject* walk = this; walk; walk = walk->GetParent())
    {
        if (walk == m_spScene.Get())
        {
            m_spScene = nullptr;
            stream.MarkCorrupt("a camera's scene root contains the camera");
            return;
        }
    }
}

// Registers the objects that WriteToStream links to. A false result from the base ends the walk
// before those objects are visited.
bool NiCamera::RegisterForWrite(NiStream& stream)
{
    if (!NiAVObject::RegisterForWrite(stream))
    {
        return false;
    }
    if (m_spScene)
    {
        m_spScene->RegisterForWrite(stream);
    }
    for (std::uint32_t i = 0; i < m_kScreenPolygons.GetSize(); ++i)
    {
        if (NiScreenPolygon* polygon = m_kScreenPolygons.GetAt(i))
        {
            polygon->RegisterForWrite(stream);
        }
    }
    for (std::uint32_t i = 0; i < m_kScreenTextures.GetSize(); ++i)
    {
        if (NiScreenTexture* texture = m_kScreenTextures.GetAt(i))
        {
            texture->RegisterForWrite(stream);
        }
    }
    return true;
}

void NiCamera::WriteToStream(NiStream& stream)
{
    NiAVObject::WriteToStream(stream);
    stream.Write(m_usCameraFlags);
    stream.Write(m_kViewFrustum.m_fLeft);
    stream.Write(m_kViewFrustum.m_fRight);
    stream.Write(m_kViewFrustum.m_fTop);
    stream.Write(m_kViewFrustum.m_fBottom);
    stream.Write(m_kViewFrustum.m_fNear);
    stream.Write(m_kViewFrustum.m_fFar);
    stream.WriteBool8(m_kViewFrustum.m_bOrtho != 0);
    stream.Write(m_kPort.m_left);
    stream.Write(m_kPort.m_right);
    stream.Write(m_kPort.m_top);
    stream.Write(m_kPort.m_bottom);
    stream.Write(m_fLODAdjust);
    stream.WriteLink(m_spScene);
    // The count includes null slots and each slot gets a link, so the count always matches the
    // number of links that follow.
    stream.Write(m_kScreenPolygons.GetSize());
    for (std::uint32_t i = 0; i < m_kScreenPolygons.GetSize(); ++i)
    {
        stream.WriteLink(m_kScreenPolygons.GetAt(i));
    }
    stream.Write(m_kScreenTextures.GetSize());
    for (std::uint32_t i = 0; i < m_kScreenTextures.GetSize(); ++i)
    {
        stream.WriteLink(m_kScreenTextures.GetAt(i));
    }
}
