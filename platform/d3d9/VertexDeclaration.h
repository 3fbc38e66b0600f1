#pragma once
// A vertex layout, from declaration elements or from an FVF code, with what the fixed-function
// pipeline needs to know about it and the GL attribute each element feeds.
#include "platform/d3d9/DeviceChild.h"

#include <vector>

namespace d3d9
{
// GL attribute locations of the element kinds the fixed-function shaders read.
enum AttributeLocation : int
{
    kAttribPosition = 0,
    kAttribBlendWeight = 1,
    kAttribBlendIndices = 2,
    kAttribNormal = 3,
    kAttribPointSize = 4,
    kAttribColor0 = 5,
    kAttribColor1 = 6,
    kAttribTexCoord0 = 7, // to 14
    kAttribTangent = 15,
    kAttribCount = 16,
};

struct VertexAttribute
{
    UINT stream;
    UINT offset;
    BYTE type;
    int location;
};

struct VertexLayoutSummary
{
    bool positionT = false;
    bool normal = false;
    bool color[2] = {false, false};
    UINT blendWeights = 0; // components of the blend-weight element
    bool blendIndices = false;
    UINT texCoordSize[8] = {}; // components per texture-coordinate set, 0 when absent
};

class VertexDeclaration final : public DeviceChild<IDirect3DVertexDeclaration9>
{
public:
    // Null when the elements are not a valid declaration.
    static VertexDeclaration* Create(Device* device, const D3DVERTEXELEMENT9* elements);
    static VertexDeclaration* FromFvf(Device* device, DWORD fvf);
    ~VertexDeclaration() override;

    HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) override;

    const std::vector<VertexAttribute>& Attributes() const { return m_attributes; }
    const VertexLayoutSummary& Summary() const { return m_summary; }
    // Byte size of one vertex in a stream, from the elements it holds.
    UINT StreamStride(UINT stream) const;

private:
    VertexDeclaration(Device* device, std::vector<D3DVERTEXELEMENT9> elements);

    std::vector<D3DVERTEXELEMENT9> m_elements; // with the end marker
    std::vector<VertexAttribute> m_attributes;
    VertexLayoutSummary m_summary;
};

// Size in bytes and component count of a declaration type.
UINT DeclTypeSize(BYTE type);
UINT DeclTypeComponents(BYTE type);
// GL attribute location of a declaration usage and index; -1 when the device has none for it.
int AttributeLocation(BYTE usage, BYTE usageIndex);
// Stride of an FVF vertex.
UINT FvfStride(DWORD fvf);
} // namespace d3d9
