#pragma once
// What the scene graph needs of a renderer: camera set-up, frame brackets, the target's size,
// the current accumulator and states, draw calls and the notifications that let it drop cached
// data. The Direct3D renderer derives from it; the base does nothing and draws nothing.
#include "engine/main/core/NiObject.h"
#include "engine/main/math/Frustum.h"
#include "engine/main/math/NiPoint3.h"
#include "engine/main/render/NiAccumulator.h"

#include <cstdint>

class NiDynamicEffect;
class NiDynamicEffectState;
class NiGeometryData;
class NiSkinInstance;
class NiSkinPartition;
class NiTriShape;
class NiTriStrips;
class NiParticles;
class NiLines;
class NiTexture;
class NiSourceTexture;
class NiRenderedTexture;
class NiSourceCubeMap;
class NiMaterialProperty;
class NiPropertyState;
class NiScreenPolygon;
class NiScreenTexture;
class NiBltSource;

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

    NiRenderer();
    ~NiRenderer() override;

    // The renderer in use, or null; every release notification goes through it.
    static NiRenderer* GetCurrent();
    static void SetCurrent(NiRenderer* renderer);

    virtual bool LoadCameraSetup(const NiPoint3& worldPosition, const NiPoint3& direction, const NiPoint3& up,
                                 const NiPoint3& right, const Frustum& frustum, const ViewportRect& port, bool flag);
    virtual void OpenFrame() {}
    virtual void CloseFrame() {}
    // Null clears the whole current target.
    virtual bool ClearTargetRegion(const ViewportRect* rect, std::uint32_t flags);
    virtual bool PresentFrame();
    virtual std::uint32_t GetTargetWidth() const { return 0; }
    virtual std::uint32_t GetTargetHeight() const { return 0; }
    // u = x / width, v = 1 - y / height; false for a zero-sized target.
    bool MapWindowPointToViewport(std::int32_t x, std::int32_t y, float& u, float& v) const;
    virtual std::uint32_t GetFeatureFlags() const { return 0; }

    NiAccumulator* GetAccumulator() const;
    void SetAccumulator(NiAccumulator* accumulator);
    NiPropertyState* GetCurrentPropertyState() const { return m_pkCurrentProperties; }
    void SetCurrentPropertyState(NiPropertyState* state) { m_pkCurrentProperties = state; }
    NiDynamicEffectState* GetCurrentEffectState() const { return m_pkCurrentEffects; }
    void SetCurrentEffectState(NiDynamicEffectState* state) { m_pkCurrentEffects = state; }
    std::uint32_t GetCullPlaneMask() const { return m_uiCullPlaneMask; }
    void SetCullPlaneMask(std::uint32_t mask) { m_uiCullPlaneMask = mask; }

    virtual void DrawScreenPolygon(NiScreenPolygon* polygon);
    virtual void DrawScreenTexture(NiScreenTexture* texture);

    virtual void ReleaseMaterialData(NiMaterialProperty* material);
    virtual void ReleaseLightData(NiDynamicEffect* effect);
    virtual void ReleaseScreenPolygonData(NiScreenPolygon* polygon);
    virtual void ReleaseScreenTextureData(NiScreenTexture* texture);

    // Geometry, skinning and texture hooks; the base draws and caches nothing.
    virtual void DrawTriangleList(NiTriShape*) {}
    virtual void DrawTriangleStrips(NiTriStrips*) {}
    virtual void DrawParticles(NiParticles*) {}
    virtual void DrawLines(NiLines*) {}
    virtual void ReleaseGeometryData(NiGeometryData*) {}
    virtual void ReleaseSkinInstanceData(NiSkinInstance*) {}
    virtual void ReleaseSkinPartitionData(NiSkinPartition*) {}
    virtual void ReleaseTextureData(NiTexture*) {}
    // Called when a texture is created or loaded; false refuses the texture. The base keeps no
    // data and accepts every texture.
    virtual bool CreateSourceTextureData(NiSourceTexture*) { return true; }
    virtual bool CreateRenderedTextureData(NiRenderedTexture*) { return true; }
    virtual bool CreateSourceCubeMapData(NiSourceCubeMap*) { return true; }
    // Makes the renderer's data of a blit source when it has none; true when it has data then.
    virtual bool CreateBltSourceData(NiBltSource*) { return false; }

private:
    NiPointer<NiAccumulator> m_spAccumulator;
    NiPropertyState* m_pkCurrentProperties = nullptr;
    NiDynamicEffectState* m_pkCurrentEffects = nullptr;
    std::uint32_t m_uiCullPlaneMask = 0;
};

using NiRendererPtr = NiPointer<NiRenderer>;
