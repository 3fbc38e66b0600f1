/*
 * Lets tests run engine code without a graphics device and look afterwards at what it did. The
 * doubles keep their records in public members: update time and count in the controller, a draw
 * log owned by the test for geometry, and camera setups and dropped materials in the renderer.
 * SceneBytes works from the other side and builds input: its calls chain and append in order, so
 * they must follow the file's layout. SaveToBytes gives the bytes the engine itself writes.
 */
#pragma once
// Small stand-ins for the engine classes later libraries bring (controllers, lights, drawable
// geometry, a renderer) and a writer for hand-made scene-file bytes.
#include "engine/main/core/NiStream.h"
#include "engine/main/core/NiTimeController.h"
#include "engine/main/geometry/NiGeometry.h"
#include "engine/main/render/NiRenderer.h"
#include "engine/main/scene/NiDynamicEffect.h"

#include <cstring>
#include <string>
#include <vector>

class TestController : public NiTimeController
{
public:
    // The flag is simply what MovesTarget answers, so a test can pose as either kind of
    // controller.
    explicit TestController(bool transform = false) : m_bTransform(transform) {}
    void UpdateAtTime(float time) override
    {
        m_fUpdatedAt = time;
        ++m_iUpdates;
    }
    bool MovesTarget() const override { return m_bTransform; }
    // Accepts every target, null included, so attaching is not limited by the target's type.
    bool TargetIsValid(const NiObjectNET*) const override { return true; }

    bool m_bTransform;
    // Stays at -1 until the first update, which tells "not updated" from "updated at time 0".
    float m_fUpdatedAt = -1.0f;
    int m_iUpdates = 0;
};

class TestLight : public NiDynamicEffect
{
public:
    std::int32_t GetEffectType() const override { return POINT_LIGHT; }
};

class TestTextureEffect : public NiDynamicEffect
{
public:
    explicit TestTextureEffect(std::int32_t textureType) : m_iTextureType(textureType) {}
    std::int32_t GetEffectType() const override { return TEXTURE_EFFECT; }
    std::int32_t GetTextureType() const override { return m_iTextureType; }
    std::int32_t m_iTextureType;
};

// A leaf with a fixed world bound that records when it is drawn.
class TestGeometry : public NiGeometry
{
public:
    // The log is not owned and may be null. When given, it must outlive the geometry's last draw;
    // several geometries can share one, and it then shows their draw order.
    TestGeometry(const NiPoint3& center, float radius, std::vector<const TestGeometry*>* drawLog = nullptr)
        : m_kModelCenter(center), m_fModelRadius(radius), m_pkDrawLog(drawLog)
    {
    }
    void RecomputeWorldBound() override
    {
        // The centre goes through the whole world transform, but the radius is only scaled: radius
        // 1 at scale 2 gives 2. The world transform must be up to date before this runs.
        m_kWorldBound.Set(m_kWorld.Apply(m_kModelCenter), m_fModelRadius * m_kWorld.m_fScale);
    }
    void DrawImmediate(NiRenderer* renderer) override
    {
        // The base class draws first, so the entry is added only once its work has returned.
        NiGeometry::DrawImmediate(renderer);
        if (m_pkDrawLog)
        {
            m_pkDrawLog->push_back(this);
        }
    }

    NiPoint3 m_kModelCenter;
    float m_fModelRadius;
    std::vector<const TestGeometry*>* m_pkDrawLog;
};

// A renderer that draws nothing and accepts every texture: the operations every renderer must
// have, answered as plainly as possible, for tests to override what they watch.
class TestRenderer : public NiRenderer
{
public:
    TestRenderer(std::uint32_t width = 64, std::uint32_t height = 64) : m_uiWidth(width), m_uiHeight(height) {}

    const char* DescribeDevice() override { return "test renderer"; }
    std::uint32_t QueryFeatureFlags() const override { return 0; }
    // Null means that no format is offered, whatever the preferences are.
    const PixelFormat* PickTexturePixelFormat(const TexturePrefs&) override { return nullptr; }
    bool BindDrawTarget(NiRenderedTexture*) override { return true; }
    bool PresentFrame() override { return true; }
    bool ClearTargetRegion(const ViewportRect*, std::uint32_t) override { return true; }
    std::uint32_t CurrentTargetWidth() const override { return m_uiWidth; }
    std::uint32_t CurrentTargetHeight() const override { return m_uiHeight; }
    std::uint32_t CurrentTargetBitsPerPixel() const override { return 32; }
    NiPixelData* CaptureTargetPixels(const TargetRect*) override { return nullptr; }
    void CopyBltSourceToTarget(NiBltSource*, const TargetRect*, std::uint32_t, std::uint32_t) override {}
    void StoreBackgroundColorA(const NiColorA& color) override { m_kBackground = color; }
    void StoreBackgroundColor(const NiColor& color) override
    {
        // A colour without alpha is stored as fully opaque, so both setters fill the same member.
        m_kBackground = NiColorA(color.r, color.g, color.b, 1.0f);
    }
    // Fills the caller's object and returns a reference to that same object, not to the stored
    // colour.
    NiColorA& ReadBackgroundColor(NiColorA& color) const override { return color = m_kBackground; }
    bool PreloadTexture(NiTexture*, bool, bool) override { return true; }
    bool DropAllTextureData(bool) override { return true; }
    bool DropTextureData(NiTexture*) override { return true; }
    bool StoreMipmapSkip(std::uint32_t levels) override
    {
        m_uiMipmapSkip = levels;
        return true;
    }
    std::uint32_t ReadMipmapSkip() const override { return m_uiMipmapSkip; }
    void LoadCameraSetup(const NiPoint3&, const NiPoint3&, const NiPoint3&, const NiPoint3&, const Frustum&,
                         const ViewportRect&, const float*) override
    {
        ++m_iSetups;
    }
    void DrawTriShape(NiTriShape*) override {}
    void DrawTriStrips(NiTriStrips*) override {}
    void DrawParticles(NiParticles*) override {}
    void DrawLines(NiLines*) override {}
    void DrawScreenPolygon(NiScreenPolygon*) override {}
    void DrawScreenTexture(NiScreenTexture*) override {}
    void DropGeometryData(NiGeometryData*) override {}
    void DropMaterialData(NiMaterialProperty* material) override { m_kReleasedMaterials.push_back(material); }
    bool DropEffectData(NiDynamicEffect*) override { return true; }
    void DropScreenTextureData(NiScreenTexture*) override {}
    void DropSkinPartitionData(NiSkinPartition*) override {}
    void DropSkinInstanceData(NiSkinInstance*) override {}
    void DropScreenPolygonData(NiScreenPolygon*) override {}
    bool MakeSourceTextureData(NiSourceTexture*) override { return true; }
    bool MakeRenderedTextureData(NiRenderedTexture*) override { return true; }
    void MakePaletteData(NiPalette*) override {}

    std::uint32_t m_uiWidth;
    std::uint32_t m_uiHeight;
    std::uint32_t m_uiMipmapSkip = 0;
    NiColorA m_kBackground;
    int m_iSetups = 0;
    // Bare addresses for comparison. They do not keep a material alive, so they should not be
    // dereferenced later.
    std::vector<const NiMaterialProperty*> m_kReleasedMaterials;
};

// Little-endian bytes of a hand-made scene file.
class SceneBytes
{
public:
    SceneBytes& Text(const std::string& text)
    {
        m_kBytes.insert(m_kBytes.end(), text.begin(), text.end());
        return *this;
    }
    SceneBytes& U8(std::uint8_t v) { return Raw(&v, 1); }
    SceneBytes& U16(std::uint16_t v) { return Raw(&v, 2); }
    SceneBytes& U32(std::uint32_t v) { return Raw(&v, 4); }
    SceneBytes& F32(float v) { return Raw(&v, 4); }
    // A 32-bit length and then the characters, with no terminator: "abc" becomes 03 00 00 00 61 62
    // 63.
    SceneBytes& String(const std::string& text) { return U32(static_cast<std::uint32_t>(text.size())).Text(text); }
    SceneBytes& Identity()
    {
        for (int i = 0; i < 9; ++i)
        {
            // Indices 0, 4 and 8 are the diagonal of a 3x3 matrix, so they get 1 and the other six
            // get 0.
            F32(i % 4 == 0 ? 1.0f : 0.0f);
        }
        return *this;
    }
    // Header line, version, user version when the version carries one, object count.
    SceneBytes& Header(std::uint32_t version, std::uint32_t objects, std::uint32_t userVersion = 0)
    {
        // The header line has no length in front; its newline ends it, and the binary version
        // follows at once.
        Text("Vantrelo File Format, Version x\n").U32(version);
        if (version >= NiStream::Version(10, 0, 1, 8))
        {
            U32(userVersion);
        }
        return U32(objects);
    }
    // The integer and float writers all end here. It copies memory as it lies, so the
    // little-endian result relies on a little-endian machine.
    SceneBytes& Raw(const void* data, std::size_t size)
    {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        m_kBytes.insert(m_kBytes.end(), bytes, bytes + size);
        return *this;
    }

    // The pointer is good only until the next append, which may move the vector's storage. Finish
    // building before taking it.
    const char* Data() const { return reinterpret_cast<const char*>(m_kBytes.data()); }
    std::uint32_t Size() const { return static_cast<std::uint32_t>(m_kBytes.size()); }

    std::vector<std::uint8_t> m_kBytes;
};

// Saves the objects as top objects and returns the file's bytes.
std::vector<std::uint8_t> SaveToBytes(const std::vector<NiObject*>& tops);

// Makes the full image converter with the PNG reader current, as the graphics framework does at
// start-up; the engine's own start installs one that reads only scene files.
void InstallFullImageConverter();
