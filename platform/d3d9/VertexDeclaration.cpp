/*
 * Turns Direct3D vertex layouts, given as element arrays or as FVF codes, into the attribute list
 * and summary used for drawing. An FVF code is first expanded into the same kind of element list,
 * so both routes meet in the VertexDeclaration constructor. There each element is mapped to a
 * fixed attribute location, and elements without one are left out of the attributes but remain in
 * the list that GetDeclaration returns. The size and component tables serve strides and summary
 * alike.
 */
#include "platform/d3d9/VertexDeclaration.h"

#include "platform/d3d9/Device.h"

#include <algorithm>

namespace d3d9
{
namespace
{
// Both tables are indexed by the D3DDECLTYPE code and must stay in step: FLOAT3 is code 2, giving
// 12 bytes here and 3 components below.
constexpr UINT kTypeSizes[17] = {4, 8, 12, 16, 4, 4, 4, 8, 4, 4, 8, 4, 8, 4, 4, 4, 8};
constexpr UINT kTypeComponents[17] = {1, 2, 3, 4, 4, 4, 2, 4, 4, 2, 4, 2, 4, 3, 3, 2, 4};

// Returns -1 for a usage or index that has no attribute. POSITION and POSITIONT share one
// location, so a declaration can feed only one of them.
int LocationOfUsage(BYTE usage, BYTE index)
{
    switch (usage)
    {
    case D3DDECLUSAGE_POSITION:
    case D3DDECLUSAGE_POSITIONT:
        return index == 0 ? kAttribPosition : -1;
    case D3DDECLUSAGE_BLENDWEIGHT:
        return index == 0 ? kAttribBlendWeight : -1;
    case D3DDECLUSAGE_BLENDINDICES:
        return index == 0 ? kAttribBlendIndices : -1;
    case D3DDECLUSAGE_NORMAL:
        return index == 0 ? kAttribNormal : -1;
    case D3DDECLUSAGE_PSIZE:
        return index == 0 ? kAttribPointSize : -1;
    case D3DDECLUSAGE_COLOR:
        return index < 2 ? kAttribColor0 + index : -1;
    case D3DDECLUSAGE_TEXCOORD:
        return index < 8 ? kAttribTexCoord0 + index : -1;
    case D3DDECLUSAGE_TANGENT:
        return index == 0 ? kAttribTangent : -1;
    default:
        return -1;
    }
}

// Lays the fields out in the fixed order FVF prescribes: position, blend data, normal, point size,
// colours, texture coordinates. The order of the blocks below therefore determines the offsets.
std::vector<D3DVERTEXELEMENT9> FvfElements(DWORD fvf)
{
    std::vector<D3DVERTEXELEMENT9> elements;
    WORD offset = 0;
    auto add = [&](BYTE type, BYTE usage, BYTE index)
    {
        // The element takes the current offset before its size is added, which packs the fields
        // without gaps in stream 0.
        elements.push_back({0, offset, type, D3DDECLMETHOD_DEFAULT, usage, index});
        offset = static_cast<WORD>(offset + DeclTypeSize(type));
    };
    const DWORD position = fvf & D3DFVF_POSITION_MASK;
    if (position == D3DFVF_XYZRHW)
    {
        add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITIONT, 0);
    }
    else if (position == D3DFVF_XYZW)
    {
        add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION, 0);
    }
    else if (position != 0)
    {
        add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0);
        if (position >= D3DFVF_XYZB1 && position <= D3DFVF_XYZB5)
        {
            // The XYZB codes rise in steps of 2 from just above XYZRHW, which is 4: XYZB1 is 6 and
            // gives 1, XYZB5 is 14 and gives 5.
            const UINT betas = (position - D3DFVF_XYZRHW) / 2;
            const bool lastIsIndices = (fvf & (D3DFVF_LASTBETA_UBYTE4 | D3DFVF_LASTBETA_D3DCOLOR)) != 0;
            // With a LASTBETA flag the last beta holds packed indices instead of a weight. XYZB4
            // with LASTBETA_UBYTE4 gives 3 weights, stored as FLOAT3 at offset 12, and the indices
            // at offset 24.
            const UINT weights = lastIsIndices ? betas - 1 : betas;
            if (weights > 0)
            {
                add(static_cast<BYTE>(D3DDECLTYPE_FLOAT1 + std::min(weights, 4u) - 1), D3DDECLUSAGE_BLENDWEIGHT, 0);
                if (weights > 4)
                {
                    // No declaration type holds more than four floats, so a fifth weight is not
                    // described, but its 4 bytes are skipped to keep later offsets right.
                    offset = static_cast<WORD>(offset + 4 * (weights - 4));
                }
            }
            if (lastIsIndices)
            {
                // D3DCOLOR wins if both LASTBETA flags are set.
                add((fvf & D3DFVF_LASTBETA_D3DCOLOR) ? D3DDECLTYPE_D3DCOLOR : D3DDECLTYPE_UBYTE4,
                    D3DDECLUSAGE_BLENDINDICES, 0);
            }
        }
    }
    if (fvf & D3DFVF_NORMAL)
    {
        add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0);
    }
    if (fvf & D3DFVF_PSIZE)
    {
        add(D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_PSIZE, 0);
    }
    if (fvf & D3DFVF_DIFFUSE)
    {
        add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0);
    }
    if (fvf & D3DFVF_SPECULAR)
    {
        add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1);
    }
    // The count field can hold up to 15, while only 8 texture coordinate sets exist.
    const UINT sets = std::min<UINT>((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT, 8);
    for (UINT set = 0; set < sets; ++set)
    {
        static constexpr BYTE kSizeCodes[4] = {D3DDECLTYPE_FLOAT2, D3DDECLTYPE_FLOAT3, D3DDECLTYPE_FLOAT4,
                                               D3DDECLTYPE_FLOAT1};
        // Each set has a two-bit size code starting at bit 16. Code 0 means two floats, so sets
        // with no explicit size get FLOAT2, and code 3 means one float.
        add(kSizeCodes[(fvf >> (16 + 2 * set)) & 3], D3DDECLUSAGE_TEXCOORD, static_cast<BYTE>(set));
    }
    elements.push_back(D3DDECL_END());
    return elements;
}
} // namespace

UINT DeclTypeSize(BYTE type)
{
    // Unknown type codes, including the UNUSED type of the end marker, count as 0 bytes rather
    // than reading past the table.
    return type < 17 ? kTypeSizes[type] : 0;
}

UINT DeclTypeComponents(BYTE type)
{
    return type < 17 ? kTypeComponents[type] : 0;
}

UINT FvfStride(DWORD fvf)
{
    UINT stride = 0;
    for (const D3DVERTEXELEMENT9& element : FvfElements(fvf))
    {
        if (element.Stream != 0xFF)
        {
            // The stride is the furthest end of any element: XYZ, diffuse and one two-float set
            // end at 12, 16 and 24, giving 24.
            stride = std::max<UINT>(stride, element.Offset + DeclTypeSize(element.Type));
        }
    }
    return stride;
}

// Copies the application's array up to its end marker and returns null if the array is null, too
// long or holds an invalid element.
VertexDeclaration* VertexDeclaration::Create(Device* device, const D3DVERTEXELEMENT9* elements)
{
    if (!elements)
    {
        return nullptr;
    }
    std::vector<D3DVERTEXELEMENT9> list;
    for (UINT i = 0;; ++i)
    {
        // Allows MAXD3DDECLLENGTH elements plus the end marker, and stops an unterminated array
        // from being read without limit.
        if (i > MAXD3DDECLLENGTH)
        {
            return nullptr;
        }
        const D3DVERTEXELEMENT9& element = elements[i];
        if (element.Stream == 0xFF)
        {
            break;
        }
        // Rejecting UNUSED and above also keeps the type within the size tables.
        if (element.Stream >= kMaxStreams || element.Type >= D3DDECLTYPE_UNUSED || element.Usage > D3DDECLUSAGE_SAMPLE)
        {
            return nullptr;
        }
        list.push_back(element);
    }
    list.push_back(D3DDECL_END());
    return new VertexDeclaration(device, std::move(list));
}

VertexDeclaration* VertexDeclaration::FromFvf(Device* device, DWORD fvf)
{
    return new VertexDeclaration(device, FvfElements(fvf));
}

VertexDeclaration::VertexDeclaration(Device* device, std::vector<D3DVERTEXELEMENT9> elements)
    : DeviceChild<IDirect3DVertexDeclaration9>(device), m_elements(std::move(elements))
{
    for (const D3DVERTEXELEMENT9& element : m_elements)
    {
        if (element.Stream == 0xFF)
        {
            break;
        }
        const int location = LocationOfUsage(element.Usage, element.UsageIndex);
        if (location < 0)
        {
            continue;
        }
        const bool taken = std::any_of(m_attributes.begin(), m_attributes.end(),
                                       [location](const VertexAttribute& a) { return a.location == location; });
        // The first element to claim a location wins. A later duplicate adds neither an attribute
        // nor a summary entry, so the two always agree.
        if (taken)
        {
            continue;
        }
        m_attributes.push_back({element.Stream, element.Offset, element.Type, location});
        switch (element.Usage)
        {
        case D3DDECLUSAGE_POSITIONT:
            m_summary.positionT = true;
            break;
        case D3DDECLUSAGE_NORMAL:
            m_summary.normal = true;
            break;
        case D3DDECLUSAGE_COLOR:
            // The index is 0 or 1 here, because LocationOfUsage returned -1 for higher colour
            // indices; texture coordinates are limited to 0 through 7 in the same way.
            m_summary.color[element.UsageIndex] = true;
            break;
        case D3DDECLUSAGE_BLENDWEIGHT:
            m_summary.blendWeights = DeclTypeComponents(element.Type);
            break;
        case D3DDECLUSAGE_BLENDINDICES:
            m_summary.blendIndices = true;
            break;
        case D3DDECLUSAGE_TEXCOORD:
            m_summary.texCoordSize[element.UsageIndex] = DeclTypeComponents(element.Type);
            break;
        default:
            break;
        }
    }
}

VertexDeclaration::~VertexDeclaration()
{
    m_device->Forget(this);
}

// The count includes the end marker. The incoming count is not read, so `elements` needs room for
// the whole list; passing null for it first yields the size.
HRESULT VertexDeclaration::GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count)
{
    if (!count)
    {
        return D3DERR_INVALIDCALL;
    }
    *count = static_cast<UINT>(m_elements.size());
    if (elements)
    {
        std::copy(m_elements.begin(), m_elements.end(), elements);
    }
    return D3D_OK;
}

UINT VertexDeclaration::StreamStride(UINT stream) const
{
    UINT stride = 0;
    for (const D3DVERTEXELEMENT9& element : m_elements)
    {
        if (element.Stream == stream)
        {
            // Uses the furthest end instead of a sum of sizes, so gaps and overlapping elements
            // are handled: a FLOAT3 at 0 and a D3DCOLOR at 16 give 20.
            stride = std::max<UINT>(stride, element.Offset + DeclTypeSize(element.Type));
        }
    }
    return stride;
}
// Gives other code the same mapping the constructor uses, so shader inputs and vertex attributes
// can agree on locations.
int AttributeLocation(BYTE usage, BYTE usageIndex)
{
    return LocationOfUsage(usage, usageIndex);
}
} // namespace d3d9
