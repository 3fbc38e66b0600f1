/*
 * Draws grass as a grid of square nodes, each owning its blades and a geometry of its own.
 * Initialize loads the atlas and lays out the nodes; Update then culls them by distance and side
 * planes and has RebuildNode rewrite the vertices of those whose grass may look different.
 * Distance shortens the blades here, and their movement is left to the shader, which gets lean and
 * sway through the normals and the clock through constants. Update also takes the frame time and
 * sets the visibility that Render relies on, so it has to run first.
 */
#include "base/graphic/environment/GrassNodeRenderer.h"

#include "base/graphic/data/GraphicData.h"
#include "base/graphic/effects/ShadowMapping.h"
#include "base/graphic/environment/GrassShape.h"
#include "base/graphic/shaders/ShaderSystem.h"
#include "base/terrain/TerrainImpl.h"
#include "base/time/AITime.h"
#include "base/utils/FastLength.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/geometry/NiTriShapeDynamicData.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/main/textures/NiTexture.h"
#include "engine/renderer/shaders/NiD3DShaderFactory.h"

#include <algorithm>
#include <cmath>
#include <numbers>

GrassNodeRenderer::~GrassNodeRenderer()
{
    Release();
}

// Begins from a released state and sets m_initialised last, once atlas and nodes both exist.
bool GrassNodeRenderer::Initialize(std::uint32_t cellCount)
{
    Release();
    const NiPointer<NiTexture> atlas = LoadDecals(cellCount);
    if (!atlas)
    {
        return false;
    }
    if (!BuildNodes(atlas))
    {
        // Release gives back the decals only when m_initialised is set, so a failed build has to
        // do it here.
        ReleaseDecals();
        return false;
    }
    m_initialised = true;
    return true;
}

// Splits the terrain into squares of cellsPerNodeSide cells and scatters density blades in each
// cell. The geometries stay without blades until Update first finds a node in view. A node whose
// shape cannot be made is kept, and the other methods pass over it.
bool GrassNodeRenderer::BuildNodes(NiTexture* atlas)
{
    m_nodes.clear();
    if (!SingletonExists<TerrainImpl>())
    {
        return false;
    }
    TerrainImpl& terrain = *TERRAIN();
    const std::int32_t gridSide = terrain.GetNumGridPoints();
    if (gridSide < 2)
    {
        return false;
    }
    const std::uint32_t side = cellsPerNodeSide;
    // A full node must fit 16-bit counts at four vertices a blade. With 16 x 16 cells, a density
    // of 63 needs 64512 vertices and passes; 64 needs 65536 and is refused.
    if (static_cast<std::uint64_t>(side) * side * density * 4 > 65535)
    {
        LogDebugFormat(LOGSOURCE(), L"Grass nodes of # x # cells with # blades each need more than 65535 vertices",
                       side, side, static_cast<std::uint32_t>(density));
        return false;
    }
    const float cellSize = terrain.GetTerrainSize() / static_cast<float>(gridSide - 1);
    // Rounds up so that a partial node covers the rest: 100 grid points in nodes of 16 give (100 +
    // 15) / 16 = 7 nodes per side.
    const auto nodesPerSide = static_cast<std::uint32_t>((static_cast<std::uint32_t>(gridSide) + side - 1) / side);
    const std::uint32_t half = side / 2;
    // Half the node's diagonal for an even side: 16 cells of 200 units give 1.414 x 8 x 200, about
    // 2263.
    const float radius = std::numbers::sqrt2_v<float> * static_cast<float>(half) * cellSize;
    const std::uint32_t bladesPerNode = side * side * density;
    const auto cellRange = static_cast<std::int64_t>(gridSide) * gridSide;
    const float degrees = std::numbers::pi_v<float> / 180.0f;
    m_nodes.reserve(static_cast<std::size_t>(nodesPerSide) * nodesPerSide);
    for (std::uint32_t i = 0; i < nodesPerSide; ++i)
    {
        for (std::uint32_t j = 0; j < nodesPerSide; ++j)
        {
            auto node = std::make_unique<Node>();
            // Node 1 with 16 cells of 200 units has its centre at (16 + 8) x 200 + 100 = 4900.
            node->centre.x = static_cast<float>(side * j + half) * cellSize + cellSize * 0.5f;
            node->centre.y = static_cast<float>(side * i + half) * cellSize + cellSize * 0.5f;
            node->centre.z = GroundHeight(terrain, node->centre.x, node->centre.y);
            node->radius = radius;
            for (std::uint32_t r = side * i; r < side * i + side; ++r)
            {
                for (std::uint32_t c = side * j; c < side * j + side; ++c)
                {
                    const std::int64_t cell = static_cast<std::int64_t>(c) + static_cast<std::int64_t>(r) * gridSide;
                    // N grid points bound N - 1 cells, so the last column and row carry no grass.
                    // The cell number still steps by gridSide per row, as the terrain's points do.
                    if (c >= static_cast<std::uint32_t>(gridSide - 1) ||
                        r >= static_cast<std::uint32_t>(gridSide - 1) || cell >= cellRange)
                    {
                        continue;
                    }
                    const float px = (static_cast<float>(c) + 0.5f) * cellSize;
                    const float py = (static_cast<float>(r) + 0.5f) * cellSize;
                    for (std::uint32_t n = 0; n < density; ++n)
                    {
                        const BladeVariants variants = DrawBladeVariants();
                        RandomBetween(0.0f, 1.0f); // drawn and not used: keeps the sequence of the layout
                        const float ox = RandomBetween(-variation, variation);
                        const float oy = RandomBetween(-variation, variation);
                        const float w = HalfWidth(variants);
                        const float yaw = RandomBetween(0.0f, 360.0f) * degrees;
                        Blade blade{};
                        // The blade keeps its cell, so that RebuildNode can ask for blockers,
                        // surface, snow and decay cell by cell.
                        blade.cell = static_cast<std::int32_t>(cell);
                        PlaceBlade(terrain, px, py, ox, oy, w, yaw, 0.0f, variants, blade);
                        node->blades.push_back(blade);
                    }
                }
            }
            // Sized for a full node even at the border, where fewer blades exist; the active
            // counts decide how much is drawn.
            node->shape = grass::CreateGrassShape(bladesPerNode, true, atlas);
            if (node->shape)
            {
                grass::GrassShapeData(*node->shape)->SetBound(BoundSphere{node->centre, radius});
                grass::AttachGrassShader(*node->shape, SHADER_AnimatedGrass);
                node->shape->UpdateTree(0.0f);
                node->shape->RefreshPropertyStates();
                node->shape->RefreshEffectStates();
            }
            m_nodes.push_back(std::move(node));
        }
    }
    return true;
}

// The nodes go in any case; the decals only after a successful Initialize, which returns them
// itself when it fails.
void GrassNodeRenderer::Release()
{
    m_nodes.clear();
    if (m_initialised)
    {
        ReleaseDecals();
    }
    m_initialised = false;
}

// Attaches the shader of the present mode, so a reload during shadow map generation does not fall
// back to the normal one. False when there are no nodes.
bool GrassNodeRenderer::ReloadShaders()
{
    for (const auto& node : m_nodes)
    {
        if (node->shape)
        {
            grass::AttachGrassShader(*node->shape, shadowGeneration ? SHADER_ShadowMapGeneration_AnimatedGrass
                                                                    : SHADER_AnimatedGrass);
            node->shape->RefreshPropertyStates();
        }
    }
    return !m_nodes.empty();
}

// The cell set is not used: a change of one of these kinds marks all nodes. The cost is spread
// out, because a node is rebuilt only once Update finds it in view.
bool GrassNodeRenderer::OnGroundChanged(std::int32_t kind, const std::set<std::int32_t>&)
{
    if (kind != kChangeBlockers && kind != kChangeCells && kind != kChangeSettled)
    {
        return false;
    }
    for (const auto& node : m_nodes)
    {
        node->dirty = true;
    }
    return true;
}

// Decides for each node whether it is seen and whether its vertices are out of date. Blocker
// changes come first, since RebuildNode reads the counts.
bool GrassNodeRenderer::Update(NiCamera* camera, float)
{
    ApplyBlockerChanges();
    // Taken here, between frames: the AI step advances the clock while the render thread draws.
    if (SingletonExists<AITime>())
    {
        frameTime = static_cast<float>(AITIME()->GameSeconds());
    }
    if (!camera || surfaceDecalIndex.empty() || !SingletonExists<TerrainImpl>())
    {
        return false;
    }
    float hide = 0.0f;
    float far = 0.0f;
    ScaledDistances(hide, far);
    // With far = 3000 and hide = 4000, a node at 3250 gets a fade of 0.75, which RebuildNode
    // applies to the blade height.
    const float fadeScale = hide != far ? 1.0f / (hide - far) : 0.0f;
    const float columnScale = 1.0f / static_cast<float>(std::max<std::uint32_t>(atlasColumns, 1));
    const NiPoint3& eye = camera->GetWorldLocation();
    const Plane* planes = camera->GetFrustumPlanes().m_akPlanes;
    for (const auto& owned : m_nodes)
    {
        Node& node = *owned;
        const float d = FastLength(node.centre - eye);
        // Exact comparison is enough: a camera at rest gives the same distance again. RebuildNode
        // can move centre.z, so a node may count as changed once more on the next frame before it
        // settles.
        const bool changed = d != node.lastDistance || node.dirty;
        node.visible = d < hide;
        for (std::uint32_t p = FrustumPlanes::LEFT_PLANE; node.visible && p <= FrustumPlanes::BOTTOM_PLANE; ++p)
        {
            // The node is outside as soon as its whole sphere lies behind one side plane. The near
            // and far planes are not tested; hide limits the depth.
            node.visible = planes[p].Distance(node.centre) > -node.radius;
        }
        if (!node.visible)
        {
            // Rebuilt when it comes back into view: a node out of view is not touched while the
            // camera moves, or every hidden node would be rebuilt every frame. Its last distance
            // stays the one its vertices were made for, so a camera that moved while looking
            // away and then only turns still finds the node changed.
            node.builtInFull = false;
            continue;
        }
        node.lastDistance = d;
        float fade = 1.0f;
        // Beyond far the blade height depends on the distance, so the flag is dropped and a moving
        // camera causes a rebuild.
        if (d > far)
        {
            node.builtInFull = false;
            fade = 1.0f - (d - far) * fadeScale;
        }
        // Nearer than far the fade is 1, so a node already built is left alone however the camera
        // moves, until it turns dirty or has been out of view.
        if ((node.builtInFull && !node.dirty) || !changed)
        {
            continue;
        }
        RebuildNode(node, fade, columnScale);
    }
    return true;
}

// Rewrites the geometry from the node's blades with current ground, snow, decay and blockers.
// Blades that are left out leave no gap, because n counts only those written.
void GrassNodeRenderer::RebuildNode(Node& node, float fade, float columnScale)
{
    // Set before the shape check, so a node without a shape does not stay dirty.
    node.builtInFull = true;
    node.dirty = false;
    if (!node.shape)
    {
        return;
    }
    TerrainImpl& terrain = *TERRAIN();
    NiTriShapeDynamicData* data = grass::GrassShapeData(*node.shape);
    // With the counts at zero, a node that ends up without blades is skipped by Render.
    data->SetActiveVertexCount(0);
    data->SetActiveTriangleCount(0);
    NiPoint3* positions = data->GetVertices();
    NiPoint3* normals = data->GetNormals();
    TexCoord* uv = data->GetTextures();
    const std::uint32_t room = data->GetVertexCount() / 4;
    std::uint32_t n = 0;
    float highest = -100000.0f;
    for (Blade& blade : node.blades)
    {
        if (n >= room)
        {
            break;
        }
        if (BlockerCount(blade.cell) >= 1)
        {
            continue;
        }
        std::int32_t surface = 0;
        float weight = 0.0f;
        float decay = 0.0f;
        if (!CellSurface(terrain, blade.cell, surface, weight, decay))
        {
            continue;
        }
        const std::int32_t g = DecalIndexOf(surface);
        if (g == -1 || weight >= snowFade)
        {
            continue;
        }
        // The fade applies to all surfaces, snow and decay only where decay is enabled. A snow
        // share of 0.25, a fade of 0.5 and a decay of 0.2 leave 0.75 x 0.5 x 0.8 = 0.3 of the
        // height.
        const float scale = DecayEnabledFor(surface) ? (1.0f - weight * inverseSnowFade) * fade * (1.0f - decay) : fade;
        // Sampled on each rebuild, whatever caused it, so no separate record of height changes is
        // needed.
        blade.z1 = GroundHeight(terrain, blade.x1, blade.y1) - 2.0f;
        blade.z2 = GroundHeight(terrain, blade.x2, blade.y2) - 2.0f;
        const float t = heightVariants[blade.height] * scale;
        NiPoint3* p = positions + 4 * n;
        p[0] = NiPoint3(blade.x1, blade.y1, blade.z1);
        p[1] = NiPoint3(blade.x2, blade.y2, blade.z2);
        p[2] = NiPoint3(blade.x2, blade.y2, blade.z2 + t);
        p[3] = NiPoint3(blade.x1, blade.y1, blade.z1 + t);
        // Maps the sway variants 0 to 7 to 0.125 to 1; variant 3 gives 0.5.
        const float sway = (static_cast<float>(blade.sway) + 1.0f) * 0.125f;
        NiPoint3* q = normals + 4 * n;
        // These normals carry no surface direction: x and y hold the lean, z the sway. The foot
        // corners have z = 0 and the tips a positive value, which tells the two apart.
        q[0] = q[1] = NiPoint3(blade.leanX, blade.leanY, 0.0f);
        q[2] = q[3] = NiPoint3(blade.leanX, blade.leanY, sway);
        // The 0.01 inset keeps the quad inside its own atlas row: with tileHeight 0.5, row 0 runs
        // from 0.01 to 0.49.
        const float top = static_cast<float>(g) * tileHeight + 0.01f;
        const float bottom = top + tileHeight - 0.02f;
        const float left = columnVariants[blade.column] * columnScale;
        const float right = left + repeatVariants[blade.repeat] * columnScale;
        TexCoord* w = uv + 4 * n;
        w[0] = TexCoord(left, bottom);
        w[1] = TexCoord(right, bottom);
        w[2] = TexCoord(right, top);
        w[3] = TexCoord(left, top);
        highest = std::max(highest, blade.z1);
        ++n;
    }
    // Leaves the old centre and bound, since highest was never raised from its starting value.
    if (n == 0)
    {
        return;
    }
    // The centre rises to the highest blade foot, and Update uses it for both distance and plane
    // tests from the next frame on.
    node.centre.z = highest;
    data->SetBound(BoundSphere{node.centre, node.radius});
    data->SetActiveTriangleCount(static_cast<std::uint16_t>(2 * n));
    data->SetActiveVertexCount(static_cast<std::uint16_t>(4 * n));
    data->MarkChanged(NiGeometryData::DIRTY_VERTEX | NiGeometryData::DIRTY_NORMAL | NiGeometryData::DIRTY_TEXTURE);
    node.shape->UpdateTree(0.0f);
}

// Advances the animation clock, writes the shared constants and draws the nodes that the last
// Update left visible.
void GrassNodeRenderer::Render(NiRenderer* renderer, bool withShadowMap)
{
    if (!renderer)
    {
        return;
    }
    WriteLightConstants(false);
    const float now = frameTime;
    // Wind speeds up the clock instead of scaling the total, so a change of wind does not make the
    // grass jump. With wind 0.5, a step of 0.02 adds 0.03. A clock that runs backwards adds
    // nothing, and neither does a second call with the same frameTime.
    m_animationTime += (wind + 1.0f) * std::max(0.0f, now - m_lastTime);
    m_lastTime = now;
    WriteGlobalShaderConstant("TIME", sizeof(float), &m_animationTime);
    WriteGlobalShaderConstant("WIND", sizeof(float), &wind);
    NiTexture* shadow = withShadowMap && SingletonExists<ShadowMapping>() ? SHADOWMAPPING()->GetTexture() : nullptr;
    // Without a shadow map the nodes get this texture instead, so one bound in an earlier pass
    // does not linger.
    if (!shadow && SingletonExists<GraphicData>())
    {
        shadow = GRAPHICDATA()->GetTexturingProperty(1);
    }
    for (const auto& node : m_nodes)
    {
        if (!node->visible || !node->shape || grass::GrassShapeData(*node->shape)->GetActiveTriangleCount() == 0)
        {
            continue;
        }
        grass::PutGrassShadowMap(*node->shape, shadow);
        node->shape->DrawImmediate(renderer);
    }
}

// Switches the shader of all nodes and stays in that mode until called with the opposite value.
// Returns true only if something was switched; without nodes the mode is left unchanged.
bool GrassNodeRenderer::SetShadowMapGeneration(bool on)
{
    if (on == shadowGeneration || m_nodes.empty())
    {
        return false;
    }
    shadowGeneration = on;
    for (const auto& node : m_nodes)
    {
        if (node->shape)
        {
            grass::AttachGrassShader(*node->shape,
                                     on ? SHADER_ShadowMapGeneration_AnimatedGrass : SHADER_AnimatedGrass);
        }
    }
    return true;
}
