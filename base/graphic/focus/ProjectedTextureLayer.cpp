/*
 * Draws a texture onto the scene triangles around the layer's centre by copying those triangles
 * into the layer's own batches. Render drives it: the camera is placed over the centre, the layer
 * is marked dirty and refreshed, Build hands the terrain root to the collector, and AcceptTriangle
 * copies what the collector delivers. The camera serves both steps, since its frustum limits the
 * collection and its right and up vectors give the texture coordinates. It must therefore be
 * placed before the collection starts. Textures sit on the batches' properties and can change
 * without new geometry.
 */
#include "base/graphic/focus/ProjectedTextureLayer.h"

#include "base/graphic/environment/GraphicTiledGrid.h"
#include "engine/main/geometry/NiTriShapeDynamicData.h"
#include "engine/main/render/NiRenderer.h"
#include "engine/main/scene/NiFlagProperties.h"
#include "engine/main/scene/NiTexturingProperty.h"

namespace
{
// A free function because the collector base takes the camera in the initialiser list, before the
// layer's own members exist. The constructor body adds the orientation, and PositionCamera later
// replaces the place and the side planes.
NiCamera* MakeProjectionCamera(float height)
{
    auto* camera = new NiCamera;
    camera->SetTranslate(NiPoint3(0.0f, 0.0f, height));
    camera->SetViewFrustum(Frustum(-0.5f, 0.5f, 0.5f, -0.5f, ProjectedTextureLayer::kNearDistance,
                                   ProjectedTextureLayer::kFarDistance, false));
    return camera;
}

// Null when the batch has no texturing property, so callers test the result.
NiTexturingProperty* ProjectedTexturing(const NiTriShape& batch)
{
    return static_cast<NiTexturingProperty*>(batch.FindPropertyOfType(NiProperty::TEXTURING));
}
} // namespace

ProjectedTextureLayer::ProjectedTextureLayer(std::int32_t triangleRoom, float heightOffset, ThreadManager* pool)
    : DecalLayer(triangleRoom), TriangleCollector(MakeProjectionCamera(kCameraHeight), pool),
      m_heightOffset(heightOffset)
{
    // Looking along the view direction with the world's y axis up: right = direction x up.
    const NiPoint3 up(0.0f, 1.0f, 0.0f);
    // With direction (0, 0, -1) and up (0, 1, 0) the cross product is (1, 0, 0), so right is the
    // world's x axis. The view direction goes into the first column, the camera's local x axis.
    m_baseOrientation.SetColumns(m_viewDirection, up, m_viewDirection.Cross(up));
    GetCamera()->SetRotate(m_baseOrientation);
    GetCamera()->UpdateTree(0.0f);
    backFaceTest = true;
    multiThreaded = true;
    m_color = NiColor(1.0f, 1.0f, 1.0f);
    m_alpha = 1.0f;
    m_radius = 2.0f;
    CreateBatches();
}

ProjectedTextureLayer::~ProjectedTextureLayer() = default;

void ProjectedTextureLayer::CreateTexturing(NiTriShape& batch)
{
    auto* texturing = new NiTexturingProperty();
    texturing->SetApplyMode(2);
    texturing->SetBaseMapTexture(m_texture);
    batch.AttachProperty(texturing);
    if (m_wireframeAvailable)
    {
        auto* lines = new NiWireframeProperty();
        // Off until SetWireframe(true), so the ordinary pass draws filled triangles.
        lines->SetSwitch(false);
        batch.AttachProperty(lines);
    }
}

void ProjectedTextureLayer::SetTexture(NiTexture* texture)
{
    m_texture = texture;
    for (const NiPointer<NiTriShape>& batch : m_batches)
    {
        if (NiTexturingProperty* texturing = batch ? ProjectedTexturing(*batch) : nullptr)
        {
            texturing->SetBaseMapTexture(texture);
        }
    }
    m_hasTexture = texture != nullptr;
}

// Only the flag falls: the layer and its batches keep the old texture, and GetTexture still
// returns it. SetTexture with a texture turns drawing on again.
void ProjectedTextureLayer::ClearTexture()
{
    m_hasTexture = false;
}

void ProjectedTextureLayer::SetWireframeTexture(NiTexture* texture)
{
    m_wireframeTexture = texture;
    m_wireframeAvailable = texture != nullptr;
}

void ProjectedTextureLayer::SetRotation(const NiPoint3& rotation)
{
    Matrix3x3 turn;
    turn.SetRotationAboutZ(rotation.z);
    // Each call starts from the base orientation, so turns replace one another and do not add up.
    // The world vectors follow at the next UpdateTree, which PositionCamera calls.
    GetCamera()->SetRotate(turn * m_baseOrientation);
}

void ProjectedTextureLayer::SetWireframe(bool on)
{
    for (const NiPointer<NiTriShape>& batch : m_batches)
    {
        if (!batch)
        {
            continue;
        }
        if (auto* lines = static_cast<NiWireframeProperty*>(batch->FindPropertyOfType(NiProperty::WIREFRAME)))
        {
            lines->SetSwitch(on);
        }
        if (NiTexturingProperty* texturing = ProjectedTexturing(*batch))
        {
            texturing->SetBaseMapTexture(on ? m_wireframeTexture : m_texture);
        }
    }
}

bool ProjectedTextureLayer::RestoreAfterReset()
{
    NiRenderer* renderer = NiRenderer::GetCurrent();
    if (!renderer)
    {
        return true;
    }
    bool restored = true;
    for (const NiPointer<NiTriShape>& batch : m_batches)
    {
        if (batch)
        {
            // The call stands before "&& restored" so that a failed batch does not stop the later
            // ones from being prepared.
            restored = renderer->PreloadGeometry(batch, 1, nullptr, false, false) && restored;
        }
    }
    return restored;
}

bool ProjectedTextureLayer::Build()
{
    Collect(m_terrainRoot);
    return true;
}

void ProjectedTextureLayer::UpdateBounds()
{
    BoundSphere bound;
    // The margin keeps the bound a little wider than the area: a radius of 2 gives 2.1.
    bound.Set(m_centre, 1.05f * m_radius);
    for (const NiPointer<NiTriShape>& batch : m_batches)
    {
        if (batch)
        {
            batch->GetModelData()->SetBound(bound);
            // Carries the new model bound into the world bound, which Render's view test reads.
            batch->UpdateTree(0.0f, false);
        }
    }
}

void ProjectedTextureLayer::PositionCamera()
{
    NiCamera* camera = GetCamera();
    camera->SetTranslate(m_centre - m_viewDirection * m_cameraHeight);
    const float distance = (camera->GetTranslate() - m_centre).Length();
    // The half width is a slope, the extent at distance 1: radius 2 seen from 25000 gives 2 /
    // 25000 * 1.05 = 0.000084. A zero distance gives a zero width instead of a division by zero.
    const float half = distance > 0.0f ? m_radius / distance * 1.05f : 0.0f;
    Frustum frustum = camera->GetViewFrustum();
    frustum.m_fLeft = -half;
    frustum.m_fRight = half;
    frustum.m_fTop = half;
    frustum.m_fBottom = -half;
    camera->SetViewFrustum(frustum);
    camera->UpdateTree(0.0f);
}

void ProjectedTextureLayer::AcceptTriangle(const Triangle& triangle, std::uint32_t /*threadSlot*/)
{
    NiTriShape* batch = GetBatchWithRoom(false);
    if (!batch)
    {
        return;
    }
    const NiCamera* camera = GetCamera();
    const NiPoint3& right = camera->GetWorldRightVector();
    const NiPoint3& up = camera->GetWorldUpVector();
    NiPoint3 corners[3];
    TexCoord coordinates[3];
    for (std::uint32_t k = 0; k < 3; ++k)
    {
        // Taken from the unclamped corner. The camera looks straight down, so raising a corner
        // leaves its texture coordinates as they are.
        const NiPoint3 d = triangle[k] - m_centre;
        corners[k] = triangle[k];
        if (clampBelowCentre && d.z < 0.0f)
        {
            corners[k].z = m_centre.z;
        }
        // The centre maps to (0.5, 0.5). With a u scale of 0.25, a corner 2 units to the right
        // gets u = 1. The minus sign makes v fall towards the camera's up side.
        coordinates[k] = TexCoord((right * d) * m_uScale + 0.5f, -(up * d) * m_vScale + 0.5f);
        // Lifted after the clamp: with the centre at height 10 and an offset of 0.5, a corner at 8
        // ends at 10.5.
        corners[k].z += m_heightOffset;
    }
    AppendTriangle(*batch, corners, coordinates);
}

void ProjectedTextureLayer::Render(NiCamera* camera)
{
    if (!m_hasTexture)
    {
        return;
    }
    if (m_terrainRoot)
    {
        m_rootPosition = m_terrainRoot->GetWorldTranslate();
    }
    if (camera)
    {
        bool inView = false;
        for (const NiPointer<NiTriShape>& batch : m_batches)
        {
            if (batch && !GraphicTiledGrid::IsOutsideSidePlanes(*camera, batch->GetWorldBound().m_kCenter,
                                                                batch->GetWorldBound().m_fRadius))
            {
                inView = true;
                break;
            }
        }
        if (!inView)
        {
            // The batches may still carry bounds from an earlier centre. Fresh ones let the next
            // call find a layer that has moved into view.
            UpdateBounds();
            return;
        }
    }
    PositionCamera();
    // Marks the geometry as stale even if nothing moved, so that Refresh gathers it again.
    SetDirty();
    Refresh();
    if (wireframe && m_wireframeAvailable)
    {
        SetWireframe(true);
        DecalLayer::Render(camera);
        // Puts the layer texture back before the ordinary pass, which draws the same batches
        // again.
        SetWireframe(false);
    }
    DecalLayer::Render(camera);
}
