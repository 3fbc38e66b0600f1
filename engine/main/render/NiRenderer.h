#pragma once
// The renderer as the scene graph sees it: the operations every renderer offers (frames, targets,
// clears, camera set-up, one draw per kind of geometry, batching, preloading, and making and
// dropping the data a renderer keeps per texture, geometry, skin and material), the state all
// renderers share and the answers of a renderer without a feature. One renderer exists at a time;
// engine objects reach it through the current renderer without holding a reference.
#include "engine/main/core/NiObject.h"
#include "engine/main/math/Frustum.h"
#include "engine/main/math/NiColor.h"
#include "engine/main/math/NiPoint3.h"
#include "engine/main/render/NiAccumulator.h"
#include "engine/main/render/RendererLock.h"
#include "engine/main/render/TargetRect.h"
#include "engine/main/render/TexturePrefs.h"

#include <cstdint>

class NiBltSource;
class NiDynamicEffect;
class NiDynamicEffectState;
class NiGeometry;
class NiGeometryData;
class NiLines;
class NiMaterialProperty;
class NiPalette;
class NiParticles;
class NiPixelData;
class NiPropertyState;
class NiRenderedCubeMap;
class NiRenderedTexture;
class NiScreenPolygon;
class NiScreenTexture;
class NiSkinInstance;
class NiSkinPartition;
class NiSourceCubeMap;
class NiSourceTexture;
class NiTexture;
class NiTexturingProperty;
class NiTriShape;
class NiTriStrips;
class PixelFormat;

class NiRenderer : public NiObject
{
    NI_DECLARE_TYPE_RECORD

public:
    enum ClearFlags : std::uint32_t
    {
        CLEAR_BACKBUFFER = 1,
        CLEAR_STENCIL = 2,
        CLEAR_ZBUFFER = 4
    };
    static constexpr std::uint32_t FEATURE_HARDWARE_SKINNING = 0x200;
    static constexpr std::uint32_t LAST_ERROR_SIZE = 256;

    // The new renderer becomes the current one.
    NiRenderer();
    ~NiRenderer() override;

    // The renderer in use, or null; every notification below goes through it.
    static NiRenderer* GetCurrent();
    static void SetCurrent(NiRenderer* renderer);

    // The operations in slot order. Pure ones are every concrete renderer's own; the others give
    // the answer of a renderer without the feature.
    virtual const char* DescribeDevice() = 0;
    virtual std::uint32_t QueryFeatureFlags() const = 0;
    virtual const PixelFormat* PickTexturePixelFormat(const TexturePrefs& prefs) = 0;
    // Null chooses the default target; refused inside a frame.
    virtual bool BindDrawTarget(NiRenderedTexture* target) = 0;
    virtual bool PresentFrame() = 0;
    // Null clears the whole current target.
    virtual bool ClearTargetRegion(const ViewportRect* rect, std::uint32_t flags) = 0;
    virtual bool ReadCullSwap() const;
    virtual bool StoreCullSwap(bool swap);
    // True when the renderer ends up as asked: without a W-buffer the request to turn it off.
    virtual bool RequestWBuffer(bool enable);
    virtual std::uint32_t CurrentTargetWidth() const = 0;
    virtual std::uint32_t CurrentTargetHeight() const = 0;
    virtual std::uint32_t CurrentTargetBitsPerPixel() const = 0;
    // Null reads the whole target.
    virtual NiPixelData* CaptureTargetPixels(const TargetRect* rect) = 0;
    virtual void CopyBltSourceToTarget(NiBltSource* source, const TargetRect* rect, std::uint32_t x,
                                       std::uint32_t y) = 0;
    virtual void StoreDepthClearValue(float depth);
    virtual void StoreBackgroundColorA(const NiColorA& color) = 0;
    virtual void StoreBackgroundColor(const NiColor& color) = 0;
    virtual NiColorA& ReadBackgroundColor(NiColorA& color) const = 0;
    virtual void StoreStencilClearValue(std::uint32_t value);
    virtual float ReadFogLimit() const;
    virtual void StoreFogLimit(float limit);
    virtual bool PreloadTexture(NiTexture* texture, bool first, bool second) = 0;
    virtual bool DropAllTextureData(bool flag) = 0;
    virtual bool DropTextureData(NiTexture* texture) = 0;
    // Reserved slots: no renderer gives them more than these answers and nothing calls them.
    virtual bool ReservedBoolQuery(std::uint32_t first, std::uint32_t second);
    virtual bool ReservedSixArgumentQuery(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                                          std::uint32_t e, std::uint32_t f);
    virtual std::uint32_t ReservedCountQuery();
    virtual bool StoreMipmapSkip(std::uint32_t levels) = 0;
    virtual std::uint32_t ReadMipmapSkip() const = 0;
    virtual bool PreloadGeometry(NiGeometry* geometry, std::uint8_t textureSetMask, NiObject* extra, bool first,
                                 bool second);
    virtual void ReservedOutputQuery(std::uint32_t value, std::uint32_t& out);
    virtual void OpenBatch(NiPropertyState* properties, NiDynamicEffectState* effects);
    virtual void FlushBatch();
    // Without batching of its own a renderer draws each batched shape at once with its states.
    virtual void BatchTriShape(NiTriShape* shape);
    virtual void BatchTriStrips(NiTriStrips* strips);
    virtual void OpenFrame();
    virtual void CloseFrame();
    // The clip plane (four floats) is null when the camera has none.
    virtual void LoadCameraSetup(const NiPoint3& location, const NiPoint3& direction, const NiPoint3& up,
                                 const NiPoint3& right, const Frustum& frustum, const ViewportRect& port,
                                 const float* clipPlane) = 0;
    virtual void DrawTriShape(NiTriShape* shape) = 0;
    virtual void DrawTriStrips(NiTriStrips* strips) = 0;
    virtual void DrawParticles(NiParticles* particles) = 0;
    virtual void DrawLines(NiLines* lines) = 0;
    virtual void DrawScreenPolygon(NiScreenPolygon* polygon) = 0;
    virtual void DrawScreenTexture(NiScreenTexture* texture) = 0;
    virtual bool ReservedFlagQuery(std::uint32_t value);
    virtual void DropGeometryData(NiGeometryData* data) = 0;
    virtual void DropMaterialData(NiMaterialProperty* material) = 0;
    virtual bool DropEffectData(NiDynamicEffect* effect) = 0;
    virtual void DropScreenTextureData(NiScreenTexture* texture) = 0;
    virtual void DropSkinPartitionData(NiSkinPartition* partition) = 0;
    virtual void DropSkinInstanceData(NiSkinInstance* skin) = 0;
    virtual void DropScreenPolygonData(NiScreenPolygon* polygon) = 0;
    // The Make operations answer whether the object has renderer data afterwards; a false
    // answer refuses the object.
    virtual bool MakeSourceTextureData(NiSourceTexture* texture) = 0;
    virtual bool MakeRenderedTextureData(NiRenderedTexture* texture) = 0;
    virtual bool MakeRenderedCubeMapData(NiRenderedCubeMap* cubeMap);
    virtual bool MakeSourceCubeMapData(NiSourceCubeMap* cubeMap);
    virtual void MakePaletteData(NiPalette* palette) = 0;
    virtual bool MakeBltSourceData(NiBltSource* source);

    // Engine objects tell the current renderer that they go away; without a renderer nothing
    // happens (the effect notice then answers 0).
    static std::int32_t NotifyEffectDeleted(NiDynamicEffect* effect);
    static void NotifyGeometryDataDeleted(NiGeometryData* data);
    static void NotifyMaterialDeleted(NiMaterialProperty* material);
    static void NotifyScreenTextureDeleted(NiScreenTexture* texture);
    static void NotifySkinPartitionDeleted(NiSkinPartition* partition);
    static void NotifySkinInstanceDeleted(NiSkinInstance* skin);
    static void NotifyScreenPolygonDeleted(NiScreenPolygon* polygon);
    // The main library's shutdown forgets the renderer.
    static void ClearCurrentRenderer();

    // Renderer creation leaves its failure here: at most 255 characters and the terminator;
    // null or empty clears it.
    static void SetLastErrorText(const char* text);
    static const char* GetLastErrorText();

    // u = x / width, v = 1 - y / height (0 at the bottom); false, outputs untouched, for a
    // target without width or height.
    bool PixelToViewportFraction(std::int32_t x, std::int32_t y, float& u, float& v) const;
    // One bit per texture-coordinate set (eight), set while no shader map of the property uses
    // the set; the preload's texture-set mask.
    static std::uint8_t UnusedTextureSetMask(const NiTexturingProperty* property);

    NiAccumulator* GetAccumulator() const;
    void SetAccumulator(NiAccumulator* accumulator);
    // The states of the batch or draw in progress (not owned: the geometry drawn holds them).
    NiPropertyState* GetCurrentPropertyState() const { return m_pkCurrentProperties; }
    void SetCurrentPropertyState(NiPropertyState* state) { m_pkCurrentProperties = state; }
    NiDynamicEffectState* GetCurrentEffectState() const { return m_pkCurrentEffects; }
    void SetCurrentEffectState(NiDynamicEffectState* state) { m_pkCurrentEffects = state; }
    bool IsBatchOpen() const { return m_ucBatchOpen != 0; }
    std::uint32_t GetCullPlaneMask() const { return m_uiCullPlaneMask; }
    void SetCullPlaneMask(std::uint32_t mask) { m_uiCullPlaneMask = mask; }

    // The geometry lock guards packing and the per-geometry data; the texture lock the making
    // of texture data. Both are recursive.
    RendererLock& GeometryLock() { return m_kGeometryLock; }
    RendererLock& TextureLock() { return m_kTextureLock; }

private:
    NiPointer<NiAccumulator> m_spAccumulator;
    NiPropertyState* m_pkCurrentProperties = nullptr;
    NiDynamicEffectState* m_pkCurrentEffects = nullptr;
    RendererLock m_kGeometryLock;
    RendererLock m_kTextureLock;
    std::uint8_t m_ucBatchOpen = 0;
    std::uint32_t m_uiCullPlaneMask = 0;
};

using NiRendererPtr = NiPointer<NiRenderer>;
