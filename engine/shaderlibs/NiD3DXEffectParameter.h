#pragma once
// One parameter of an effect file and where its value comes from at draw time: an engine value
// named by its semantic, a texture map of the geometry, a texture file or function, a global
// shader constant of the same name, or the geometry's extra data of the same name (an attribute
// the application may tune).
#include "engine/shaderlibs/EffectDescriptions.h"
#include "platform/d3dx9/D3DX9Effect.h"

#include "engine/main/skinning/NiSkinPartition.h"

#include <cstdint>
#include <string>

class BoundSphere;
class EffectDefinedValues;
class GeometryBufferRecord;
class NSBAttributeList;
class NiDynamicEffectState;
class NiGeometry;
class NiPropertyState;
class NiSkinInstance;
class Transform;

class NiD3DXEffectParameter
{
public:
    // Where a texture parameter's texture comes from: the map kind in bits 20 to 23, or the decal
    // or shader-map class in bits 24 to 27 with the map's index in the low 16 bits.
    static constexpr std::uint32_t kBaseMap = 0x200000;
    static constexpr std::uint32_t kDarkMap = 0x300000;
    static constexpr std::uint32_t kDetailMap = 0x400000;
    static constexpr std::uint32_t kGlossMap = 0x500000;
    static constexpr std::uint32_t kGlowMap = 0x600000;
    static constexpr std::uint32_t kBumpMap = 0x700000;
    static constexpr std::uint32_t kDecalMap = 0x1000000;
    static constexpr std::uint32_t kShaderMap = 0x2000000;

    NiD3DXEffectParameter() = default;
    ~NiD3DXEffectParameter();
    NiD3DXEffectParameter(const NiD3DXEffectParameter&) = delete;
    NiD3DXEffectParameter& operator=(const NiD3DXEffectParameter&) = delete;

    // Takes the description's source; a global registers its constant, a tunable value becomes
    // an attribute of the table (a name the table holds already is left as it is). False only for
    // a texture with no source at all.
    bool BuildFromDescription(const EffectParameterDescription& description, NSBAttributeList& attributes);
    // Finds the parameter's handle in the given effect by name, with its storage order and array
    // length there.
    void Relink(ID3DXBaseEffect* effect);
    // Writes the parameter's value for this draw into the effect: an engine value (`values`
    // computes those), a texture map of the geometry, the parameter's own texture file (loaded
    // on first use), the global constant or the geometry's extra data of its name. False when no
    // source for the value was found; what D3DX answers is not examined.
    bool ApplyValue(ID3DXEffect* effect, EffectDefinedValues* values, NiGeometry* geometry, NiSkinInstance* skin,
                    NiSkinPartition::Partition* partition, GeometryBufferRecord* rendererData,
                    NiPropertyState* properties, NiDynamicEffectState* effects, const Transform& world,
                    const BoundSphere& bound, std::uint32_t pass);
    // Releases the texture loaded from the parameter's file; the next use loads it again.
    void DropTexture();
    IDirect3DBaseTexture9* GetLoadedTexture() const { return m_pkTexture; }
    // The array length the effect declares (1 for a single value).
    std::uint32_t GetArrayElements() const { return m_uiArrayElements; }

    // The matrices of the bone-matrix values pass through one buffer, grown to the largest array
    // a parameter declares; the effect library frees it at its shutdown.
    static void FreeBoneMatrixBuffer();
    static std::uint32_t BoneMatrixBufferSize();

    const std::string& GetName() const { return m_kName; }
    D3DXHANDLE GetHandle() const { return m_hHandle; }
    EffectParameterKind GetKind() const { return m_eKind; }
    bool IsGlobal() const { return m_bGlobal; }
    std::uint32_t GetMappingId() const { return m_uiMappingId; }
    std::uint32_t GetElementCount() const { return m_uiElements; }
    std::uint32_t GetArrayCount() const { return m_uiArrayCount; }
    std::int32_t GetTextureMapIndex() const { return m_iTextureMapIndex; }
    std::uint32_t GetTextureMapFlags() const { return m_uiTextureMapFlags; }
    EffectTextureKind GetTextureKind() const { return m_eTextureKind; }
    const std::string& GetTextureSource() const { return m_kTextureSource; }
    const std::string& GetTextureTarget() const { return m_kTextureTarget; }
    bool NamesTextureFunction() const { return m_bTextureFunction; }
    std::uint32_t GetRows() const { return m_uiRows; }
    std::uint32_t GetColumns() const { return m_uiColumns; }

    bool IsUsed() const { return m_bUsed; }
    void MarkUsed() { m_bUsed = true; }

private:
    void Register(std::uint32_t attributeType, std::uint32_t size, const void* data);
    bool ApplyDefined(ID3DXEffect* effect, EffectDefinedValues* values, NiGeometry* geometry, NiSkinInstance* skin,
                      NiSkinPartition::Partition* partition, NiPropertyState* properties);
    bool ApplyBoneMatrices(ID3DXEffect* effect, EffectDefinedValues* values, NiSkinInstance* skin,
                           NiSkinPartition::Partition* partition);
    bool ApplyTextureMap(ID3DXEffect* effect, EffectDefinedValues* values, NiPropertyState* properties);
    bool ApplyTextureFile(ID3DXEffect* effect);
    bool ApplyMatrix(ID3DXEffect* effect, const float* data, std::uint32_t floats, bool global);
    bool ApplyVector(ID3DXEffect* effect, const float* data, std::uint32_t floats, bool global);

    D3DXHANDLE m_hHandle = nullptr;
    std::string m_kName;
    bool m_bGlobal = false;
    // The global constant this parameter entered, to be withdrawn with it.
    bool m_bRegistered = false;
    std::uint32_t m_uiMappingId = 0;
    EffectParameterKind m_eKind = EffectParameterKind::None;
    EffectTextureKind m_eTextureKind = EffectTextureKind::TwoD;
    std::uint32_t m_uiElements = 1;
    std::uint32_t m_uiArrayCount = 1;
    std::int32_t m_iTextureMapIndex = -1;
    std::string m_kTextureSource;
    bool m_bTextureFunction = false;
    std::string m_kTextureTarget;
    std::uint32_t m_uiTextureMapFlags = 0;
    std::uint32_t m_uiColumns = 0;
    std::uint32_t m_uiRows = 0;
    bool m_bUsed = false;
    bool m_bColumnMajor = false;
    std::uint32_t m_uiArrayElements = 1;
    IDirect3DBaseTexture9* m_pkTexture = nullptr;
};
