#pragma once
// A mouse cursor drawn by the renderer: the image sits on a 32 by 32 pixel screen-space quad in a
// screen-space camera of its own, the image's hot spot on the cursor position. Positions are kept
// inside a bounding rectangle (minimum <= position < maximum) that the owner sets; until then no
// position is accepted.
#include "engine/main/core/ClassTypeRecord.h"
#include "engine/main/core/NiPointer.h"
#include "engine/main/core/NiRefObject.h"
#include "engine/main/core/ViewerStrings.h"

#include <cstdint>

class NiAlphaProperty;
class NiRenderer;
class NiScreenGeometry;
class NiScreenSpaceCamera;
class NiSourceTexture;
class NiTexturingProperty;

class NiCursor : public NiRefObject
{
public:
    static constexpr std::uint32_t QuadSize = 32;
    static const ClassTypeRecord ms_kTypeRecord;

    explicit NiCursor(NiRenderer* renderer);
    ~NiCursor() override;

    virtual const ClassTypeRecord* GetTypeRecord() const;
    virtual void AddViewerStrings(NiViewerStringsArray& strings) const;
    // Raises the show count for true, lowers it for false; the quad is in the camera's scene
    // while the count is above 0. Returns the count.
    virtual std::int32_t Show(bool show);
    // The first argument is not used by the cursor. A coordinate outside its bounds is ignored,
    // not clamped. True when anything changed.
    virtual bool SetPosition(std::uint32_t unused, std::int32_t x, std::int32_t y);
    // A step that would leave the bounds leaves that coordinate unchanged.
    virtual bool Move(std::uint32_t unused, std::int32_t dx, std::int32_t dy);
    virtual void Draw();
    virtual void SetFlags(std::uint32_t flags);
    // The first image makes the quad with the hot spot current then; later images change only the
    // texture. False, with nothing changed, when the texture cannot be made.
    virtual bool SetImage(const char* fileName);
    // False without a quad.
    virtual bool UpdatePosition();

    std::uint32_t GetFlags() const { return m_uiFlags; }
    void SetHotSpot(std::uint32_t x, std::uint32_t y)
    {
        m_uiHotSpotX = x;
        m_uiHotSpotY = y;
    }
    std::uint32_t GetHotSpotX() const { return m_uiHotSpotX; }
    std::uint32_t GetHotSpotY() const { return m_uiHotSpotY; }
    void SetBounds(std::int32_t minX, std::int32_t maxX, std::int32_t minY, std::int32_t maxY);
    std::int32_t GetX() const { return m_iX; }
    std::int32_t GetY() const { return m_iY; }
    std::int32_t GetShowCount() const { return m_iShowCount; }
    std::uint32_t GetImageWidth() const { return m_uiImageWidth; }
    std::uint32_t GetImageHeight() const { return m_uiImageHeight; }

    NiRenderer* GetRenderer() const { return m_spRenderer; }
    NiScreenSpaceCamera* GetCamera() const { return m_spCamera; }
    NiSourceTexture* GetTexture() const { return m_spTexture; }
    NiTexturingProperty* GetTexturingProperty() const { return m_spTexturingProperty; }
    NiAlphaProperty* GetAlphaProperty() const { return m_spAlphaProperty; }
    // The owner may rewrite the quad's element and rebuild its data.
    NiScreenGeometry* GetQuad() const { return m_spQuad; }

private:
    void MakeQuad();

    NiPointer<NiRenderer> m_spRenderer;
    NiPointer<NiScreenSpaceCamera> m_spCamera;
    std::uint32_t m_uiFlags = 0;
    std::uint32_t m_uiHotSpotX = 0;
    std::uint32_t m_uiHotSpotY = 0;
    std::uint32_t m_uiImageWidth = 0;
    std::uint32_t m_uiImageHeight = 0;
    NiPointer<NiAlphaProperty> m_spAlphaProperty;
    NiPointer<NiSourceTexture> m_spTexture;
    NiPointer<NiTexturingProperty> m_spTexturingProperty;
    NiPointer<NiScreenGeometry> m_spQuad;
    std::int32_t m_iX = 0;
    std::int32_t m_iY = 0;
    std::int32_t m_iShowCount = 0;
    std::int32_t m_iMinX = 0;
    std::int32_t m_iMaxX = 0;
    std::int32_t m_iMinY = 0;
    std::int32_t m_iMaxY = 0;
};

using NiCursorPtr = NiPointer<NiCursor>;
