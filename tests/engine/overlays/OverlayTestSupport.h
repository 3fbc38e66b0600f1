#pragma once
// A renderer that records what the overlays ask of it, a guard that makes it current, and helpers
// for saving, loading and damaging scene files.
#include "EngineTestSupport.h"

#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/overlays/NiBltSource.h"
#include "engine/main/scene/NiScreenElements.h"
#include "engine/main/textures/NiSourceTexture.h"

#include <cstdint>
#include <string>
#include <vector>

class RecordingRenderer : public TestRenderer
{
public:
    struct Event
    {
        std::string m_kKind;
        const void* m_pvObject = nullptr;
        const NiPropertyState* m_pkProperties = nullptr;
        const NiDynamicEffectState* m_pkEffects = nullptr;
    };

    RecordingRenderer(std::uint32_t width, std::uint32_t height) : TestRenderer(width, height) {}

    void LoadCameraSetup(const NiPoint3&, const NiPoint3&, const NiPoint3&, const NiPoint3&, const Frustum&,
                         const ViewportRect&, const float*) override;
    void OpenFrame() override { Record("open", nullptr); }
    void CloseFrame() override { Record("close", nullptr); }
    void DrawScreenPolygon(NiScreenPolygon* polygon) override { Record("polygon", polygon); }
    void DrawScreenTexture(NiScreenTexture* texture) override { Record("texture", texture); }
    void DrawTriShape(NiTriShape* shape) override { Record("triangles", shape); }
    void DropScreenPolygonData(NiScreenPolygon* polygon) override { Record("release polygon", polygon); }
    void DropScreenTextureData(NiScreenTexture* texture) override { Record("release texture", texture); }
    bool MakeSourceTextureData(NiSourceTexture* texture) override;
    bool MakeBltSourceData(NiBltSource* source) override;

    // Kinds in order, without the camera set-ups.
    std::vector<std::string> Kinds() const;
    std::uint32_t Count(const std::string& kind) const;

    bool m_bRefuseTextures = false;
    // The size the renderer reports for every texture and blit source it accepts.
    std::uint32_t m_uiImageWidth = 64;
    std::uint32_t m_uiImageHeight = 48;
    std::vector<Event> m_kEvents;

private:
    void Record(const char* kind, const void* object);
};

// Makes a renderer current for one test and clears it afterwards.
class CurrentRenderer
{
public:
    explicit CurrentRenderer(NiRenderer* renderer) : m_spRenderer(renderer) { NiRenderer::SetCurrent(renderer); }
    ~CurrentRenderer() { NiRenderer::SetCurrent(nullptr); }
    CurrentRenderer(const CurrentRenderer&) = delete;
    CurrentRenderer& operator=(const CurrentRenderer&) = delete;

private:
    NiRendererPtr m_spRenderer;
};

struct LoadResult
{
    bool m_bLoaded = false;
    std::int32_t m_iError = 0;
    std::vector<NiObjectPtr> m_kTops;
};

LoadResult LoadBytes(const std::vector<std::uint8_t>& bytes);
// Saves one object and loads it back; null when the load failed.
NiObjectPtr RoundTrip(NiObject* object);
// Where the first object's block starts in a saved file.
std::size_t FirstBlockOffset(const std::vector<std::uint8_t>& bytes);
// Every file cut short inside [from, size) must be refused as corrupt; returns the number of cuts
// that were not.
std::uint32_t CountAcceptedTruncations(const std::vector<std::uint8_t>& bytes, std::size_t from);
