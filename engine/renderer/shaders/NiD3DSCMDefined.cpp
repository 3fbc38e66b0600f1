// The defined constants: the names the vertex and pixel maps accept and the values the engine
// computes for them.
#include "engine/main/core/NiExtraData.h"
#include "engine/main/geometry/NiGeometry.h"
#include "engine/main/scene/NiMaterialProperty.h"
#include "engine/main/scene/NiProperty.h"
#include "engine/main/scene/NiPropertyState.h"
#include "engine/main/scene/NiTexturingProperty.h"
#include "engine/main/scene/NiValueExtraData.h"
#include "engine/renderer/NiD3DRendererServices.h"
#include "engine/renderer/shaders/NiD3DShaderConstantMap.h"
#include "platform/d3dx9/D3DX9Math.h"

#include <cmath>
#include <cstring>
#include <string>

using Entry = NiD3DShaderConstantMapEntry;

namespace
{
// Ids 80 and 81 hand out these rows, sine for 80 and cosine for 81, as one four-component
// register. WriteDefinedById writes them directly, and FixVertexEntry also stores them in the
// entry for use as an operator operand.
constexpr float kTaylorSin[4] = {1.0f, -0.16161616f, 0.0083333f, -0.00019841f};
constexpr float kTaylorCos[4] = {-0.5f, -0.041666664f, -0.0013888889f, 0.000024801588f};

// Splits "Name_d" into the name and the digit; anything else stays whole.
bool SplitDigitSuffix(const std::string& key, std::string& name, std::uint32_t& digit)
{
    // The first underscore must be the second to last character, with one decimal digit after it.
    // "World_3" gives "World" and 3, while "A_B_3" is refused because its first underscore comes
    // too early. On false neither output is touched, so a caller can preset defaults.
    const std::size_t underscore = key.find('_');
    if (underscore == std::string::npos || underscore + 2 != key.size() || key[underscore + 1] < '0' ||
        key[underscore + 1] > '9')
    {
        return false;
    }
    name = key.substr(0, underscore);
    digit = static_cast<std::uint32_t>(key[underscore + 1] - '0');
    return true;
}

// Type and register count of a vertex id.
void FixVertexEntry(Entry& entry, std::uint32_t id, std::uint32_t count)
{
    // Count 3 selects the 3 x 3 type and other counts the 4 x 4 type, while the count itself is
    // stored as given. WriteDefinedById later replaces a count of 0 and caps one above 4.
    if ((id >= 1 && id <= 24) || (id >= 37 && id <= 68))
    {
        entry.SetAttributeType(count == 3 ? Entry::ATTRIB_MATRIX3 : Entry::ATTRIB_MATRIX4);
        entry.SetRegisterCount(count);
    }
    else if (id >= 25 && id <= 32)
    {
        entry.SetAttributeType(Entry::ATTRIB_MATRIX4);
        entry.SetRegisterCount(4);
    }
    else if (id == 33 || id == 35)
    {
        entry.SetAttributeType(Entry::ATTRIB_MATRIX3);
        // The upper half of the extra word multiplies the three registers of a matrix: 0x00140000
        // gives 3 * 20 = 60 registers. The 4 x 4 ids below turn the same word into 80.
        entry.SetRegisterCount(3 * (entry.GetExtra() >> 16));
    }
    else if (id == 34 || id == 36)
    {
        entry.SetAttributeType(Entry::ATTRIB_MATRIX4);
        entry.SetRegisterCount(4 * (entry.GetExtra() >> 16));
    }
    else
    {
        entry.SetAttributeType(Entry::ATTRIB_POINT4);
    }
    if (id == 80 || id == 81)
    {
        // The sixteen bytes are kept in the entry because WriteOperatorConstant reads ids 80 and
        // 81 from there; ComputeVector has no case for them.
        entry.SetData(16, 16, id == 80 ? kTaylorSin : kTaylorCos, false);
    }
}

D3DXMATRIX ToX(const D3DMATRIX& m)
{
    D3DXMATRIX x;
    std::memcpy(x.m, m.m, sizeof(x.m));
    return x;
}

// Works in place, inverting first and transposing second. D3DXMatrixInverse returns null for a
// singular matrix; m then keeps its uninverted value and is still transposed if asked.
void Finish(D3DXMATRIX& m, bool invert, bool transpose)
{
    if (invert)
    {
        D3DXMATRIX inverse;
        if (D3DXMatrixInverse(&inverse, nullptr, &m))
        {
            m = inverse;
        }
    }
    if (transpose)
    {
        D3DXMATRIX transposed;
        D3DXMatrixTranspose(&transposed, &m);
        m = transposed;
    }
}

// The value of which comes from (id - 37) / 4 and so runs from 0 to 7. Below 6 it is the map index
// itself, 6 (ids 61 to 64) is a decal chosen by extra, and 7 (ids 65 to 68) is a shader map chosen
// by extra.
NiTexturingProperty::Map* TextureMapFor(const NiTexturingProperty& texturing, std::uint32_t which, std::uint32_t extra)
{
    if (which < 6)
    {
        return texturing.GetMapAt(which);
    }
    if (which == 6)
    {
        return texturing.GetMapAt(NiTexturingProperty::DECAL_BASE + extra);
    }
    return texturing.GetShaderMapAt(extra);
}
} // namespace

// Builds the matrix in result and copies it to out at the very end, so a false return leaves out
// untouched. Without a renderer the world, view and projection matrices are identities. Products
// follow Direct3D's row-vector order: the transform applied first stands on the left.
bool NiD3DShaderConstantMap::ComputeMatrix(std::uint32_t id, const DrawContext& context, D3DMATRIX& out) const
{
    const D3DMATRIX& identity = NiD3DRendererServices::Identity();
    const D3DXMATRIX world = ToX(m_pkRenderer ? m_pkRenderer->GetWorldMatrix() : identity);
    const D3DXMATRIX view = ToX(m_pkRenderer ? m_pkRenderer->GetViewMatrix() : identity);
    const D3DXMATRIX projection = ToX(m_pkRenderer ? m_pkRenderer->GetProjectionMatrix() : identity);
    D3DXMATRIX result;
    if (id >= 1 && id <= 24)
    {
        // Ids 1 to 12 and 13 to 24 cover the same twelve matrices, the second group transposed.
        // Neighbours share a matrix and the second of the pair is its inverse. Id 20 gives base 7:
        // 7 / 2 = 3 selects world times view, the odd base inverts it, and 20 > 12 transposes it.
        const std::uint32_t base = (id - 1) % 12;
        D3DXMATRIX product;
        switch (base / 2)
        {
        case 0:
            result = projection;
            break;
        case 1:
            result = view;
            break;
        case 2:
            result = world;
            break;
        case 3:
            D3DXMatrixMultiply(&result, &world, &view);
            break;
        case 4:
            D3DXMatrixMultiply(&result, &view, &projection);
            break;
        default:
            D3DXMatrixMultiply(&product, &world, &view);
            D3DXMatrixMultiply(&result, &product, &projection);
            break;
        }
        Finish(result, (base % 2) == 1, id > 12);
    }
    else if (id >= 25 && id <= 32)
    {
        const D3DMATRIX* root =
            context.m_pkSkin && m_pkRenderer ? m_pkRenderer->SkinRootMatrix(context.m_pkSkin) : nullptr;
        // Without a skin root there is nothing to compute; WriteDefinedById takes the false return
        // as "write nothing" and still reports success.
        if (!root)
        {
            return false;
        }
        const D3DXMATRIX skinRoot = ToX(*root);
        D3DXMatrixMultiply(&result, &skinRoot, &view);
        if (id >= 29)
        {
            D3DXMATRIX product = result;
            D3DXMatrixMultiply(&result, &product, &projection);
        }
        // Each group of four runs plain, inverse, transpose, inverse transpose. Id 31 gives (31 -
        // 25) % 4 = 2, the transposed matrix, with the projection already multiplied in because 31
        // >= 29.
        const std::uint32_t variant = (id - 25) % 4;
        Finish(result, variant == 1 || variant == 3, variant >= 2);
    }
    else if (id >= 37 && id <= 68)
    {
        // The identity stands when there is no texturing property, no map or no map transform, so
        // those draws still get a matrix instead of a false return.
        D3DXMatrixIdentity(&result);
        const std::uint32_t which = (id - 37) / 4;
        const auto* texturing =
            context.m_pkProperties
                ? static_cast<const NiTexturingProperty*>(context.m_pkProperties->GetProperty(NiProperty::TEXTURING))
                : nullptr;
        const NiTexturingProperty::Map* map = nullptr;
        if (texturing)
        {
            // The extra word of the entry picks the decal or shader map; the caller passes it.
            map = TextureMapFor(*texturing, which, context.m_uiMapIndex);
        }
        if (map && map->m_pkTransform)
        {
            TextureTransform& transform = *map->m_pkTransform;
            if (transform.m_bNeedsRecompute)
            {
                transform.Recompute();
            }
            const float(*t)[3] = transform.m_afMatrix;
            // Only six elements are assigned below, so the identity is cleared first; otherwise
            // its ones at [2][2] and [3][3] would remain.
            std::memset(result.m, 0, sizeof(result.m));
            // The 3 x 3 transform (m0..m8 row by row) as columns (m0, m1, 0, m2), (m3, m4, 0, m5).
            result.m[0][0] = t[0][0];
            result.m[1][0] = t[0][1];
            result.m[3][0] = t[0][2];
            result.m[0][1] = t[1][0];
            result.m[1][1] = t[1][1];
            result.m[3][1] = t[1][2];
        }
        const std::uint32_t variant = (id - 37) % 4;
        Finish(result, variant == 1 || variant == 3, variant >= 2);
    }
    else
    {
        return false;
    }
    std::memcpy(out.m, result.m, sizeof(out.m));
    return true;
}

// Gives two answers: the returned code reports an error, and written tells whether out was filled.
// A missing material, or an id without a case here, yields 0 with written false, so the caller
// leaves the register alone. A missing time value is an error.
std::uint32_t NiD3DShaderConstantMap::ComputeVector(std::uint32_t id, const DrawContext& context, float out[4],
                                                    bool& written) const
{
    written = false;
    if (id >= 73 && id <= 77)
    {
        const auto* material =
            context.m_pkProperties
                ? static_cast<const NiMaterialProperty*>(context.m_pkProperties->GetProperty(NiProperty::MATERIAL))
                : nullptr;
        if (!material)
        {
            return 0;
        }
        if (id == 77)
        {
            for (int c = 0; c < 4; ++c)
            {
                out[c] = material->GetShineness();
            }
        }
        else
        {
            const NiColor& colour = id == 73   ? material->GetDiffuseColor()
                                    : id == 74 ? material->GetAmbientColor()
                                    : id == 75 ? material->GetSpecularColor()
                                               : material->GetEmittance();
            out[0] = colour.r;
            out[1] = colour.g;
            out[2] = colour.b;
            out[3] = material->GetAlpha();
        }
        written = true;
        return 0;
    }
    if (id >= 82 && id <= 86)
    {
        const auto* time = context.m_pkGeometry
                               ? NiDynamicCast<NiFloatExtraData>(context.m_pkGeometry->FindExtraData("KVX_UpdateTime"))
                               : nullptr;
        if (!time)
        {
            return NISHADERERR_ENTRYNOTFOUND;
        }
        const float t = time->GetValue();
        const float values[4] = {t, std::sin(t), std::cos(t), std::tan(t)};
        if (id == 86)
        {
            std::memcpy(out, values, sizeof(values));
        }
        else
        {
            // Ids 82 to 85 spread one value over the four components: id 84 takes values[2], the
            // cosine. Id 86 passes time, sine, cosine and tangent together.
            for (int c = 0; c < 4; ++c)
            {
                out[c] = values[id - 82];
            }
        }
        written = true;
        return 0;
    }
    return 0;
}

// Expects the id in vertex numbering, so the pixel map converts its own ids before calling. Data
// that the draw lacks, such as a skin or a material, means no write and a return of 0.
std::uint32_t NiD3DShaderConstantMap::WriteDefinedById(std::uint32_t id, NiD3DShaderConstantMapEntry* entry,
                                                       const DrawContext& context)
{
    if (id >= 33 && id <= 36)
    {
        NiSkinPartition::Partition* partition = context.m_pkPartition;
        if (!context.m_pkSkin || !partition || !m_pkRenderer)
        {
            return 0;
        }
        std::uint32_t registersPerBone = 0;
        const float* palette = m_pkRenderer->BonePalette(context.m_pkSkin, partition, registersPerBone);
        if (!palette)
        {
            return 0;
        }
        return WriteArrayThroughProgram(entry, palette, partition->m_usBoneCount, registersPerBone,
                                        partition->m_pusBones.get())
                   ? 0
                   : NISHADERERR_SETCONSTANTFAILED;
    }
    if ((id >= 1 && id <= 32) || (id >= 37 && id <= 68))
    {
        // The context is shared and const, so the entry's extra word goes into a copy, where
        // ComputeMatrix reads it to pick a decal or shader map.
        DrawContext local = context;
        local.m_uiMapIndex = entry->GetExtra();
        D3DMATRIX matrix;
        if (!ComputeMatrix(id, local, matrix))
        {
            return 0;
        }
        const std::uint32_t rows = entry->GetAttributeType() == Entry::ATTRIB_MATRIX3 ? 3 : 4;
        // A register count of 0 falls back to the row count of the type. The cap of 4 keeps the
        // write inside the sixteen floats of matrix; a count of 3 sends the first three rows.
        const std::uint32_t count = entry->GetRegisterCount() ? entry->GetRegisterCount() : rows;
        return WriteThroughProgram(entry, &matrix, count < 4 ? count : 4) ? 0 : NISHADERERR_SETCONSTANTFAILED;
    }
    if (id == 80 || id == 81)
    {
        return WriteThroughProgram(entry, id == 80 ? kTaylorSin : kTaylorCos, 1) ? 0 : NISHADERERR_SETCONSTANTFAILED;
    }
    float vector[4] = {};
    bool written = false;
    const std::uint32_t code = ComputeVector(id, context, vector, written);
    if (code != 0 || !written)
    {
        return code;
    }
    return WriteThroughProgram(entry, vector, 1) ? 0 : NISHADERERR_SETCONSTANTFAILED;
}

NiD3DSCM_Vertex::NiD3DSCM_Vertex(NiD3DRendererServices* renderer) : NiD3DShaderConstantMap(renderer)
{
    // WriteOperatorConstant reads this flag to decide whether an operand's id is already in vertex
    // numbering or has to go through PixelIdAsVertexId.
    m_bVertex = true;
}

std::uint32_t NiD3DSCM_Vertex::ResolveDefinedConstant(NiD3DShaderConstantMapEntry* entry)
{
    const std::string key = entry->GetKey();
    std::string name = key;
    std::uint32_t count = 4;
    // The result can be ignored because name and count already hold the values for a key without a
    // suffix: the whole key and four registers.
    SplitDigitSuffix(key, name, count);
    const std::uint32_t id = VertexDefinedId(name.c_str());
    if (id == 0)
    {
        return NISHADERERR_INVALIDMAPPING;
    }
    // WriteDefinedConstant finds the value by this stored id, so an entry has to be resolved
    // before it is written. An unknown name returns above with the entry unchanged.
    entry->SetInternal(id);
    FixVertexEntry(*entry, id, count);
    return 0;
}

std::uint32_t NiD3DSCM_Vertex::WriteDefinedConstant(NiD3DShaderConstantMapEntry* entry, const DrawContext& context)
{
    return WriteDefinedById(entry->GetInternal(), entry, context);
}

NiD3DSCM_Pixel::NiD3DSCM_Pixel(NiD3DRendererServices* renderer) : NiD3DShaderConstantMap(renderer)
{
    m_bVertex = false;
}

std::uint32_t NiD3DSCM_Pixel::ResolveDefinedConstant(NiD3DShaderConstantMapEntry* entry)
{
    const std::uint32_t id = PixelDefinedId(entry->GetKey());
    if (id == 0)
    {
        return NISHADERERR_INVALIDMAPPING;
    }
    entry->SetInternal(id);
    // The entry keeps the pixel id, and the vertex id is derived again at each use. Pixel keys
    // carry no digit suffix here, so the matrix size comes from the register count already in the
    // entry.
    FixVertexEntry(*entry, PixelIdAsVertexId(id), entry->GetRegisterCount());
    return 0;
}

std::uint32_t NiD3DSCM_Pixel::WriteDefinedConstant(NiD3DShaderConstantMapEntry* entry, const DrawContext& context)
{
    return WriteDefinedById(PixelIdAsVertexId(entry->GetInternal()), entry, context);
}
