/*
 * Makes, places and draws the water, either as a flat grid stretched over an area or as the
 * geometry of a mirror object. Initialize loads the textures and builds the grid; after that the
 * surface can be placed, given its textures and drawn. m_ownGeometry decides which of the two is
 * drawn, and m_reflectionMode which shader it carries outside the depth pass. The normal layers
 * are counted uses of shared resources, given back on destruction.
 */
#include "base/graphic/effects/WaterSurface.h"

#include "base/graphic/data/GraphicData.h"
#include "base/graphic/data/GraphicDataEntry.h"
#include "base/graphic/objects/GraphicObject.h"
#include "base/graphic/shaders/ShaderSystem.h"
#include "base/utils/Singleton.h"
#include "engine/main/geometry/NiGeometry.h"
#include "engine/main/geometry/NiTriStrips.h"
#include "engine/main/geometry/NiTriStripsData.h"
#include "engine/main/images/NiPixelData.h"
#include "engine/main/scene/NiAlphaProperty.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/main/scene/NiNode.h"
#include "engine/main/scene/NiTexturingProperty.h"
#include "engine/main/textures/NiSourceTexture.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

namespace
{
const wchar_t* const kTextureFolder = L"environment";

// The indices of one strip over a width x height grid (index = row x width + column), rows joined
// by two degenerate indices; the last two are dropped.
std::vector<std::uint16_t> BuildGridStripIndices(std::uint32_t width, std::uint32_t height)
{
    std::vector<std::uint16_t> indices;
    // Written as row + 1 < height so that a height of 0 gives no rows instead of wrapping around.
    for (std::uint32_t row = 0; row + 1 < height; ++row)
    {
        for (std::uint32_t column = 0; column < width; ++column)
        {
            // The next row's vertex goes before this row's, which fixes the winding. For a 3 x 3
            // grid the first row gives 3 0 4 1 5 2.
            indices.push_back(static_cast<std::uint16_t>((row + 1) * width + column));
            indices.push_back(static_cast<std::uint16_t>(row * width + column));
        }
        // Repeats this row's last vertex and the next strip row's first one. In the 3 x 3 grid
        // that adds 2 6 before 6 3 7 4 8 5, and the triangles across the join have no area.
        indices.push_back(static_cast<std::uint16_t>(row * width + width - 1));
        indices.push_back(static_cast<std::uint16_t>((row + 2) * width));
    }
    if (indices.size() >= 2)
    {
        // The last row's join has no row to lead to: in the 3 x 3 grid it would be 5 9, and 9 lies
        // past the last vertex, 8.
        indices.resize(indices.size() - 2);
    }
    return indices;
}

// The layer's texture with one use counted (given back by the destructor).
NiPointer<NiTexture> LoadLayer(const wchar_t* name)
{
    if (!SingletonExists<GraphicData>())
    {
        return nullptr;
    }
    GraphicData* data = GRAPHICDATA();
    if (!data->FindTextureEntry(name, kTextureFolder) || !data->LoadResource(name, kTextureFolder, true))
    {
        return nullptr;
    }
    GraphicDataEntry* entry = data->FindTextureEntry(name, kTextureFolder);
    return entry ? static_cast<NiTexture*>(entry->texture) : nullptr;
}

// Two pseudo-random bytes in the first two channels of every texel, the others zero; the water
// shaders read it as noise.
NiPointer<NiTexture> MakeNoiseTexture()
{
    constexpr std::uint32_t side = 256;
    NiPointer<NiPixelData> pixels = new NiPixelData(side, side, PixelFormat::STD_RGBA32);
    std::uint8_t* texel = pixels->GetPixels();
    for (std::uint32_t index = 0; index < side * side; ++index, texel += 4)
    {
        texel[0] = static_cast<std::uint8_t>(std::rand() & 0xFF);
        texel[1] = static_cast<std::uint8_t>(std::rand() & 0xFF);
    }
    pixels->MarkAsChanged();
    return NiSourceTexture::CreateFromPixelData(pixels, TexturePrefs());
}

bool SameValue(float a, float b)
{
    // The tolerance is absolute, about 1.2e-7. Neighbouring floats above 2 lie farther apart than
    // that, so for larger coordinates this amounts to exact equality.
    return std::fabs(a - b) <= std::numeric_limits<float>::epsilon();
}

// Blending with source alpha, kept otherwise as it was.
void MakeBlended(NiAVObject& object)
{
    auto* alpha = static_cast<NiAlphaProperty*>(object.FindPropertyOfType(NiProperty::ALPHA));
    if (!alpha)
    {
        alpha = new NiAlphaProperty;
        object.AttachProperty(alpha);
    }
    alpha->SetAlphaBlending(true);
    alpha->SetSrcBlendMode(NiAlphaProperty::ALPHA_SRCALPHA);
    alpha->SetDestBlendMode(NiAlphaProperty::ALPHA_INVSRCALPHA);
}

// Attaches a new property when the object has none, so callers can use the result without a null
// test.
NiTexturingProperty& TexturingOf(NiAVObject& object)
{
    auto* texturing = static_cast<NiTexturingProperty*>(object.FindPropertyOfType(NiProperty::TEXTURING));
    if (!texturing)
    {
        texturing = new NiTexturingProperty;
        object.AttachProperty(texturing);
    }
    return *texturing;
}

// Leaves a slot alone when it already holds the texture, so repeated binding allocates no new map.
// A null texture empties the slot.
void PutShaderMap(NiTexturingProperty& texturing, std::uint32_t index, NiTexture* texture)
{
    const NiTexturingProperty::ShaderMap* held = texturing.GetShaderMapAt(index);
    if (held && held->m_spTexture == texture)
    {
        return;
    }
    texturing.PutShaderMapAt(index, texture ? new NiTexturingProperty::ShaderMap(texture, 0, index) : nullptr);
}
} // namespace

WaterSurface::WaterSurface() = default;

WaterSurface::~WaterSurface()
{
    if (!SingletonExists<GraphicData>())
    {
        return;
    }
    // These names must match the ones Initialize loads, or the uses counted there are given back
    // to other entries. A layer that did not load is null and is passed over.
    const std::pair<const NiPointer<NiTexture>*, const wchar_t*> layers[] = {
        {&m_normal, L"w_normal"}, {&m_normal1, L"water_n1"}, {&m_normal2, L"water_n2"}};
    for (const auto& [texture, name] : layers)
    {
        if (*texture)
        {
            GRAPHICDATA()->UnloadResource(name, kTextureFolder, true);
        }
    }
}

bool WaterSurface::Initialize()
{
    // The noise has to exist before BuildGrid, which binds it to the grid. A missing normal layer
    // does not fail the call, since GetNormalLayerTexture falls back on the others.
    m_noise = MakeNoiseTexture();
    m_normal = LoadLayer(L"w_normal");
    m_normal1 = LoadLayer(L"water_n1");
    m_normal2 = LoadLayer(L"water_n2");
    BuildGrid();
    m_initialized = true;
    return true;
}

bool WaterSurface::InitializeShaders()
{
    if (!m_initialized)
    {
        return false;
    }
    // Looks the shader up again and sets it, which matters when the shader system did not yet
    // exist as the grid was built.
    SetReflectionMode(m_reflectionMode);
    return true;
}

void WaterSurface::BuildGrid()
{
    constexpr std::uint32_t side = kGridSide;
    const std::vector<std::uint16_t> indices = BuildGridStripIndices(side, side);
    auto* positions = new NiPoint3[side * side]{};
    auto* textures = new TexCoord[side * side]{};
    // Vertex and index counts are stored in 16 bits, so the side can be at most 181: that gives
    // 364 x 180 - 2 = 65,518 indices, while 182 would give 66,244.
    auto* lengths = new std::uint16_t[1]{static_cast<std::uint16_t>(indices.size())};
    auto* lists = new std::uint16_t[indices.size()];
    std::copy(indices.begin(), indices.end(), lists);
    // The geometry data takes over the four arrays, so they are not deleted here. A strip of n
    // indices has n - 2 triangles, the degenerate ones included.
    auto* data = new NiTriStripsData(static_cast<std::uint16_t>(side * side), positions, nullptr, nullptr, textures, 1,
                                     0, static_cast<std::uint16_t>(indices.size() - 2), 1, lengths, lists);
    m_grid = new NiTriStrips(data);
    m_grid->SetName("water");
    NiTexturingProperty& texturing = TexturingOf(*m_grid);
    texturing.SetApplyMode(0);
    PutShaderMap(texturing, kNoiseMap, m_noise);
    MakeBlended(*m_grid);
    // The new grid's vertices are all zero, so the next PlaceGrid must write them even if the area
    // is the same as before.
    m_placedOnce = false;
    ApplyShader(m_reflectionMode ? SHADER_WaterReflection : SHADER_Reflection);
    m_grid->UpdateTree(0.0f);
    m_grid->RefreshPropertyStates();
}

void WaterSurface::SetMirrorObject(GraphicObject* object)
{
    m_mirrorObject = object;
    mirrorFlag = object != nullptr;
    // The other methods test this flag before they follow m_mirrorObject. An object without a root
    // still sets mirrorFlag, but the grid is drawn in its place; null also returns to the grid.
    m_ownGeometry = object && object->root;
    if (m_ownGeometry)
    {
        PrepareOwnGeometry();
    }
}

void WaterSurface::PrepareOwnGeometry()
{
    // Reaches the object's geometries only because SetMirrorObject has already set m_ownGeometry.
    ApplyShader(m_reflectionMode ? SHADER_WaterReflection : SHADER_Reflection);
    for (NiGeometry* geometry : m_mirrorObject->geometries)
    {
        MakeBlended(*geometry);
        TexturingOf(*geometry).SetApplyMode(0);
    }
    m_mirrorObject->root->UpdateTree(0.0f);
    m_mirrorObject->root->RefreshPropertyStates();
}

void WaterSurface::SetReflectionMode(bool on)
{
    m_reflectionMode = on;
    ApplyShader(on ? SHADER_WaterReflection : SHADER_Reflection);
}

void WaterSurface::ApplyShader(std::int32_t shader)
{
    // Without a shader system there are no shaders to set.
    NiShader* found =
        SingletonExists<CShaderSystem>() ? SHADERSYSTEM()->PeekShader(static_cast<EShader>(shader)) : nullptr;
    // The grid gets the shader even while a mirror object is drawn, so it is ready when that
    // object is taken away. A null shader is set as well and replaces the earlier one.
    if (m_grid)
    {
        m_grid->SetShader(found);
    }
    if (m_ownGeometry)
    {
        for (NiGeometry* geometry : m_mirrorObject->geometries)
        {
            geometry->SetShader(found);
        }
    }
}

void WaterSurface::PlaceGrid(const WaterArea& area)
{
    if (!m_grid)
    {
        return;
    }
    // An unchanged area costs no vertex rewrite. The first call after BuildGrid always goes on,
    // because m_placed does not yet describe this grid.
    if (m_placedOnce && SameValue(area.centreX, m_placed.centreX) && SameValue(area.centreY, m_placed.centreY) &&
        SameValue(area.height, m_placed.height) && SameValue(area.extentX, m_placed.extentX) &&
        SameValue(area.extentY, m_placed.extentY) && SameValue(area.textureRepeat, m_placed.textureRepeat))
    {
        return;
    }
    m_placed = area;
    m_placedOnce = true;
    NiGeometryData* data = m_grid->GetModelData();
    NiPoint3* positions = data->GetVertices();
    TexCoord* textures = data->GetTextures();
    const float step = 1.0f / static_cast<float>(kGridSide - 1);
    // The margin is taken off at each edge: with a centre of 500 and an extent of 200, the columns
    // run from 400 plus the margin to 600 minus the margin.
    const float left = area.centreX - area.extentX * 0.5f + kGridMargin;
    const float bottom = area.centreY - area.extentY * 0.5f + kGridMargin;
    const float width = area.extentX - 2.0f * kGridMargin;
    const float depth = area.extentY - 2.0f * kGridMargin;
    for (std::uint32_t row = 0; row < kGridSide; ++row)
    {
        for (std::uint32_t column = 0; column < kGridSide; ++column)
        {
            const std::uint32_t index = row * kGridSide + column;
            const float across = static_cast<float>(column) * step;
            const float along = static_cast<float>(row) * step;
            positions[index] = NiPoint3(left + across * width, bottom + along * depth, area.height);
            // The second texture coordinate runs against the rows: with a repeat of 4 the first
            // row has 4 and the last 0.
            textures[index] = TexCoord{across * area.textureRepeat, (1.0f - along) * area.textureRepeat};
        }
    }
    // The bound must follow the new positions, or culling would judge the grid by its old place.
    // UpdateTree comes last so that the world bound is derived from this one.
    BoundSphere bound;
    bound.ComputeFromPoints(kGridSide * kGridSide, positions);
    data->SetBound(bound);
    data->MarkChanged(NiGeometryData::DIRTY_VERTEX | NiGeometryData::DIRTY_TEXTURE);
    m_grid->UpdateTree(0.0f);
}

void WaterSurface::PlaceOwnGeometry(float height)
{
    if (!m_ownGeometry)
    {
        return;
    }
    NiAVObject* root = m_mirrorObject->root;
    const NiPoint3& at = root->GetTranslate();
    // Only the root's local z changes, so the value is a world height only if no parent moves the
    // root.
    root->SetTranslate(NiPoint3(at.x, at.y, height));
    root->UpdateTree(0.0f);
}

void WaterSurface::BindTextures(NiTexture* scene, NiTexture* depth, NiTexture* shadow)
{
    for (NiGeometry* geometry : GetDrawnGeometries())
    {
        NiTexturingProperty& texturing = TexturingOf(*geometry);
        const NiTexturingProperty::Map* base = texturing.GetBaseMap();
        if (!base || base->m_spTexture != scene)
        {
            texturing.SetBaseMapTexture(scene);
        }
        PutShaderMap(texturing, kNormalLayer0Map, GetNormalLayerTexture(0));
        PutShaderMap(texturing, kNormalLayer1Map, GetNormalLayerTexture(1));
        // Absent textures are taken off: a shadow or depth texture of an earlier frame (or one a
        // device reset has since replaced) must not stay bound, and the depth map's own pass must
        // not sample the very target it draws into.
        PutShaderMap(texturing, kShadowMap, shadow);
        PutShaderMap(texturing, kDepthMap, depth);
    }
}

// Sets a rotation scaled by the radius, computed afresh on each call, so seconds must be a running
// time and not a frame's length. With a speed of 0.5, a radius of 2 and pi seconds the turn is a
// quarter circle and the rows become about (0, -2) and (2, 0). In reflection mode the matrix keeps
// its last values.
void WaterSurface::UpdateBumpMatrix(float seconds)
{
    if (m_reflectionMode)
    {
        return;
    }
    const float turn = seconds * settings.bumpSpeed;
    const float radius = settings.bumpRadius;
    settings.bumpMatrix[0][0] = std::cos(turn) * radius;
    settings.bumpMatrix[0][1] = -std::sin(turn) * radius;
    settings.bumpMatrix[1][0] = std::sin(turn) * radius;
    settings.bumpMatrix[1][1] = std::cos(turn) * radius;
}

void WaterSurface::Draw(NiCamera& camera, bool depthPass)
{
    NiAVObject* drawn = GetDrawnObject();
    if (!drawn)
    {
        return;
    }
    if (depthPass)
    {
        ApplyShader(SHADER_WaterDepth);
    }
    drawn->CullAndCollect(camera);
    // Puts the mode's shader back, so that the depth shader does not stay on the geometry for the
    // next ordinary draw.
    if (depthPass)
    {
        ApplyShader(m_reflectionMode ? SHADER_WaterReflection : SHADER_Reflection);
    }
}

// Falls back so that both layers have a texture if possible: with only water_n1 loaded, layers 0
// and 1 both use it. With none loaded the result is null and BindTextures empties the slots.
NiTexture* WaterSurface::GetNormalLayerTexture(std::uint32_t layer) const
{
    if (layer == 0)
    {
        return m_normal1 ? m_normal1 : m_normal;
    }
    return m_normal2 ? m_normal2 : (m_normal1 ? m_normal1 : m_normal);
}

// Null until the grid is built, unless a mirror object with a root is set; Draw then does nothing.
NiAVObject* WaterSurface::GetDrawnObject() const
{
    if (m_ownGeometry)
    {
        return m_mirrorObject->root;
    }
    return m_grid;
}

// Gives the same choice as GetDrawnObject as a list, empty when there is nothing to draw, so that
// BindTextures can loop without a test.
std::vector<NiGeometry*> WaterSurface::GetDrawnGeometries() const
{
    if (m_ownGeometry)
    {
        return m_mirrorObject->geometries;
    }
    if (m_grid)
    {
        return {m_grid.Get()};
    }
    return {};
}
