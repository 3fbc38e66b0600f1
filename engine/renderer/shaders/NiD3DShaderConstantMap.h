#pragma once
// The constants one shader program needs before each draw, each with the source of its value:
// its own data, a value the engine computes (a "defined" constant), an attribute carried by the
// geometry, a global constant of the shader factory, or an operator over two other entries. A
// pass holds one map for its vertex program and one for its pixel program; the vertex and pixel
// maps differ in the defined constants they know and the program operation they write through.
#include "engine/main/core/NiPointer.h"
#include "engine/main/core/NiRefObject.h"
#include "engine/main/skinning/NiSkinPartition.h"
#include "engine/renderer/shaders/NiD3DShaderConstantMapEntry.h"
#include "platform/d3d9/D3D9.h"

#include <cstdint>
#include <vector>

class BoundSphere;
class GeometryBufferRecord;
class NiD3DRenderState;
class NiD3DRendererServices;
class NiD3DShaderProgram;
class NiDynamicEffectState;
class NiGeometry;
class NiPropertyState;
class NiSCMExtraData;
class NiSkinInstance;
class Transform;

class NiD3DShaderConstantMap : public NiRefObject
{
public:
    static constexpr std::uint32_t NISHADERERR_OK = 0;
    static constexpr std::uint32_t NISHADERERR_ENTRYNOTFOUND = 0x80000010;
    static constexpr std::uint32_t NISHADERERR_DUPLICATEENTRYKEY = 0x80000020;
    static constexpr std::uint32_t NISHADERERR_ENTRYNOTADDED = 0x80000030;
    static constexpr std::uint32_t NISHADERERR_INVALIDMAPPING = 0x80000040;
    static constexpr std::uint32_t NISHADERERR_SETCONSTANTFAILED = 0x80000050;

    // What one constant-setting call draws on.
    struct DrawContext
    {
        NiGeometry* m_pkGeometry = nullptr;
        NiSkinInstance* m_pkSkin = nullptr;
        NiSkinPartition::Partition* m_pkPartition = nullptr;
        NiPropertyState* m_pkProperties = nullptr;
        const Transform* m_pkWorld = nullptr;
        NiSCMExtraData* m_pkCache = nullptr;
        std::uint32_t m_uiPass = 0;
        // The decal or shader map a texture-transform constant reads (its entry's extra word).
        std::uint32_t m_uiMapIndex = 0;
    };

    // Bound to the renderer (its device held) when one is given.
    explicit NiD3DShaderConstantMap(NiD3DRendererServices* renderer = nullptr);
    ~NiD3DShaderConstantMap() override;
    void BindRenderer(NiD3DRendererServices* renderer);

    // The adder the binary shader library uses: dispatches on the kind in the flags.
    virtual std::uint32_t AppendConstant(const char* key, std::uint32_t flags, std::uint32_t extra,
                                         std::int32_t shaderRegister, std::uint32_t registerCount,
                                         const char* variableName, std::uint32_t dataSize, std::uint32_t dataStride,
                                         const void* data, bool copy);
    // The register count given is kept by the point4 constants (lights, material, eye, time).
    virtual std::uint32_t AppendDefinedConstant(const char* key, std::uint32_t extra, std::int32_t shaderRegister,
                                                const char* variableName, std::uint32_t registerCount = 0);
    virtual std::uint32_t AppendAttributeConstant(const char* key, std::uint32_t flags, std::uint32_t extra,
                                                  std::int32_t shaderRegister, std::uint32_t registerCount,
                                                  const char* variableName, std::uint32_t dataSize,
                                                  std::uint32_t dataStride, const void* data, bool copy);
    virtual std::uint32_t AppendValueConstant(const char* key, std::uint32_t flags, std::uint32_t extra,
                                              std::int32_t shaderRegister, std::uint32_t registerCount,
                                              const char* variableName, std::uint32_t dataSize,
                                              std::uint32_t dataStride, const void* data, bool copy);
    virtual std::uint32_t AppendGlobalConstant(const char* key, std::uint32_t flags, std::uint32_t extra,
                                               std::int32_t shaderRegister, std::uint32_t registerCount,
                                               const char* variableName, std::uint32_t dataSize,
                                               std::uint32_t dataStride, const void* data, bool copy);
    virtual std::uint32_t AppendOperatorConstant(const char* key, std::uint32_t flags, std::uint32_t extra,
                                                 std::int32_t shaderRegister, std::uint32_t registerCount,
                                                 const char* variableName);
    // The slot stays as a hole.
    virtual std::uint32_t DropConstant(const char* key);
    // Keys compare without regard to case.
    virtual NiD3DShaderConstantMapEntry* FindConstant(const char* key) const;
    virtual NiD3DShaderConstantMapEntry* ConstantAt(std::uint32_t index) const;
    // Writes every constant through the program: 0 when each was written or skipped, 1 when one
    // failed (the others are still written).
    virtual std::uint32_t SetShaderConstants(NiD3DShaderProgram* program, NiGeometry* geometry, NiSkinInstance* skin,
                                             NiSkinPartition::Partition* partition, GeometryBufferRecord* rendererData,
                                             NiPropertyState* properties, NiDynamicEffectState* effects,
                                             const Transform& world, const BoundSphere& bound, std::uint32_t pass,
                                             bool shaderLevel);
    virtual std::int32_t FindConstantIndex(const char* key) const;
    virtual std::uint32_t StoreConstant(NiD3DShaderConstantMapEntry* entry);

    // What the vertex and pixel maps provide; a map of neither kind knows no defined constants.
    virtual std::uint32_t ResolveDefinedConstant(NiD3DShaderConstantMapEntry*) { return NISHADERERR_INVALIDMAPPING; }
    virtual std::uint32_t WriteDefinedConstant(NiD3DShaderConstantMapEntry*, const DrawContext&)
    {
        return NISHADERERR_INVALIDMAPPING;
    }
    virtual std::uint32_t WriteValueConstant(NiD3DShaderConstantMapEntry* entry);
    virtual std::uint32_t WriteAttributeConstant(NiD3DShaderConstantMapEntry* entry, const DrawContext& context);
    virtual std::uint32_t WriteGlobalConstant(NiD3DShaderConstantMapEntry* entry);
    virtual std::uint32_t WriteOperatorConstant(NiD3DShaderConstantMapEntry* entry, const DrawContext& context);

    std::uint32_t SlotCount() const { return static_cast<std::uint32_t>(m_kEntries.size()); }
    std::uint32_t LastError() const { return m_uiLastError; }
    bool IsVertexMap() const { return m_bVertex; }
    NiD3DRendererServices* Renderer() const { return m_pkRenderer; }
    // The debug texts SetShaderConstants made for its failures (kept for inspection; they are not
    // shown anywhere).
    const std::vector<std::string>& FailureTexts() const { return m_kFailures; }

protected:
    // Through the program's vertex or pixel operation.
    bool WriteThroughProgram(NiD3DShaderConstantMapEntry* entry, const void* data, std::uint32_t count);
    bool WriteArrayThroughProgram(NiD3DShaderConstantMapEntry* entry, const void* data, std::uint32_t elements,
                                  std::uint32_t registersPerElement, const std::uint16_t* indices);
    // Defined values in vertex numbering, shared by the vertex and pixel maps and the operators.
    // The matrix of ids 1-32 and 37-68; false when its source is missing (nothing to write).
    bool ComputeMatrix(std::uint32_t id, const DrawContext& context, D3DMATRIX& out) const;
    // The vector of ids 73-77 and 82-86: 0, or the code when its source is missing (false
    // `written` with 0: nothing to write, no failure).
    std::uint32_t ComputeVector(std::uint32_t id, const DrawContext& context, float out[4], bool& written) const;
    // The write of a defined id shared by both maps.
    std::uint32_t WriteDefinedById(std::uint32_t id, NiD3DShaderConstantMapEntry* entry, const DrawContext& context);

    bool m_bVertex = true;
    NiD3DShaderProgram* m_pkProgram = nullptr;
    std::uint32_t m_uiLastError = 0;
    NiD3DRendererServices* m_pkRenderer = nullptr;
    IDirect3DDevice9* m_pkDevice = nullptr;
    NiD3DRenderState* m_pkRenderState = nullptr;
    std::vector<NiD3DShaderConstantMapEntryPtr> m_kEntries;
    std::vector<std::string> m_kFailures;
};

using NiD3DShaderConstantMapPtr = NiPointer<NiD3DShaderConstantMap>;

// The vertex map: the full table of defined constants, with the register count as a digit suffix
// ("World_3").
class NiD3DSCM_Vertex : public NiD3DShaderConstantMap
{
public:
    explicit NiD3DSCM_Vertex(NiD3DRendererServices* renderer = nullptr);
    std::uint32_t ResolveDefinedConstant(NiD3DShaderConstantMapEntry* entry) override;
    std::uint32_t WriteDefinedConstant(NiD3DShaderConstantMapEntry* entry, const DrawContext& context) override;
};

// The pixel map: time, Taylor tables and material colours; no suffix.
class NiD3DSCM_Pixel : public NiD3DShaderConstantMap
{
public:
    explicit NiD3DSCM_Pixel(NiD3DRendererServices* renderer = nullptr);
    std::uint32_t ResolveDefinedConstant(NiD3DShaderConstantMapEntry* entry) override;
    std::uint32_t WriteDefinedConstant(NiD3DShaderConstantMapEntry* entry, const DrawContext& context) override;
};

// The defined-constant tables: the id of a name (0 when unknown), and the type a vertex id implies.
std::uint32_t VertexDefinedId(const char* name);
std::uint32_t PixelDefinedId(const char* name);
// Vertex ids in pixel numbering, so both maps compute their values alike.
std::uint32_t PixelIdAsVertexId(std::uint32_t pixelId);
