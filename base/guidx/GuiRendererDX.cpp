/*
 * Keeps the Direct3D objects the GUI draws with and sees that one batch at most is open on them.
 * An Open function reuses the open batch if it fits; otherwise EndBatch closes that one first,
 * which draws its queued quads before anything that comes later. Begin and End enclose a pass.
 * OnLostDevice has to run before a device reset and OnResetDevice after it: the font records live
 * through both, while the sprites and the line are made anew.
 */
#include "base/guidx/GuiRendererDX.h"

#include "base/Application/Application.h"
#include "base/guidx/GuiDrawFormats.h"
#include "base/utils/Singleton.h"

GuiRendererDX* GUIRENDERERDX()
{
    return AccessSingleton<GuiRendererDX>();
}

GuiFont::~GuiFont()
{
    if (font)
    {
        font->Release();
    }
}

GuiRendererDX::~GuiRendererDX()
{
    // Another renderer may have been registered since; that one is left in place.
    if (gui::GetGuiRenderer() == this)
    {
        gui::SetGuiRenderer(nullptr);
    }
    m_currentFont = nullptr;
    m_fonts.clear();
    ReleaseBatchObjects();
    ReleaseSingleton(this);
}

bool GuiRendererDX::Initialize(IDirect3DDevice9* device, const std::wstring& fontName, std::int32_t fontSize)
{
    if (!device)
    {
        return false;
    }
    m_device = device;
    // Read before the first AddFont, because font heights fall back on this viewport's size. It is
    // also the one RestoreViewport sets.
    m_device->GetViewport(&m_savedViewport);
    SetFont(AddFont(fontName, fontSize, false));
    return CreateBatchObjects();
}

bool GuiRendererDX::CreateBatchObjects()
{
    if (!m_device)
    {
        return false;
    }
    // Objects that exist are kept, so a repeated call makes just the missing ones. The results are
    // joined at the end, so a failed text sprite does not stop the other two from being made.
    const bool text = m_textSprite || SUCCEEDED(D3DXCreateSprite(m_device, &m_textSprite));
    const bool image = m_imageSprite || SUCCEEDED(D3DXCreateSprite(m_device, &m_imageSprite));
    const bool line = m_line || SUCCEEDED(D3DXCreateLine(m_device, &m_line));
    return text && image && line;
}

void GuiRendererDX::ReleaseBatchObjects()
{
    // OnLostDevice first: an open batch gives back its queue and the device states it saved.
    if (m_imageSprite)
    {
        m_imageSprite->OnLostDevice();
        m_imageSprite->Release();
        m_imageSprite = nullptr;
    }
    if (m_textSprite)
    {
        m_textSprite->OnLostDevice();
        m_textSprite->Release();
        m_textSprite = nullptr;
    }
    if (m_line)
    {
        m_line->OnLostDevice();
        m_line->Release();
        m_line = nullptr;
    }
    m_batchMode = kBatchNone;
}

void GuiRendererDX::OnLostDevice()
{
    m_deviceLost = true;
    // The records stay in m_fonts, so font indices held by callers mean the same font after the
    // reset.
    for (const std::unique_ptr<GuiFont>& record : m_fonts)
    {
        if (record->font)
        {
            record->font->OnLostDevice();
        }
    }
    ReleaseBatchObjects();
}

void GuiRendererDX::OnResetDevice()
{
    m_deviceLost = false;
    for (const std::unique_ptr<GuiFont>& record : m_fonts)
    {
        if (record->font)
        {
            record->font->OnResetDevice();
            record->font->PreloadCharacters('a', 'z');
            record->font->PreloadCharacters('A', 'Z');
            record->font->PreloadCharacters('0', '9');
        }
    }
    CreateBatchObjects();
}

void GuiRendererDX::EndBatch()
{
    if ((m_batchMode & kBatchText) && m_textSprite)
    {
        m_textSprite->End();
    }
    if ((m_batchMode & kBatchImage) && m_imageSprite)
    {
        m_imageSprite->End();
    }
    if ((m_batchMode & kBatchLine) && m_line)
    {
        m_line->End();
    }
    m_batchMode = kBatchNone;
}

bool GuiRendererDX::OpenTextBatch()
{
    if (m_batchMode == kBatchText)
    {
        return true;
    }
    EndBatch();
    // The sprite may reorder queued glyphs by texture to save texture changes, so order within a
    // text batch is not a drawing order to rely on.
    if (!m_textSprite || FAILED(m_textSprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE)))
    {
        return false;
    }
    m_batchMode = kBatchText;
    ++m_batchCount;
    return true;
}

bool GuiRendererDX::OpenLineBatch(float width)
{
    if (m_batchMode == kBatchLine && m_lineWidth == width)
    {
        return true;
    }
    EndBatch();
    if (!m_line)
    {
        return false;
    }
    // A width the line refuses (0, negative, NaN) keeps the last one it accepted.
    m_line->SetWidth(width);
    if (FAILED(m_line->Begin()))
    {
        return false;
    }
    m_lineWidth = width;
    m_batchMode = kBatchLine;
    ++m_batchCount;
    return true;
}

bool GuiRendererDX::OpenImageBatch(D3DCOLOR addColor)
{
    // The additive colour is a device state read when the queued quads are drawn, so images with
    // different ones cannot share a batch.
    if (m_batchMode == kBatchImage && m_textureFactor == addColor)
    {
        return true;
    }
    EndBatch();
    if (!m_imageSprite || FAILED(m_imageSprite->Begin(D3DXSPRITE_ALPHABLEND)))
    {
        return false;
    }
    // texture x diffuse + texture factor; the sprite's End puts the caller's states back.
    m_device->SetRenderState(D3DRS_TEXTUREFACTOR, addColor);
    // Set after the sprite's Begin, which sets stage states of its own. Per channel, an additive
    // 0x40 lifts a product of 0x80 to 0xC0, and an additive 0 leaves the product as it is.
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MULTIPLYADD);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG0, D3DTA_TFACTOR);
    m_textureFactor = addColor;
    m_imageFilter = 0;
    m_batchMode = kBatchImage;
    ++m_batchCount;
    return true;
}

void GuiRendererDX::Begin()
{
    // A batch left open by a pass without End would stay begun, and its sprite or line would
    // refuse every later Begin: it is ended here.
    EndBatch();
    if (m_device)
    {
        // GUI elements cover each other by drawing order alone. End turns both states on outright;
        // it does not bring back the values found here.
        m_device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        m_device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    }
    m_batchMode = kBatchNone;
}

void GuiRendererDX::End()
{
    EndBatch();
    if (m_device)
    {
        m_device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        m_device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    }
}

void GuiRendererDX::SetViewport(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    if (!m_device)
    {
        return;
    }
    // Queued quads are drawn with the viewport in force at the flush, so the batch is ended while
    // the old one is still set.
    EndBatch();
    SetClippedViewport(*m_device, x, y, width, height);
}

void GuiRendererDX::RestoreViewport()
{
    if (!m_device)
    {
        return;
    }
    EndBatch();
    m_device->SetViewport(&m_savedViewport);
}

void GuiRendererDX::ScreenSize(std::int32_t& width, std::int32_t& height) const
{
    width = static_cast<std::int32_t>(m_savedViewport.Width);
    height = static_cast<std::int32_t>(m_savedViewport.Height);
    // The application's size counts only when both sides are positive, so the two sources are
    // never mixed: 1024 by 0 leaves the saved viewport's width and height.
    if (const Application* application = GetApplication();
        application && application->GetScreenWidth() > 0 && application->GetScreenHeight() > 0)
    {
        width = application->GetScreenWidth();
        height = application->GetScreenHeight();
    }
}
