#pragma once
// Every device state the engine sets passes through this cache: render states, texture-stage
// and sampler states, textures, shaders and vertex formats. It remembers the value last sent and
// sends a new one only when it differs; each entry has a saved half so a pass can change states
// and put them back. It also turns the engine's render properties into device states.
//
// State codes and stage numbers come from shader files: a code, stage or sampler outside the
// cache is ignored (reads answer UNSET_STATE), never used as an index.
#include "engine/main/core/NiPointer.h"
#include "engine/main/core/NiRefObject.h"
#include "engine/main/math/NiColor.h"
#include "engine/renderer/NiD3DShaderConstantManager.h"
#include "engine/renderer/NiDX9MaterialManager.h"
#include "platform/d3d9/D3D9.h"

#include <cstdint>

class NiAlphaProperty;
class NiDitherProperty;
class NiFogProperty;
class NiMaterialProperty;
class NiPropertyState;
class NiRenderer;
class NiShadeProperty;
class NiSpecularProperty;
class NiStencilProperty;
class NiWireframeProperty;
class NiZBufferProperty;
class Transform;

class NiD3DRenderState : public NiRefObject
{
public:
    static constexpr std::uint32_t RENDER_STATE_COUNT = 256;
    static constexpr std::uint32_t STAGE_COUNT = 16;
    static constexpr std::uint32_t STAGE_STATE_COUNT = 33;
    static constexpr std::uint32_t SAMPLER_STATE_COUNT = 17;
    // No real state takes this value; every entry starts with it.
    static constexpr std::uint32_t UNSET_STATE = 0x7FFFFFFF;
    // The D3DBLEND factor of an alpha property's blend function (D3DBLEND_ONE for an unknown one).
    static std::uint32_t BlendFactor(std::uint32_t alphaFunction);

    enum ModeFlags : std::uint32_t
    {
        MODE_TABLE_FOG = 0x01,
        MODE_CREATION_A = 0x02,
        MODE_FORCED_ZBUFFER = 0x04,
        MODE_ZBUFFER = 0x08,
        MODE_WBUFFER = 0x10,
        MODE_INDEPENDENT_UV = 0x20
    };

    ~NiD3DRenderState() override;

    // The virtual operations in slot order.
    virtual void ApplyPropertyState(NiPropertyState* state);
    virtual void TranslateAlphaProperty(const NiAlphaProperty* property);
    virtual void TranslateDitherProperty(const NiDitherProperty* property);
    virtual void TranslateFogProperty(const NiFogProperty* property);
    virtual void TranslateMaterialProperty(NiMaterialProperty* property);
    virtual void TranslateShadeProperty(const NiShadeProperty* property);
    virtual void TranslateSpecularProperty(const NiSpecularProperty* property);
    virtual void TranslateStencilProperty(const NiStencilProperty* property);
    virtual void TranslateWireframeProperty(const NiWireframeProperty* property);
    virtual void TranslateZBufferProperty(const NiZBufferProperty* property);
    virtual void ResetAlphaProperty();
    // The vertex-blend state for 0 to 4 bones per vertex.
    virtual void SelectBlendWeights(std::uint32_t bonesPerVertex);
    // Normals are renormalised when the scale leaves [0.99, 1.01] or a force flag is set.
    virtual void SelectNormalization(const Transform& transform);
    virtual float ReadDepthBias() const;
    virtual void WriteDepthBias(float bias);
    virtual void ReservedStateOperation(std::uint32_t value);
    // Takes the wish only where the device has a W-buffer; answers what is stored.
    virtual bool EnableWBuffer(bool enable);
    virtual float ReadFogLimit() const;
    // Values of 0 and below become 0.00001.
    virtual void WriteFogLimit(float limit);
    virtual void WriteFogRange(float nearDistance, float farDistance);
    virtual bool ReadCullSwap() const;
    virtual void WriteCullSwap(bool swap);
    virtual void DropMaterialRecord(NiMaterialProperty* property);
    // Every default row in both halves and on the device, whatever the device holds.
    virtual void ResetRenderStates();
    virtual void StoreAllRenderStates();
    virtual void RecallRenderState(std::uint32_t state);
    virtual void RecallAllRenderStates();
    // Sends only a changed value; with `save` the saved half takes the previous value even when
    // nothing is sent.
    virtual void WriteRenderState(std::uint32_t state, std::uint32_t value, bool save = false);
    virtual std::uint32_t ReadRenderState(std::uint32_t state) const;
    virtual void ResetShaderBindings();
    virtual void StoreShaderBindings();
    virtual void RecallShaderBindings();
    virtual void BindPixelShader(IDirect3DPixelShader9* shader, bool save = false);
    virtual IDirect3DPixelShader9* BoundPixelShader() const;
    virtual void RecallPixelShader();
    virtual void ForgetPixelShader(IDirect3DPixelShader9* shader);
    virtual void BindVertexShader(IDirect3DVertexShader9* shader, bool save = false) = 0;
    virtual IDirect3DVertexShader9* BoundVertexShader() const = 0;
    virtual void RecallVertexShader() = 0;
    virtual void ForgetVertexShader(IDirect3DVertexShader9* shader) = 0;
    virtual void BindFVF(DWORD fvf, bool save = false) = 0;
    virtual DWORD BoundFVF() const = 0;
    virtual void RecallFVF() = 0;
    virtual void ForgetFVF(DWORD fvf) = 0;
    virtual void BindDeclaration(IDirect3DVertexDeclaration9* declaration, bool save = false) = 0;
    virtual IDirect3DVertexDeclaration9* BoundDeclaration() const = 0;
    virtual void RecallDeclaration() = 0;
    virtual void ForgetDeclaration(IDirect3DVertexDeclaration9* declaration) = 0;
    // The stages below the passes' stage limit: stage defaults in both halves and on the device,
    // then the sampler defaults.
    virtual void ResetStageStates();
    virtual void StoreAllStageStates();
    virtual void RecallStageState(std::uint32_t stage, std::uint32_t state);
    virtual void RecallAllStageStates();
    virtual void WriteStageState(std::uint32_t stage, std::uint32_t state, std::uint32_t value, bool save = false);
    virtual std::uint32_t ReadStageState(std::uint32_t stage, std::uint32_t state) const;
    // Engine sampler index 0 to 12 is Direct3D sampler state 1 to 13; 13 to 16 are kept but have
    // no device state. An unchanged value touches nothing, not even the saved half.
    virtual void WriteSamplerState(std::uint32_t sampler, std::uint32_t state, std::uint32_t value,
                                   bool save = false) = 0;
    virtual std::uint32_t ReadSamplerState(std::uint32_t sampler, std::uint32_t state) const = 0;
    virtual void RecallSamplerState(std::uint32_t sampler, std::uint32_t state) = 0;
    virtual void ResetTextures();
    virtual void BindTexture(std::uint32_t stage, IDirect3DBaseTexture9* texture);
    virtual IDirect3DBaseTexture9* BoundTexture(std::uint32_t stage) const;
    virtual void ForgetTexture(IDirect3DBaseTexture9* texture);
    virtual void SelectSoftwareProcessing(bool software);
    virtual bool UsesSoftwareProcessing() const;
    virtual void StoreForceNormalization(bool force);
    virtual bool ReadForceNormalization() const;
    virtual void StoreForceNormalizationForSkin(bool force);
    virtual bool ReadForceNormalizationForSkin() const;
    virtual void ResetAllDeviceState();
    virtual void ReadDeviceCaps() = 0;

    // Non-virtual helpers.
    std::uint32_t GetModeFlags() const { return m_uiModeFlags; }
    bool UsesWBuffer() const { return m_bUseWBuffer; }
    std::uint32_t ReadSavedRenderState(std::uint32_t state) const;
    std::uint32_t ReadSavedStageState(std::uint32_t stage, std::uint32_t state) const;
    float ReadFogFactor() const { return m_fFogFactor; }
    float ReadFogNear() const { return m_fFogNear; }
    float ReadFogFar() const { return m_fFogFar; }
    D3DCOLOR ReadPackedFogColor() const { return m_uiFogColor; }
    NiD3DShaderConstantManager* GetShaderConstantManager() const { return m_spConstants; }
    NiDX9MaterialManager* GetMaterialManager() const { return m_spMaterials; }
    IDirect3DDevice9* GetDevice() const { return m_pkDevice; }
    NiRenderer* GetRenderer() const { return m_pkRenderer; }
    // The default render-state table: the value of a code, or UNSET_STATE for a code without a
    // row.
    std::uint32_t ReadDefaultRenderState(std::uint32_t state) const;

protected:
    struct StatePair
    {
        std::uint32_t m_uiCurrent = UNSET_STATE;
        std::uint32_t m_uiSaved = UNSET_STATE;
    };
    struct DefaultRow
    {
        std::uint32_t m_uiState;
        std::uint32_t m_uiValue;
    };

    NiD3DRenderState(NiRenderer* renderer, IDirect3DDevice9* device);
    void SetDefaultZEnable(std::uint32_t value);
    // Fog colour back to the engine's default and packed again.
    void ResetFogColor();

    std::uint32_t m_uiModeFlags = 0;
    bool m_bWBufferPreference = false;
    NiPointer<NiAlphaProperty> m_spDefaultAlpha;
    float m_fFogNear = 0.0f;
    float m_fFogFar = 0.0f;
    float m_fFogRange = 0.0f;
    float m_fFogFactor = 0.0f;
    float m_fFogLimit = 1.0f;
    NiColor m_kFogColor;
    D3DCOLOR m_uiFogColor = 0xFF000000;
    bool m_bCullSwap = false;
    NiDX9MaterialManagerPtr m_spMaterials;
    bool m_bUseWBuffer = false;
    StatePair m_akRenderStates[RENDER_STATE_COUNT];
    StatePair m_aakStageStates[STAGE_COUNT][STAGE_STATE_COUNT];
    StatePair m_aakSamplerStates[STAGE_COUNT][SAMPLER_STATE_COUNT];
    IDirect3DBaseTexture9* m_apkTextures[STAGE_COUNT] = {};
    IDirect3DVertexShader9* m_pkVertexShader = nullptr;
    IDirect3DVertexShader9* m_pkSavedVertexShader = nullptr;
    bool m_bVertexShaderSaved = false;
    IDirect3DPixelShader9* m_pkPixelShader = nullptr;
    IDirect3DPixelShader9* m_pkSavedPixelShader = nullptr;
    bool m_bPixelShaderSaved = false;
    NiD3DShaderConstantManagerPtr m_spConstants;
    bool m_bForceNormalization = false;
    bool m_bForceNormalizationForSkin = false;
    IDirect3DDevice9* m_pkDevice;
    NiRenderer* m_pkRenderer;
    // How the device was created (D3DCREATE_* flags).
    DWORD m_uiBehaviorFlags = 0;
    DefaultRow m_akDefaults[RENDER_STATE_COUNT];
    std::uint32_t m_uiDefaultCount = 0;
};

using NiD3DRenderStatePtr = NiPointer<NiD3DRenderState>;
