/*
 * Draws a cursor as a textured quad in a private screen-space camera. SetImage loads the texture
 * and, on first success, builds the quad; Show then puts that quad into the camera's scene, and
 * Draw renders the scene. SetPosition and Move change the stored coordinates within the bounds and
 * pass them on through UpdatePosition. The position is kept even without a quad, and MakeQuad
 * picks it up later.
 */
#include "engine/main/overlays/NiCursor.h"

#include "engine/main/overlays/NiScreenGeometry.h"
#include "engine/main/overlays/NiScreenSpaceCamera.h"
#include "engine/main/render/NiRenderer.h"
#include "engine/main/scene/NiAlphaProperty.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/main/scene/NiTexturingProperty.h"
#include "engine/main/textures/NiSourceTexture.h"

// Initialized at compile time, so the record can be used while other static objects are still
// being constructed.
constinit const ClassTypeRecord NiCursor::ms_kTypeRecord = InitClassTypeRecord("NiCursor", nullptr);

const ClassTypeRecord* NiCursor::GetTypeRecord() const
{
    return &ms_kTypeRecord;
}

NiCursor::NiCursor(NiRenderer* renderer) : m_spRenderer(renderer), m_spCamera(new NiScreenSpaceCamera)
{
    m_spCamera->SetRenderer(renderer);
    m_spCamera->SetupScreenSpaceFrustum();
    m_spCamera->UpdateTree(0.0f, true);
}

// Defaulted here because the header only forward-declares the types its smart pointers release.
NiCursor::~NiCursor() = default;

void NiCursor::AddViewerStrings(NiViewerStringsArray& strings) const
{
    strings.push_back(MakeViewerHeaderString("NiCursor"));
    strings.push_back(MakeUIntViewerString("m_uiFlags", m_uiFlags));
    strings.push_back(MakeUIntViewerString("m_uiHotSpotX", m_uiHotSpotX));
    strings.push_back(MakeUIntViewerString("m_uiHotSpotY", m_uiHotSpotY));
    if (m_spTexture)
    {
        m_spTexture->AddViewerStrings(strings);
    }
    if (m_spQuad)
    {
        m_spQuad->AddViewerStrings(strings);
    }
}

// The count nests: from 0, two calls with true and one with false leave it at 1 and the quad still
// shown. The count moves without a quad too, but a quad enters the scene only here, so SetImage
// comes before the Show that is to display it.
std::int32_t NiCursor::Show(bool show)
{
    m_iShowCount += show ? 1 : -1;
    if (m_spQuad)
    {
        if (m_iShowCount <= 0)
        {
            m_spCamera->DetachSceneChild(m_spQuad);
        }
        else if (NiNode* root = m_spCamera->GetScene())
        {
            // Inserting again moves a quad that is already there to the end of the children.
            root->InsertChild(m_spQuad, false);
            m_spQuad->RefreshPropertyStates();
            m_spQuad->RefreshEffectStates();
        }
    }
    if (NiNode* root = m_spCamera->GetScene())
    {
        root->UpdateTree(0.0f, true);
    }
    return m_iShowCount;
}

bool NiCursor::SetPosition(std::uint32_t, std::int32_t x, std::int32_t y)
{
    bool changed = false;
    // Each coordinate is judged alone, so x may be taken while y is refused. With bounds 0 to 640,
    // 639 is accepted and 640 is not.
    if (x != m_iX && x >= m_iMinX && x < m_iMaxX)
    {
        m_iX = x;
        changed = true;
    }
    if (y != m_iY && y >= m_iMinY && y < m_iMaxY)
    {
        m_iY = y;
        changed = true;
    }
    if (changed)
    {
        UpdatePosition();
    }
    return changed;
}

namespace
{
// A step is taken when the coordinate stays inside [minimum, maximum); the sum is formed wide so
// that large steps cannot wrap around.
bool StepWithin(std::int32_t& value, std::int32_t step, std::int32_t minimum, std::int32_t maximum)
{
    const std::int64_t target = static_cast<std::int64_t>(value) + step;
    // Only the bound ahead of the motion is tested, so a value left outside by new bounds can step
    // back: 700 with maximum 640 and step -10 becomes 690. A step of 0 reports no change.
    if ((step < 0 && target >= minimum) || (step > 0 && target < maximum))
    {
        value = static_cast<std::int32_t>(target);
        return true;
    }
    return false;
}
} // namespace

bool NiCursor::Move(std::uint32_t, std::int32_t dx, std::int32_t dy)
{
    const bool movedX = StepWithin(m_iX, dx, m_iMinX, m_iMaxX);
    // Both steps run before the results are combined, so a successful x step cannot skip the y
    // step.
    const bool movedY = StepWithin(m_iY, dy, m_iMinY, m_iMaxY);
    if (movedX || movedY)
    {
        UpdatePosition();
    }
    return movedX || movedY;
}

void NiCursor::Draw()
{
    m_spCamera->Render();
}

void NiCursor::SetFlags(std::uint32_t flags)
{
    m_uiFlags = flags;
}

// Leaves the current position alone, even when it falls outside the new bounds.
void NiCursor::SetBounds(std::int32_t minX, std::int32_t maxX, std::int32_t minY, std::int32_t maxY)
{
    m_iMinX = minX;
    m_iMaxX = maxX;
    m_iMinY = minY;
    m_iMaxY = maxY;
}

void NiCursor::MakeQuad()
{
    if (!m_spAlphaProperty)
    {
        m_spAlphaProperty = new NiAlphaProperty;
        m_spAlphaProperty->SetFlags(static_cast<std::uint16_t>(m_spAlphaProperty->GetFlags() | 0x0001));
    }
    auto* textures = new TexCoord[4]{{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
    // The corners are relative to the hot spot, and the translation adds the cursor position. A
    // hot spot of (4, 6) gives corners from (-4, -6) to (28, 26).
    const float x0 = -static_cast<float>(m_uiHotSpotX);
    const float y0 = -static_cast<float>(m_uiHotSpotY);
    const float x1 = x0 + static_cast<float>(QuadSize);
    const float y1 = y0 + static_cast<float>(QuadSize);
    auto* positions = new NiScreenGeometryData::Point2[4]{{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};

    auto* data = new NiScreenGeometryData;
    m_spQuad = new NiScreenGeometry(data);
    // Keeps the corners in pixels; otherwise Rebuild would multiply them by the render target's
    // size.
    data->SetPixelAccurate(true);
    // The element takes over both arrays, so they must come from new[] and are not freed here.
    // Positions and texture coordinates list the corners in the same order.
    data->AddPolygon(4, positions, nullptr, textures, 1);
    m_spQuad->AttachProperty(m_spTexturingProperty);
    m_spQuad->AttachProperty(m_spAlphaProperty);
    // Until this runs the polygon is only a stored element, and no vertices have been built from
    // it.
    data->Rebuild();
    m_spQuad->SetTranslate(NiPoint3(static_cast<float>(m_iX), static_cast<float>(m_iY), 0.5f));
}

bool NiCursor::SetImage(const char* fileName)
{
    NiTexture::TexturePrefs prefs;
    prefs.m_uiLayout = NiTexture::LPREF_32;
    prefs.m_uiMipmap = NiTexture::MPREF_NO;
    prefs.m_uiAlpha = NiTexture::APREF_ONE_BIT;
    NiSourceTexturePtr texture = NiSourceTexture::CreateFromFile(fileName, prefs, false);
    if (!texture)
    {
        return false;
    }
    m_spTexture = texture;
    if (!m_spTexturingProperty)
    {
        m_spTexturingProperty = new NiTexturingProperty;
    }
    // The property object is kept between images, so a quad that already has it attached shows the
    // new texture without being rebuilt.
    m_spTexturingProperty->SetBaseMapTexture(m_spTexture);
    m_spTexturingProperty->GetBaseMap()->m_eFilter = NiTexturingProperty::FILTER_NEAREST;
    m_spTexturingProperty->SetApplyMode(0);
    if (!m_spQuad)
    {
        MakeQuad();
    }
    // The size is only recorded: the texture coordinates span the whole image, so it is stretched
    // or shrunk to the fixed quad.
    m_uiImageWidth = m_spTexture->GetWidth();
    m_uiImageHeight = m_spTexture->GetHeight();
    m_spQuad->UpdateTree(0.0f, true);
    m_spQuad->RefreshPropertyStates();
    return true;
}

bool NiCursor::UpdatePosition()
{
    if (!m_spQuad)
    {
        return false;
    }
    // The depth of 0.5 matches the one MakeQuad sets.
    m_spQuad->SetTranslate(NiPoint3(static_cast<float>(m_iX), static_cast<float>(m_iY), 0.5f));
    m_spQuad->UpdateTree(0.0f, true);
    return true;
}
