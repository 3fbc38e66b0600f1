// The border skirt: four vertical strips that hang from the terrain's outer edges down to a fixed
// bottom height, so that the ground does not end in a thin line.
#include "base/graphic/environment/GroundViewer.h"
#include "base/graphic/shaders/ShaderSystem.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "engine/main/render/NiShaderFactory.h"

#include <memory>
#include <new>

namespace
{
constexpr std::int32_t kSkirtStandard = 144;

// One edge of the terrain: where its top row starts and which way it runs. The winding has to
// agree with the normal, because it decides which side of the strip the triangles face.
struct StripLayout
{
    NiPoint3 start;
    NiPoint3 direction;
    NiPoint3 normal;
    std::int32_t winding;
};

// Walks the subtree and gives the shader to each geometry in it. An object that is neither a
// geometry nor a node counts as success.
bool AttachToGeometries(NiAVObject* object, NiShader* shader)
{
    if (auto* geometry = dynamic_cast<NiGeometry*>(object))
    {
        return AttachShader(geometry, shader);
    }
    bool ok = true;
    if (auto* node = dynamic_cast<NiNode*>(object))
    {
        for (std::uint32_t i = 0; i < node->GetChildCount(); ++i)
        {
            if (NiAVObject* child = node->GetAt(i))
            {
                // The call stands before "&& ok" so that the remaining children still get the
                // shader after one has failed.
                ok = AttachToGeometries(child, shader) && ok;
            }
        }
    }
    return ok;
}
} // namespace

// Builds a strip of two vertex rows, m on top and m below, where vertex m + j hangs under vertex
// j. LiftSkirt relies on this order and on one segment per refined ground step. The result is null
// when the strip is too large or memory runs out.
NiTriShape* GroundViewer::CreateSkirtStrip(float size, std::int32_t cells, const NiPoint3& direction,
                                           const NiPoint3& start, const NiPoint3& normal, std::int32_t winding) const
{
    const std::int32_t segments = cells * static_cast<std::int32_t>(m_resolution);
    const std::int32_t m = segments + 1;
    // Vertex indices have 16 bits. 1025 grid points at a factor of 4 make 4096 segments and 8194
    // vertices, which fits.
    if (segments < 1 || 2 * m > 65535)
    {
        LogDebugFormat(LOGSOURCE(), L"Failed to allocate skirt geometry. Removing Skirt.");
        return nullptr;
    }
    std::unique_ptr<std::uint16_t[]> indices(new (std::nothrow) std::uint16_t[static_cast<std::size_t>(6 * segments)]);
    if (!indices)
    {
        LogDebugFormat(LOGSOURCE(), L"Failed to allocate skirt indices. Removing Skirt.");
        return nullptr;
    }
    for (std::int32_t j = 0; j < segments; ++j)
    {
        const std::int32_t first[6] = {j, j + m, j + 1, j + 1, j + m, j + m + 1};
        // The same two triangles with their corners reversed, so that they face the other way. The
        // first order faces -y on a strip running along +x, the second +y.
        const std::int32_t second[6] = {j + 1, j + m, j, j + m + 1, j + m, j + 1};
        const std::int32_t* pattern = winding == 0 ? first : second;
        for (int i = 0; i < 6; ++i)
        {
            indices[static_cast<std::size_t>(6 * j + i)] = static_cast<std::uint16_t>(pattern[i]);
        }
    }
    std::unique_ptr<NiPoint3[]> positions(new (std::nothrow) NiPoint3[static_cast<std::size_t>(2 * m)]);
    if (!positions)
    {
        LogDebugFormat(LOGSOURCE(), L"Failed to allocate skirt vertices. Removing Skirt.");
        return nullptr;
    }
    const float step = size / static_cast<float>(segments);
    for (std::int32_t j = 0; j < m; ++j)
    {
        const NiPoint3 top = start + direction * (static_cast<float>(j) * step);
        // The top row is flat for now. LiftSkirt gives it the ground's height when the border
        // tiles refresh.
        positions[static_cast<std::size_t>(j)] = NiPoint3(top.x, top.y, 0.0f);
        positions[static_cast<std::size_t>(m + j)] = NiPoint3(top.x, top.y, skirtBottomHeight);
    }
    // release() hands both arrays to the shape. Until here the smart pointers free them on the
    // early returns.
    auto* strip = new NiTriShape(static_cast<std::uint16_t>(2 * m), positions.release(), nullptr, nullptr, nullptr, 0,
                                 0, static_cast<std::uint16_t>(2 * segments), indices.release());
    NiGeometryData* data = strip->GetModelData();
    data->CreateTextureSets(true, 1);
    TexCoord* uv = data->TextureSetAt(0);
    // The repeat counts segments, not world units, so a finer ground factor makes the texture
    // repeat over a shorter distance.
    const float repeat = skirtTextureRepeat > 0.0f ? skirtTextureRepeat : 1.0f;
    for (std::int32_t j = 0; j < m; ++j)
    {
        uv[j] = TexCoord{static_cast<float>(j) / repeat, 0.0f};
        uv[m + j] = TexCoord{static_cast<float>(j) / repeat, 1.0f};
    }
    data->CreateNormals(false);
    NiPoint3* normals = data->GetNormals();
    std::fill(normals, normals + 2 * m, normal);
    data->MarkChanged(NiGeometryData::DIRTY_MASK);
    return strip;
}

// Builds the strips first and attaches them only when all four exist, so a failed strip leaves the
// root without children.
bool GroundViewer::CreateSkirt(float terrainSize, std::int32_t points)
{
    // Written as a negated comparison so that a size that is not a number is rejected as well.
    if (points < 2 || !(terrainSize > 0.0f))
    {
        return false;
    }
    m_skirtRoot = MakeGridNode(NiPoint3(0.0f, 0.0f, 0.0f));
    m_skirtStrips.assign(4, nullptr);
    const float s = terrainSize;
    // The order is fixed: 0 is the edge at y = 0, 1 at x = s, 2 at y = s, 3 at x = 0. LiftSkirt
    // addresses the strips by these numbers.
    const StripLayout layouts[4] = {
        {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 0},
        {{s, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 0},
        {{0.0f, s, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 1},
        {{0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, 1},
    };
    for (std::size_t i = 0; i < 4; ++i)
    {
        const StripLayout& layout = layouts[i];
        m_skirtStrips[i] =
            CreateSkirtStrip(terrainSize, points - 1, layout.direction, layout.start, layout.normal, layout.winding);
        if (!m_skirtStrips[i])
        {
            return false;
        }
    }
    for (NiTriShape* strip : m_skirtStrips)
    {
        m_skirtRoot->AttachChild(strip);
    }
    // This has to follow the attaching, because the shader is handed out by walking the root's
    // children.
    if (!ApplySkirtShader())
    {
        return false;
    }
    UpdateSubtree(*m_skirtRoot);
    return true;
}

// Also called by ReloadShaders, so it works on a skirt that already exists. It returns false
// without a root, a shader system or the shader itself.
bool GroundViewer::ApplySkirtShader()
{
    if (!m_skirtRoot || !SingletonExists<CShaderSystem>())
    {
        return false;
    }
    NiShader* shader = SHADERSYSTEM()->GetShader(static_cast<EShader>(kSkirtStandard));
    if (!shader)
    {
        return false;
    }
    return AttachToGeometries(m_skirtRoot, shader);
}

// m_skirtPresent keeps its value. LiftSkirt still does nothing afterwards, because it also asks
// for four strips.
void GroundViewer::ReleaseSkirt()
{
    if (!m_skirtPresent)
    {
        return;
    }
    m_skirtStrips.clear();
    m_skirtTexture = nullptr;
    m_skirtRoot = nullptr;
}

NiTriShape* GroundViewer::GetSkirtStrip(std::int32_t index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < m_skirtStrips.size()
               ? m_skirtStrips[static_cast<std::size_t>(index)]
               : nullptr;
}
