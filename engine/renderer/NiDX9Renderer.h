#pragma once
// The program's renderer, on Direct3D 9: it loads Direct3D, chooses adapter, device type and
// vertex processing with their fallbacks, fills the presentation parameters, creates the device,
// reads its caps into feature flags and limits, and owns the render-state cache, buffer managers,
// geometry groups and light manager the rest of the renderer works through. It answers the shader
// core's questions (`NiD3DRendererServices`) and keeps the list of registered Direct3D shaders.
#include "engine/main/math/NiColor.h"
#include "engine/main/render/NiRenderer.h"
#include "engine/renderer/BatchNodeList.h"
#include "engine/renderer/NiD3DRendererServices.h"
#include "engine/renderer/targets/NiDX9TextureRenderTarget.h"
#include "platform/d3d9/D3D9.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class NiD3DDefaultShader;
class NiD3DGeometryGroupManager;
class NiD3DPixelShader;
class NiD3DVertexShader;
class NiDX9AdapterDesc;
class NiDX9DeviceDesc;
class NiDX9ImplicitRenderTarget;
class NiDX9RenderTarget;
class NiDX9Direct3DTexture;
class NiDX9IndexBufferManager;
class NiDX9LightManager;
class NiDX9RenderState;
class NiDX9RenderedCubeMapData;
class NiDX9RenderedTextureData;
class NiDX9RendererTextures;
class BoundSphere;
class GeometryBufferRecord;
class NiGeometryGroup;
class NiVBBlock;
class Transform;

class NiDX9Renderer : public NiRenderer, public NiD3DRendererServices
{
    NI_DECLARE_TYPE_RECORD

public:
    // --- Creation, device set-up and caps ---
    enum UseFlags : std::uint32_t
    {
        USE_NO_DEPTH_STENCIL = 0x01,
        USE_FULLSCREEN = 0x04,
        USE_STENCIL = 0x08,
        USE_16BIT = 0x10,
        USE_MULTITHREADED = 0x20,
        USE_FPU_PRESERVE = 0x40
    };
    static constexpr std::uint32_t FEATURE_STENCIL = 0x80;
    static constexpr std::uint32_t FEATURE_WBUFFER = 0x100;
    static constexpr std::uint32_t FRAMEBUFFER_MODE_LOCKABLE = 1;
    static constexpr std::uint32_t FRAMEBUFFER_MODE_NONMASKABLE = 0x80000000u;

    // The fourteen arguments of `CreateRenderer`, kept for recreating the device.
    struct CreationParameters
    {
        std::uint32_t m_uiWidth = 0;
        std::uint32_t m_uiHeight = 0;
        std::uint32_t m_uiUseFlags = 0;
        HWND m_hDeviceWindow = nullptr;
        HWND m_hFocusWindow = nullptr;
        std::uint32_t m_uiAdapter = 0;
        std::uint32_t m_uiDeviceDesc = 0;
        std::uint32_t m_uiFrameBufferFormat = 0;
        D3DFORMAT m_eDepthStencilFormat = D3DFMT_UNKNOWN;
        std::uint32_t m_uiPresentationInterval = 1;
        std::uint32_t m_uiSwapEffect = 1;
        std::uint32_t m_uiFrameBufferMode = 0;
        std::uint32_t m_uiBackBufferCount = 1;
        std::uint32_t m_uiRefreshRate = 0;
    };

    // A new renderer with its device, or null with "Creation failed: ..." in the last-error text.
    static NiDX9Renderer* CreateRenderer(std::uint32_t width, std::uint32_t height, std::uint32_t useFlags,
                                         HWND deviceWindow, HWND focusWindow, std::uint32_t adapter,
                                         std::uint32_t deviceDesc, std::uint32_t frameBufferFormat,
                                         D3DFORMAT depthStencilFormat, std::uint32_t presentationInterval,
                                         std::uint32_t swapEffect, std::uint32_t frameBufferMode,
                                         std::uint32_t backBufferCount, std::uint32_t refreshRate);
    // The device type and vertex-processing behaviour bits (0xF0 cleared first) of a description
    // code 0-6; false, nothing changed, for any other code.
    static bool DeviceDescriptionCode(std::uint32_t code, D3DDEVTYPE& type, DWORD& behaviorFlags);
    // The presentation parameters of a creation request for the chosen adapter and device
    // description; false with the failure text in `error`.
    static bool FillPresentParameters(const CreationParameters& request, const NiDX9AdapterDesc& adapter,
                                      const NiDX9DeviceDesc& device, IDirect3D9* direct3D,
                                      D3DPRESENT_PARAMETERS& parameters, const char*& error);
    // Frees the renderer library's Direct3D object; the library's shutdown calls it.
    static void ReleaseDirect3D();
    // The library's Direct3D object, null before the first renderer.
    static IDirect3D9* GetDirect3D();
    // D3DTTFF_COUNT3 | D3DTTFF_PROJECTED where the device projects textures, else D3DTTFF_COUNT2.
    static std::uint32_t GetProjectedTextureFlags() { return ms_uiProjectedTextureFlags; }

    ~NiDX9Renderer() override;

    const char* DescribeDevice() override;
    std::uint32_t QueryFeatureFlags() const override { return m_uiFeatureFlags; }
    const CreationParameters& GetCreationParameters() const { return m_kCreation; }
    const D3DPRESENT_PARAMETERS& GetPresentParameters() const { return m_kPresent; }
    DWORD GetBehaviorFlags() const { return m_uiBehaviorFlags; }
    D3DDEVTYPE GetDeviceType() const { return m_eDeviceType; }
    std::uint32_t GetMaxBlendMatrices() const { return m_uiMaxBlendMatrices; }
    std::uint32_t GetMaxStreams() const { return m_uiMaxStreams; }
    std::uint32_t GetVertexShaderVersion() const { return m_uiVertexShaderVersion; }
    std::uint32_t GetPixelShaderVersion() const { return m_uiPixelShaderVersion; }
    std::uint32_t GetSimultaneousRenderTargets() const { return m_uiSimultaneousRTs; }
    bool SupportsMipmappedCubeMaps() const { return m_bMipmappedCubeMaps; }
    bool SupportsIndependentTargetDepths() const { return m_bIndependentRTDepths; }
    bool UsesSixteenBitDepth() const { return m_bSixteenBitDepth; }
    // Pixel (max, min, current), vertex (max, min, current), a third triple and a tenth word,
    // as the shader libraries copy them into their requirement checks.
    const std::array<std::uint32_t, 10>& GetShaderVersionRecord() const { return m_kShaderVersions; }
    bool UsesSoftwareOrMixedProcessing() const { return m_bSoftwareOrMixed; }
    bool UsesMixedProcessing() const override { return m_bMixed; }

    // --- Additional operations of the Direct3D renderer ---
    virtual bool ReservedDX9Query(std::uint32_t value);
    // Index 0 is `BindDrawTarget`; extra colour targets need rendered-texture data.
    virtual bool BindDrawTargetAt(std::uint32_t index, NiRenderedTexture* target);
    virtual bool ReservedDX9FiveArgumentQuery(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                                              std::uint32_t e);
    virtual bool DiscardVertexProgram(NiD3DVertexShader* program);
    virtual bool DiscardPixelProgram(NiD3DPixelShader* program);

    // --- Registered shaders ---
    // Head of the list; a shader registered twice is listed once.
    void AddShaderToList(NiD3DShaderInterface* shader) override;
    void RemoveShaderFromList(NiD3DShaderInterface* shader) override;
    // Lets the shader release its device objects, then as `RemoveShaderFromList`.
    void DiscardShader(NiD3DShaderInterface* shader);
    void DiscardAllShaders() override;
    std::size_t GetShaderCount() const { return m_kShaders.size(); }

    // --- What the shader core asks ---
    IDirect3DDevice9* GetD3DDevice() const override { return m_pkDevice; }
    NiD3DRenderState* GetRenderState() const override;
    const D3DCAPS9& GetDeviceCaps() const override { return m_kCaps; }
    bool UsesPureHardwareProcessing() const override { return !m_bSoftwareOrMixed; }
    NiDX9VertexBufferManager* GetVertexBufferManager() const override;
    const D3DMATRIX& GetCameraToWorld() const override { return m_kInverseView; }
    const D3DMATRIX& GetViewMatrix() const override { return m_kView; }
    const D3DMATRIX& GetProjectionMatrix() const override { return m_kProjection; }
    const D3DMATRIX& GetWorldMatrix() const override { return m_kWorld; }
    void SetModelTransform(const Transform& world) override { ApplyWorldTransform(world, true); }
    void KeepWorldTransform(const Transform& world) override { ApplyWorldTransform(world, false); }
    void DescribeShaderHardware(std::uint32_t (&record)[10]) const override
    {
        std::copy(m_kShaderVersions.begin(), m_kShaderVersions.end(), record);
    }
    // Packs geometry (software-skinned on the way) or one of its skin partitions into the
    // streams of the declaration, or into one fixed-function stream without a usable one.
    GeometryBufferRecord* PackGeometryBuffers(NiGeometry* geometry, NiSkinInstance* skin,
                                              NiSkinPartition::Partition* partition, GeometryBufferRecord* current,
                                              NiD3DShaderDeclaration* declaration,
                                              const NiD3DCustomVertexSource* option) override;
    IDirect3DBaseTexture9* PrepareTexture(NiTexture* texture, bool& created, bool& mipmapped) override;
    std::uint32_t TextureFormatWord(NiTexture* texture) override;
    // Fixed-function palette: kind 4 in world-matrix layout, no root.
    void CalculateBoneMatrices(NiSkinInstance* skin, const Transform& world) override;
    void SetBoneTransforms(NiSkinInstance* skin, NiSkinPartition::Partition* partition,
                           const Transform& world) override;
    const float* BonePalette(NiSkinInstance* skin, NiSkinPartition::Partition* partition,
                             std::uint32_t& registersPerBone) override;
    const D3DMATRIX* SkinRootMatrix(NiSkinInstance* skin) override;
    void ApplyLightState(NiDynamicEffectState* effects, NiPropertyState* properties) override;

    NiDX9LightManager* GetLightManager() const;
    NiD3DDefaultShader* GetDefaultShader() const;
    NiD3DGeometryGroupManager* GetGeometryGroupManager() const { return m_pkGroupManager; }
    NiDX9IndexBufferManager* GetIndexBufferManager() const;

    // --- Device loss and reset ---
    // Called with true before a reset and false after it; false ends the reset.
    using ResetNotification = bool (*)(bool beforeReset, void* userData);
    // Called once when loss is noticed; false stops the notifications after it.
    using LostNotification = bool (*)(void* userData);
    // True when the device can be drawn with now; resets it when Direct3D allows, and tells the
    // lost notifications once per loss.
    bool TestDeviceReady();
    // Releases what the device loses, resets it with the default target's parameters and makes
    // everything again; false leaves the device lost, to be tried again.
    bool RunDeviceReset();
    // New size, mode or window for the device: 0 failed (an unusable request leaves the device
    // untouched), 1 the new settings failed and the old ones are back, 2 the new ones hold.
    std::uint32_t Recreate(std::uint32_t width, std::uint32_t height, std::uint32_t useFlags, HWND window,
                           std::uint32_t frameBufferFormat, D3DFORMAT depthStencilFormat,
                           std::uint32_t presentationInterval, std::uint32_t swapEffect, std::uint32_t frameBufferMode,
                           std::uint32_t backBufferCount, std::uint32_t refreshRate);
    std::uint32_t GetResetCount() const override { return m_uiResetCount; }
    bool IsDeviceLost() const { return m_bDeviceLost; }
    // A pair is listed once; removing answers whether it was listed.
    void AddResetNotification(ResetNotification notification, void* userData);
    bool RemoveResetNotification(ResetNotification notification, void* userData);
    void AddLostNotification(LostNotification notification, void* userData);
    bool RemoveLostNotification(LostNotification notification, void* userData);

    // --- Frames, targets and clears ---
    // Nothing is drawn outside an open frame; a lost device opens none.
    void OpenFrame() override;
    void CloseFrame() override;
    bool IsFrameOpen() const { return m_bFrameOpen; }
    bool PresentFrame() override;
    // Clears work outside a frame as well: the render thread clears before it opens one.
    bool ClearTargetRegion(const ViewportRect* rect, std::uint32_t flags) override;
    // Null binds the default target; a texture needs renderer data. Refused inside a frame.
    bool BindDrawTarget(NiRenderedTexture* target) override;
    // Null binds the default target at index 0.
    bool SelectRenderTarget(NiDX9RenderTarget* target);
    // Index 0 binds and makes current (null refused); other indices bind, or unbind with null.
    bool SetRenderTargetAt(std::uint32_t index, NiDX9RenderTarget* target);
    NiDX9RenderTarget* GetCurrentRenderTarget() const { return m_pkCurrentTarget; }
    NiDX9ImplicitRenderTarget* GetDefaultRenderTarget() const { return m_pkDefaultTarget.get(); }
    const D3DVIEWPORT9& GetViewportRecord() const { return m_kViewport; }
    // When texture targets may share a depth/stencil surface: the back buffer's display format
    // in the mode the device was made in.
    NiDX9TextureRenderTarget::DepthRule GetTargetDepthRule() const;
    // A target about to go: unbound from every colour slot, the default target current again
    // when it was current (inside a frame too, so nothing is left pointing at it).
    void ForgetRenderTarget(NiDX9RenderTarget* target);
    std::uint32_t CurrentTargetWidth() const override;
    std::uint32_t CurrentTargetHeight() const override;
    std::uint32_t CurrentTargetBitsPerPixel() const override;
    bool RequestWBuffer(bool enable) override;
    float ReadFogLimit() const override;
    void StoreFogLimit(float limit) override;
    void StoreDepthClearValue(float depth) override { m_fDepthClear = depth; }
    void StoreStencilClearValue(std::uint32_t value) override { m_uiStencilClear = value; }
    void StoreBackgroundColorA(const NiColorA& color) override;
    void StoreBackgroundColor(const NiColor& color) override;
    NiColorA& ReadBackgroundColor(NiColorA& color) const override;
    DWORD GetBackgroundWord() const { return m_uiBackground; }
    void LoadCameraSetup(const NiPoint3& location, const NiPoint3& direction, const NiPoint3& up, const NiPoint3& right,
                         const Frustum& frustum, const ViewportRect& port, const float* clipPlane) override;
    bool ReadCullSwap() const override;
    bool StoreCullSwap(bool swap) override;
    // The world matrix of a transform, set on the device when `push`; the normalisation choice
    // and the model-space camera vectors follow it.
    void ApplyWorldTransform(const Transform& world, bool push);
    // (Re)packs the data's vertices and indices into its record; true when it is drawable. With
    // a declaration that can be built, every stream of it is packed (its custom entries from
    // `custom`); otherwise one fixed-function stream.
    bool PackTriGeometry(GeometryBufferRecord* record, NiGeometryData* data, NiSkinInstance* skin,
                         NiD3DShaderDeclaration* declaration, bool force,
                         const NiD3DCustomVertexSource* custom = nullptr);
    // The same for one skin partition in bind pose with its blend weights; the data's change
    // flags are left for the draw, which clears them once every partition has been packed.
    bool PackSkinPartition(GeometryBufferRecord* record, NiGeometryData* data, NiSkinInstance* skin,
                           NiSkinPartition::Partition* partition, NiD3DShaderDeclaration* declaration, bool force,
                           const NiD3DCustomVertexSource* custom = nullptr);
    // The declaration's device declaration and stream strides, up to its last stream with
    // entries; false (nothing filled) when it cannot be built, a stream below the last is empty
    // or the device has fewer streams.
    bool ReadDeclaredStreams(NiD3DShaderDeclaration* declaration, IDirect3DVertexDeclaration9*& device,
                             std::vector<std::uint32_t>& strides);
    // Gives the record the declaration's streams (true) or one fixed-function stream (false);
    // a record whose layout changes gives every chip back to its group first.
    bool ShapeRecordStreams(GeometryBufferRecord* record, NiD3DShaderDeclaration* declaration);
    // Packs every stream of the record through the declaration (chips handed out or replaced as
    // needed); false when one cannot be packed.
    bool FillDeclaredStreams(GeometryBufferRecord* record, NiGeometryData* data, NiSkinInstance* skin,
                             NiSkinPartition::Partition* partition, NiD3DShaderDeclaration* declaration,
                             std::uint32_t changes, const NiD3DCustomVertexSource* custom);

    // --- Preloading ---
    // Triangle geometry gets its chips now and is queued for packing at the next `OpenFrame`
    // (false when no chip can be had); CPU-skinned geometry becomes volatile and, like all
    // volatile data, answers true at once. The mask, the extra object and the flags are not used.
    bool PreloadGeometry(NiGeometry* geometry, std::uint8_t textureSetMask, NiObject* extra, bool first,
                         bool second) override;
    // Packs every queued stream, one lock per vertex block; `OpenFrame` calls it.
    void PackPreloadQueue();
    std::size_t GetPrePackCount();

    // --- Skinning ---
    // The skin's bone palette of this layout, at most once per frame and layout (each layout is
    // kept and stamped with the frame counter on its own; `BonePalette` answers the one asked
    // for last): kind 4
    // holds 4 x 4 matrices (world-matrix layout, or rows (s R_i, t_i) and (0, 0, 0, 1) for shader
    // constants), other kinds three rows (s R_i, t_i). The root (skin space into the world) is
    // composed into every bone, or kept apart as a 4 x 4 matrix with `includeRoot`.
    void ComputeBonePalette(NiSkinInstance* skin, const Transform& world, bool shaderConstants, std::uint32_t kind,
                            bool includeRoot) override;
    // The world from the root and the blend matrices of the partition's first four bones.
    void ApplySkinPartitionTransforms(NiSkinInstance* skin, NiSkinPartition::Partition* partition,
                                      const Transform& root);
    // Whether the geometry is skinned per partition on the device (else on the CPU); never while
    // hardware skinning is not allowed.
    bool UsesHardwareSkinning(NiGeometry* geometry, NiD3DShaderInterface* shader) const;
    // On at creation; off, skinned geometry is always skinned on the CPU.
    void AllowHardwareSkinning(bool allow) { m_bHardwareSkinningAllowed = allow; }
    bool IsHardwareSkinningAllowed() const { return m_bHardwareSkinningAllowed; }
    const NiPoint3& GetModelCameraRight() const { return m_kModelRight; }
    const NiPoint3& GetModelCameraUp() const { return m_kModelUp; }
    // The m33 and m43 entries of the projection, for depth computations.
    float GetProjectionDepthScale() const { return m_fProjection33; }
    float GetProjectionDepthOffset() const { return m_fProjection43; }
    // Screen polygons map depth 0-1 onto near .. far of the last camera.
    float GetScreenPolygonNear() const { return m_fScreenNear; }
    float GetScreenPolygonDepthRange() const { return m_fScreenDepthRange; }
    const D3DMATRIX& GetPixelToViewport() const { return m_kPixelToViewport; }

    // --- Texture data: forwarded to the texture side, which exists once the device does ---
    const PixelFormat* PickTexturePixelFormat(const TexturePrefs& prefs) override;
    bool PreloadTexture(NiTexture* texture, bool first, bool second) override;
    bool DropAllTextureData(bool flag) override;
    bool DropTextureData(NiTexture* texture) override;
    bool StoreMipmapSkip(std::uint32_t levels) override;
    std::uint32_t ReadMipmapSkip() const override;
    bool MakeSourceTextureData(NiSourceTexture* texture) override;
    bool MakeSourceCubeMapData(NiSourceCubeMap* cubeMap) override;
    // A texture over a Direct3D texture made elsewhere; null before the device exists.
    NiDX9Direct3DTexture* WrapDirect3DTexture(IDirect3DBaseTexture9* texture);
    bool RebindDirect3DTexture(NiTexture* texture, IDirect3DBaseTexture9* d3dTexture);
    NiDX9RendererTextures* GetTextures() const { return m_pkTextures.get(); }

    // Inclusive pixel bounds on the default target's back buffer, which must be lockable
    // (frame-buffer mode 1); null for a rectangle outside the target or with right < left or
    // bottom < top.
    NiPixelData* CaptureTargetPixels(const TargetRect* rect) override;

    // Copies the source's rectangle (null: all of it) to (x, y) of the current target, clipped
    // to that target; nothing for a rectangle left empty.
    void CopyBltSourceToTarget(NiBltSource* source, const TargetRect* rect, std::uint32_t x, std::uint32_t y) override;

    // --- Batching: shapes collected under the first one's shader, drawn in one pass loop ---
    void BatchTriShape(NiTriShape* shape) override;
    void BatchTriStrips(NiTriStrips* strips) override;
    void FlushBatch() override;
    std::size_t GetBatchSize() const { return m_kBatch.GetSize(); }
    // Nodes kept for the next batches.
    std::size_t GetFreeBatchNodeCount() const { return m_kBatch.GetFreeCount(); }

    // --- Operations whose Direct3D side is not built in this renderer: each refuses ---
    void DrawTriShape(NiTriShape* shape) override;
    void DrawTriStrips(NiTriStrips* strips) override;
    void DrawParticles(NiParticles* particles) override;
    void DrawLines(NiLines* lines) override;
    void DrawScreenPolygon(NiScreenPolygon* polygon) override;
    void DrawScreenTexture(NiScreenTexture* texture) override;
    void DropGeometryData(NiGeometryData* data) override;
    void DropMaterialData(NiMaterialProperty* material) override;
    bool DropEffectData(NiDynamicEffect* effect) override;
    void DropScreenTextureData(NiScreenTexture* texture) override;
    void DropSkinPartitionData(NiSkinPartition* partition) override;
    void DropSkinInstanceData(NiSkinInstance* skin) override;
    void DropScreenPolygonData(NiScreenPolygon* polygon) override;
    // True at once for a texture with renderer data; otherwise new data, listed by the renderer.
    bool MakeRenderedTextureData(NiRenderedTexture* texture) override;
    bool MakeRenderedCubeMapData(NiRenderedCubeMap* cubeMap) override;
    // Rendered data leave the renderer's lists as they go (only when `data` is the one listed).
    void ForgetRenderedTexture(const NiDX9RenderedTextureData* data);
    void ForgetRenderedCubeMap(NiRenderedCubeMap* cubeMap, const NiDX9RenderedCubeMapData* data);
    // Under the texture lock: keeps existing data or makes it; whether the source has data.
    bool MakeBltSourceData(NiBltSource* source) override;
    // Every live blit source loses its data (renderer destruction and device reset).
    void DropAllBltSourceData();
    std::size_t GetRenderedTextureCount() const { return m_kRenderedTextures.size(); }
    std::size_t GetRenderedCubeMapCount() const { return m_kRenderedCubeMaps.size(); }
    void MakePaletteData(NiPalette* palette) override;

private:
    NiDX9Renderer();
    bool SetUpDevice(const CreationParameters& request);
    // The format tables for the device's back buffer; false when no source format exists.
    bool BuildTextureFormats();
    bool MakeCurrent(NiDX9RenderTarget* target);
    // Moves the projection's near plane onto a world-space plane (a b c d), for reflections.
    void ApplyClipPlane(const float* plane);
    // Tri shapes and tri strips: group, pack, and the pass loop.
    void DrawTriBased(NiGeometry* geometry);
    // Decides hardware skinning with the shader and attaches the data (or its partitions) to
    // their group; false when the geometry cannot be drawn now.
    bool PrepareTriBased(NiGeometry* geometry, NiD3DShaderInterface* shader, bool& hardwareSkinned);
    void BatchTriBased(NiGeometry* geometry);
    // Packs the screen texture's rectangles as pre-transformed quads; false when it cannot be drawn.
    bool PrepareScreenTexture(NiScreenTexture* texture, GeometryBufferRecord* record);
    // The pass loop of one drawable; a non-zero answer of the shader ends it.
    // `shader` (null: the geometry's Direct3D shader, else the default one) draws it.
    std::uint32_t DrawWithShader(NiGeometry* geometry, NiSkinInstance* skin, const Transform& world,
                                 const BoundSphere& bound, GeometryBufferRecord* record,
                                 NiD3DShaderInterface* shader = nullptr);
    void DrawFromRecord(const GeometryBufferRecord& record);
    // Format word, counts and strip information of a record from its data or partition.
    void DescribeTriGeometry(GeometryBufferRecord* record, NiGeometryData* data);
    void DescribeSkinPartition(GeometryBufferRecord* record, NiGeometryData* data,
                               NiSkinPartition::Partition* partition);
    // Packs the indices into the record's index buffer when it has none of that size, or `always`.
    bool PackRecordIndices(GeometryBufferRecord* record, const std::uint16_t* indices, std::uint32_t indexCount,
                           bool always);
    // One stream of a drawable waiting to be packed, listed under its chip's vertex block.
    struct PrePackObject
    {
        NiGeometryData* m_pkData;
        NiSkinPartition::Partition* m_pkPartition;
        GeometryBufferRecord* m_pkRecord;
        std::uint32_t m_uiStream;
        PrePackObject* m_pkNext;
        // The shader's declaration the streams were laid out for (held: the shader may go
        // before the next frame opens); null for one fixed-function stream.
        NiPointer<NiD3DShaderDeclaration> m_spDeclaration;
    };
    // Under the geometry lock: chips for the record's streams (the declaration's, or one
    // fixed-function stream) and their queue entries.
    bool QueueForPacking(GeometryBufferRecord* record, NiGeometryData* data, NiSkinPartition::Partition* partition,
                         NiD3DShaderDeclaration* declaration);
    // Packs the stream into `destination` (the locked block), or through its chip's own lock.
    bool PackQueuedStream(const PrePackObject& object, void* destination);
    // Under the geometry lock: drops the queue entries of the data, or of the record (both null:
    // every entry).
    void ForgetPrePackObjects(const NiGeometryData* data, const GeometryBufferRecord* record);
    // Every pass over every partition the shader can draw.
    void DrawSkinPartitions(NiGeometry* geometry, NiD3DShaderInterface* shader);
    // The default shader blends no more matrices than the device has.
    bool SkipsPartition(const NiD3DShaderInterface* shader, const NiSkinPartition::Partition& partition) const;
    // The geometry's Direct3D shader, else the default one.
    NiD3DShaderInterface* ShaderFor(NiGeometry* geometry) const;
    // False, `result` unspecified, for a singular matrix.
    static bool InvertMatrix(const D3DMATRIX& source, D3DMATRIX& result);
    bool ReadCaps();
    void FillShaderVersionRecord();

    // Device and creation.
    CreationParameters m_kCreation;
    IDirect3DDevice9* m_pkDevice = nullptr;
    D3DCAPS9 m_kCaps{};
    D3DPRESENT_PARAMETERS m_kPresent{};
    D3DDEVTYPE m_eDeviceType = D3DDEVTYPE_HAL;
    DWORD m_uiBehaviorFlags = 0;
    bool m_bSoftwareOrMixed = false;
    bool m_bMixed = false;
    const NiDX9AdapterDesc* m_pkAdapterDesc = nullptr;
    const NiDX9DeviceDesc* m_pkDeviceDesc = nullptr;
    char m_acDescription[512] = {};
    char m_acProcessing[64] = {};

    // Caps, feature flags and limits.
    std::uint32_t m_uiFeatureFlags = 0;
    std::uint32_t m_uiMaxBlendMatrices = 0;
    std::uint32_t m_uiMaxStreams = 0;
    std::uint32_t m_uiVertexShaderVersion = 0;
    std::uint32_t m_uiPixelShaderVersion = 0;
    std::uint32_t m_uiSimultaneousRTs = 0;
    bool m_bMipmappedCubeMaps = false;
    bool m_bIndependentRTDepths = false;
    bool m_bWBuffer = false;
    bool m_bSixteenBitDepth = false;
    std::array<std::uint32_t, 10> m_kShaderVersions{};
    static std::uint32_t ms_uiProjectedTextureFlags;

    // Targets. The default one is the device's back buffer; the current one is what index 0
    // has bound.
    std::unique_ptr<NiDX9ImplicitRenderTarget> m_pkDefaultTarget;
    NiDX9RenderTarget* m_pkCurrentTarget = nullptr;
    D3DVIEWPORT9 m_kViewport{0, 0, 1, 1, 0.0f, 1.0f};
    // Rendered textures and cube maps with their data.
    std::unordered_map<NiRenderedTexture*, NiDX9RenderedTextureData*> m_kRenderedTextures;
    std::unordered_map<NiRenderedCubeMap*, NiDX9RenderedCubeMapData*> m_kRenderedCubeMaps;
    // Those whose data a reset dropped, held until a reset succeeds and makes their data again,
    // so none can go away unnoticed in between.
    std::vector<NiPointer<NiRenderedTexture>> m_kTexturesAwaitingData;
    std::vector<NiPointer<NiRenderedCubeMap>> m_kCubeMapsAwaitingData;

    // Clear values and camera.
    DWORD m_uiBackground = 0xFF808080;
    float m_fDepthClear = 1.0f;
    std::uint32_t m_uiStencilClear = 0;
    bool m_bFrameOpen = false;
    D3DMATRIX m_kView = NiD3DRendererServices::Identity();
    D3DMATRIX m_kInverseView = NiD3DRendererServices::Identity();
    D3DMATRIX m_kProjection = NiD3DRendererServices::Identity();
    D3DMATRIX m_kWorld = NiD3DRendererServices::Identity();
    D3DMATRIX m_kPixelToViewport = NiD3DRendererServices::Identity();
    float m_fProjection33 = 1.0f;
    float m_fProjection43 = 0.0f;
    float m_fScreenNear = 0.0f;
    float m_fScreenDepthRange = 1.0f;
    NiPoint3 m_kWorldRight{0.0f, 0.0f, 1.0f};
    NiPoint3 m_kWorldUp{0.0f, 1.0f, 0.0f};
    NiPoint3 m_kModelRight{0.0f, 0.0f, 1.0f};
    NiPoint3 m_kModelUp{0.0f, 1.0f, 0.0f};

    // Owned objects.
    NiPointer<NiDX9RenderState> m_spRenderState;
    NiPointer<NiDX9VertexBufferManager> m_spVertexBuffers;
    NiPointer<NiDX9IndexBufferManager> m_spIndexBuffers;
    NiD3DGeometryGroupManager* m_pkGroupManager = nullptr;
    NiGeometryGroup* m_pkUnsharedGroup = nullptr;
    NiGeometryGroup* m_pkDynamicGroup = nullptr;
    NiPointer<NiDX9LightManager> m_spLightManager;
    NiPointer<NiD3DDefaultShader> m_spDefaultShader;
    // Made after the render-state cache and destroyed before it: dropping the textures' data
    // tells the cache to forget their Direct3D textures.
    std::unique_ptr<NiDX9RendererTextures> m_pkTextures;
    bool m_bShaderSystemBound = false;

    // The open batch: its shader (held) and its shapes, whose nodes are recycled between batches.
    NiPointer<NiD3DShaderInterface> m_spBatchShader;
    BatchNodeList m_kBatch;

    // Screen textures: the states they are drawn with (unlit vertex colours, blended, no depth),
    // their texturing property, and scratch arrays that only grow.
    NiPointer<NiPropertyState> m_spScreenTextureState;
    NiPointer<NiTexturingProperty> m_spScreenTexturing;
    std::vector<float> m_kScreenPositions;
    std::vector<NiColorA> m_kScreenColors;
    std::vector<TexCoord> m_kScreenTextures;
    std::vector<std::uint16_t> m_kScreenIndices;
    // Connection flags of lines that have none: vertices joined in pairs.
    std::vector<std::uint8_t> m_kPairConnections;

    // Streams waiting to be packed, by vertex block (null: chips without a block). Guarded by
    // the geometry lock.
    std::unordered_map<NiVBBlock*, PrePackObject*> m_kPrePackMap;

    bool m_bHardwareSkinningAllowed = true;

    // Device loss.
    bool m_bDeviceLost = false;
    std::uint32_t m_uiResetCount = 0;
    std::vector<std::pair<ResetNotification, void*>> m_kResetNotifications;
    std::vector<std::pair<LostNotification, void*>> m_kLostNotifications;

    // Registered shaders, newest first.
    std::list<NiD3DShaderInterface*> m_kShaders;
};

using NiDX9RendererPtr = NiPointer<NiDX9Renderer>;
