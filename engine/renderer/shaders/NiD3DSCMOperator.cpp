// Operator constants: the product, quotient, sum or difference of two other entries of the map.
#include "engine/main/geometry/NiGeometry.h"
#include "engine/main/render/NiShaderFactory.h"
#include "engine/main/scene/NiArrayExtraData.h"
#include "engine/main/scene/NiValueExtraData.h"
#include "engine/renderer/shaders/NiD3DShaderConstantMap.h"
#include "engine/renderer/shaders/NiD3DShaderFactory.h"
#include "platform/d3dx9/D3DX9Math.h"

#include <cstring>

using Entry = NiD3DShaderConstantMapEntry;

namespace
{
// One input of the operation, copied out of its entry so that the arithmetic need not know the
// source. The type decides whether the vector or the matrix is meaningful, and type 0 makes
// WriteOperatorConstant refuse the operation.
struct Operand
{
    std::uint32_t m_uiType = 0;
    float m_afVector[4] = {};
    D3DXMATRIX m_kMatrix{};
};

bool IsScalar(std::uint32_t type)
{
    return type == Entry::ATTRIB_UNSIGNEDINT || type == Entry::ATTRIB_FLOAT;
}

// POINT2 and POINT3 do not count as vectors, so although LoadFloats can fill them, an operation
// with such an operand returns 1.
bool IsVector(std::uint32_t type)
{
    return type == Entry::ATTRIB_POINT4 || type == Entry::ATTRIB_COLOR;
}

// MATRIX3 is left out, so the branches of WriteOperatorConstant accept only 4 x 4 matrices.
bool IsMatrix(std::uint32_t type)
{
    return type == Entry::ATTRIB_MATRIX4;
}

// The type a defined operand's id implies (vertex numbering).
std::uint32_t DefinedType(std::uint32_t id, const Entry& entry)
{
    if ((id >= 1 && id <= 24) || (id >= 37 && id <= 68))
    {
        return entry.GetAttributeType() == Entry::ATTRIB_MATRIX3 ? Entry::ATTRIB_MATRIX3 : Entry::ATTRIB_MATRIX4;
    }
    if ((id >= 25 && id <= 32) || id == 34 || id == 36)
    {
        return Entry::ATTRIB_MATRIX4;
    }
    if (id == 33 || id == 35)
    {
        return Entry::ATTRIB_MATRIX3;
    }
    // The ranges above cover ids 1 to 68, so 0 is returned for id 0 alone, which the caller treats
    // as an invalid operand.
    return id >= 69 ? Entry::ATTRIB_POINT4 : 0;
}

// Fills the operand from floats laid out by its type (unsigned ints become floats). False when
// there are too few values.
bool LoadFloats(Operand& operand, const float* values, std::uint32_t count)
{
    switch (operand.m_uiType)
    {
    case Entry::ATTRIB_FLOAT:
    case Entry::ATTRIB_UNSIGNEDINT:
        if (count < 1)
        {
            return false;
        }
        // A scalar fills all four components, which lets the sum and difference work component by
        // component without a separate scalar case.
        for (float& c : operand.m_afVector)
        {
            c = values[0];
        }
        return true;
    case Entry::ATTRIB_POINT2:
    case Entry::ATTRIB_POINT3:
    case Entry::ATTRIB_POINT4:
    case Entry::ATTRIB_COLOR:
    {
        const std::uint32_t wanted = operand.m_uiType == Entry::ATTRIB_POINT2   ? 2
                                     : operand.m_uiType == Entry::ATTRIB_POINT3 ? 3
                                                                                : 4;
        if (count < wanted)
        {
            return false;
        }
        // Components beyond the wanted ones keep their earlier value, which is 0 in a fresh
        // operand: a POINT2 of (5, 6) becomes (5, 6, 0, 0).
        std::memcpy(operand.m_afVector, values, wanted * 4);
        return true;
    }
    case Entry::ATTRIB_MATRIX3:
        if (count < 9)
        {
            return false;
        }
        std::memset(operand.m_kMatrix.m, 0, sizeof(operand.m_kMatrix.m));
        for (int row = 0; row < 3; ++row)
        {
            // Nine packed floats are spread over rows of four: row 1 starts at values[3] and fills
            // the first three columns. The cleared fourth row and column, with 1 in the corner,
            // complete the 4 x 4 matrix.
            std::memcpy(operand.m_kMatrix.m[row], &values[row * 3], 12);
        }
        operand.m_kMatrix.m[3][3] = 1.0f;
        return true;
    case Entry::ATTRIB_MATRIX4:
        if (count < 16)
        {
            return false;
        }
        std::memcpy(operand.m_kMatrix.m, values, 64);
        return true;
    default:
        return false;
    }
}

// From extra data of the class the type needs; otherwise the operand keeps what it held.
void LoadExtraData(Operand& operand, const NiExtraData* data)
{
    float values[16] = {};
    if (const auto* f = NiDynamicCast<NiFloatExtraData>(data))
    {
        values[0] = f->GetValue();
        // LoadFloats compares the number of values with the operand's type, so a single float
        // offered to a POINT4 operand changes nothing and the vector stays as it was.
        LoadFloats(operand, values, 1);
    }
    else if (const auto* i = NiDynamicCast<NiIntegerExtraData>(data))
    {
        values[0] = static_cast<float>(i->GetValue());
        LoadFloats(operand, values, 1);
    }
    else if (const auto* c = NiDynamicCast<NiColorExtraData>(data))
    {
        const NiColorA& colour = c->GetValue();
        const float rgba[4] = {colour.r, colour.g, colour.b, colour.a};
        LoadFloats(operand, rgba, 4);
    }
    else if (const auto* floats = NiDynamicCast<NiFloatsExtraData>(data))
    {
        // The cap matches the size of values; elements past the sixteenth are ignored, since the
        // largest type takes sixteen floats.
        const std::uint32_t count = floats->GetSize() < 16 ? floats->GetSize() : 16;
        for (std::uint32_t k = 0; k < count; ++k)
        {
            values[k] = floats->ValueAt(k);
        }
        LoadFloats(operand, values, count);
    }
}

// From raw four-byte values (an entry's own data, a global's buffer).
void LoadRaw(Operand& operand, const void* data, std::uint32_t size)
{
    if (!data)
    {
        return;
    }
    float values[16] = {};
    const std::uint32_t count = (size / 4) < 16 ? size / 4 : 16;
    std::memcpy(values, data, count * 4);
    // The copied bits are those of an integer, not a float, so they are read again and converted:
    // a stored 2 becomes 2.0f, where the raw bits would read as a number close to zero.
    if (operand.m_uiType == Entry::ATTRIB_UNSIGNEDINT && count >= 1)
    {
        std::uint32_t raw;
        std::memcpy(&raw, data, 4);
        values[0] = static_cast<float>(raw);
    }
    LoadFloats(operand, values, count);
}

// Follows the same steps as Finish in NiD3DSCMDefined.cpp: a singular matrix stays uninverted, and
// the transpose comes last.
void ApplyFlags(D3DXMATRIX& m, bool invert, bool transpose)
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
} // namespace

// Unpacks the extra word, loads both operands afresh for this draw, combines them and writes one
// register for a vector or four for a matrix. Returns 0 on success, 1 for operands or operations
// it refuses, and NISHADERERR_SETCONSTANTFAILED when the write fails.
std::uint32_t NiD3DShaderConstantMap::WriteOperatorConstant(NiD3DShaderConstantMapEntry* entry,
                                                            const DrawContext& context)
{
    const std::uint32_t extra = entry->GetExtra();
    // Bits 0 to 11 and 12 to 23 index the two operand entries, bit 24 inverts, bit 25 transposes
    // and bits 28 to 31 select the operation. 0x11005003 takes entries 3 and 5, multiplies them
    // (operation 1) and inverts the result.
    Entry* operands[2] = {ConstantAt(extra & 0xFFF), ConstantAt((extra >> 12) & 0xFFF)};
    if (!operands[0] || !operands[1])
    {
        ShaderErrorReport(1, 0, "Invalid entries in OperatorConstant\n");
        return 1;
    }
    Operand values[2];
    for (int k = 0; k < 2; ++k)
    {
        Entry& source = *operands[k];
        Operand& operand = values[k];
        if (source.IsKind(Entry::SCME_MAP_DEFINED))
        {
            const std::uint32_t id = m_bVertex ? source.GetInternal() : PixelIdAsVertexId(source.GetInternal());
            operand.m_uiType = DefinedType(id, source);
            if (IsMatrix(operand.m_uiType) || operand.m_uiType == Entry::ATTRIB_MATRIX3)
            {
                DrawContext local = context;
                // The map index must come from the operand's own extra word; the operator's extra
                // word holds the packed fields decoded above.
                local.m_uiMapIndex = source.GetExtra();
                ComputeMatrix(id, local, operand.m_kMatrix);
            }
            else if (operand.m_uiType == Entry::ATTRIB_POINT4)
            {
                bool written = false;
                // These two rows were stored in the entry by FixVertexEntry when the name was
                // resolved, and ComputeVector would leave the vector unfilled.
                if (id == 80 || id == 81)
                {
                    LoadRaw(operand, source.GetData(), source.GetDataSize());
                }
                else
                {
                    ComputeVector(id, context, operand.m_afVector, written);
                }
            }
            continue;
        }
        // For the remaining kinds the entry's declared type decides how the data is read. If the
        // extra data or global is not found, the operand keeps its type and its initial zeros.
        operand.m_uiType = source.GetAttributeType();
        if (source.IsKind(Entry::SCME_MAP_ATTRIBUTE))
        {
            if (context.m_pkGeometry)
            {
                LoadExtraData(operand, context.m_pkGeometry->FindExtraData(source.GetKey()));
            }
        }
        else if (source.IsKind(Entry::SCME_MAP_GLOBAL))
        {
            if (const NiD3DGlobalConstantEntry* global = LookUpGlobalShaderConstant(source.GetKey()))
            {
                LoadRaw(operand, global->GetData(), global->GetBufferSize());
            }
        }
        else
        {
            LoadRaw(operand, source.GetData(), source.GetDataSize());
        }
    }
    if (values[0].m_uiType == 0 || values[1].m_uiType == 0)
    {
        ShaderErrorReport(1, 0, "Invalid operands in OperatorConstant\n");
        return 1;
    }
    const Operand& a = values[0];
    const Operand& b = values[1];
    const bool invert = (extra & (1u << 24)) != 0;
    const bool transpose = (extra & (1u << 25)) != 0;
    const std::uint32_t operation = extra >> 28;
    float vector[4];
    D3DXMATRIX matrix;
    bool isMatrix = false;
    const auto vectorOf = [](const Operand& o, int c) { return o.m_afVector[c]; };
    if (operation == 1 || operation == 2)
    {
        const bool divide = operation == 2;
        // A scalar is accepted as the second operand only. Dividing goes through the reciprocal:
        // (8, 4, 2, 1) divided by 2 gives s = 0.5 and (4, 2, 1, 0.5).
        if (IsVector(a.m_uiType) && IsScalar(b.m_uiType))
        {
            const float s = divide ? 1.0f / b.m_afVector[0] : b.m_afVector[0];
            for (int c = 0; c < 4; ++c)
            {
                vector[c] = a.m_afVector[c] * s;
            }
        }
        else if (IsVector(a.m_uiType) && IsVector(b.m_uiType))
        {
            for (int c = 0; c < 4; ++c)
            {
                vector[c] = divide ? a.m_afVector[c] / b.m_afVector[c] : a.m_afVector[c] * b.m_afVector[c];
            }
        }
        else if (!divide && IsVector(a.m_uiType) && IsMatrix(b.m_uiType))
        {
            D3DXVECTOR4 in{a.m_afVector[0], a.m_afVector[1], a.m_afVector[2], a.m_afVector[3]};
            D3DXVECTOR4 out;
            D3DXVec4Transform(&out, &in, &b.m_kMatrix);
            vector[0] = out.x;
            vector[1] = out.y;
            vector[2] = out.z;
            vector[3] = out.w;
        }
        else if (IsMatrix(a.m_uiType) && IsScalar(b.m_uiType))
        {
            const float s = divide ? 1.0f / b.m_afVector[0] : b.m_afVector[0];
            for (int r = 0; r < 4; ++r)
            {
                for (int c = 0; c < 4; ++c)
                {
                    matrix.m[r][c] = a.m_kMatrix.m[r][c] * s;
                }
            }
            isMatrix = true;
        }
        else if (!divide && IsMatrix(a.m_uiType) && IsVector(b.m_uiType))
        {
            D3DXVECTOR4 in{b.m_afVector[0], b.m_afVector[1], b.m_afVector[2], b.m_afVector[3]};
            D3DXVECTOR4 out;
            // D3DXVec4Transform treats the vector as a row on the left of the matrix, here as in
            // the vector-first case above, so swapping the two operands gives the same product.
            D3DXVec4Transform(&out, &in, &a.m_kMatrix);
            vector[0] = out.x;
            vector[1] = out.y;
            vector[2] = out.z;
            vector[3] = out.w;
        }
        else if (!divide && IsMatrix(a.m_uiType) && IsMatrix(b.m_uiType))
        {
            // Operand order matters here: with row vectors the product applies a first and b
            // second.
            D3DXMatrixMultiply(&matrix, &a.m_kMatrix, &b.m_kMatrix);
            isMatrix = true;
        }
        else
        {
            // Reached, among others, by a scalar first operand, a 3 x 3 matrix, or a division by a
            // matrix. The register is not written.
            return 1;
        }
    }
    else if (operation == 3 || operation == 4)
    {
        const bool add = operation == 3;
        const bool aOk = IsScalar(a.m_uiType) || IsVector(a.m_uiType);
        const bool bOk = IsScalar(b.m_uiType) || IsVector(b.m_uiType);
        if (!aOk || !bOk)
        {
            return 1;
        }
        // Scalars are held in all four components, so each combination is component-wise.
        for (int c = 0; c < 4; ++c)
        {
            // A vector (1, 2, 3, 4) minus a scalar 1 gives (0, 1, 2, 3); two scalars give a vector
            // with four equal components.
            vector[c] = add ? vectorOf(a, c) + vectorOf(b, c) : vectorOf(a, c) - vectorOf(b, c);
        }
    }
    else
    {
        return 1;
    }
    bool written;
    if (isMatrix)
    {
        // The invert and transpose bits affect matrix results only; with a vector result they are
        // ignored.
        ApplyFlags(matrix, invert, transpose);
        written = WriteThroughProgram(entry, matrix.m, 4);
    }
    else
    {
        written = WriteThroughProgram(entry, vector, 1);
    }
    return written ? 0 : NISHADERERR_SETCONSTANTFAILED;
}
