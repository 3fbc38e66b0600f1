// The GUI renderer's fonts: one record per face, size and slant, its TrueType file registered
// from the font folder, its D3DX font sized for the screen with the Latin letters and digits
// preloaded.
#include "base/Application/EncryptionImpl.h"
#include "base/guidx/GuiDrawFormats.h"
#include "base/guidx/GuiRendererDX.h"
#include "base/utils/File.h"
#include "base/utils/LogFormat.h"
#include "platform/d3dx9/D3DX9Tex.h"
#include "platform/gdi/FontRegistry.h"
#include "platform/gdi/FontResources.h"

#include <memory>
#include <vector>

namespace
{
const std::wstring kNoFontName;
const wchar_t* const kFallbackFace = L"DejaVu Sans";

// Registers the face of "<folder><face>.ttf" with the process; a missing file is no error (the
// face may be installed), a damaged one is logged.
void RegisterFontFile(const std::wstring& folder, const std::wstring& face)
{
    std::unique_ptr<File> file(ENCRYPTION()->OpenDataFile(folder + face + L".ttf"));
    if (!file)
    {
        return;
    }
    const std::int32_t size = file->GetSize();
    if (size <= 0)
    {
        LogConsoleFormat(LOGSOURCE(), L"GUI font file of # is empty", face);
        return;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    const std::uint32_t read = file->Read(bytes.data(), static_cast<std::uint32_t>(size));
    file.reset();
    DWORD faces = 0;
    if (read != static_cast<std::uint32_t>(size) ||
        !AddFontMemResourceEx(bytes.data(), static_cast<DWORD>(size), nullptr, &faces))
    {
        LogConsoleFormat(LOGSOURCE(), L"GUI font file of # holds no font", face);
    }
}

void Preload(ID3DXFont* font)
{
    font->PreloadCharacters('a', 'z');
    font->PreloadCharacters('A', 'Z');
    font->PreloadCharacters('0', '9');
}
} // namespace

std::int32_t GuiRendererDX::FontPixelHeight(std::int32_t size) const
{
    std::int32_t width = 0;
    std::int32_t height = 0;
    ScreenSize(width, height);
    return GuiFontHeight(size, height, GuiReferenceHeight(width, height), GuiScreenDpi());
}

ID3DXFont* GuiRendererDX::CreateD3DXFont(const std::wstring& face, std::int32_t size, bool italic) const
{
    // No face on this system answers for one it does not know: such a face draws with DejaVu
    // Sans, said once on the console, rather than failing (a font error ends the program).
    std::wstring drawnFace = face;
    if (!gdi::FontRegistry::Instance().HasFamily(face))
    {
        LogConsoleFormat(LOGSOURCE(), L"GUI font # not found, drawn with #", face, kFallbackFace);
        drawnFace = kFallbackFace;
    }
    ID3DXFont* font = nullptr;
    const HRESULT result = D3DXCreateFontW(m_device, -FontPixelHeight(size), 0, 0, 0, italic ? TRUE : FALSE, 1, 0, 0,
                                           0x30, drawnFace.c_str(), &font);
    if (FAILED(result) || !font)
    {
        LogErrorFormat(LOGSOURCE(), false, L"Could not create font");
        if (result == D3DERR_INVALIDCALL)
        {
            LogErrorFormat(LOGSOURCE(), false, L"Invalid call");
        }
        else if (result == D3DXERR_INVALIDDATA)
        {
            LogErrorFormat(LOGSOURCE(), false, L"Invalid data");
        }
        else if (result == E_OUTOFMEMORY)
        {
            LogErrorFormat(LOGSOURCE(), false, L"Out of memory");
        }
        return nullptr;
    }
    Preload(font);
    return font;
}

std::int32_t GuiRendererDX::AddFont(const std::wstring& face, std::int32_t size, bool italic)
{
    for (std::size_t i = 0; i < m_fonts.size(); ++i)
    {
        const GuiFont& record = *m_fonts[i];
        if (record.face == face && record.size == size && record.italic == italic)
        {
            return static_cast<std::int32_t>(i);
        }
    }
    auto record = std::make_unique<GuiFont>();
    record->face = face;
    record->size = size;
    record->italic = italic;
    // A face's file is registered once; each further registration would keep another copy.
    if (m_registeredFaces.insert(face).second)
    {
        RegisterFontFile(fontFolder, face);
    }
    if (m_device)
    {
        record->font = CreateD3DXFont(face, size, italic);
    }
    m_fonts.push_back(std::move(record));
    // The vector may have moved its records' pointers, not the records.
    m_currentFont = m_fontIndex >= 0 && m_fontIndex < GetFontCount() ? m_fonts[m_fontIndex].get() : nullptr;
    return GetFontCount() - 1;
}

bool GuiRendererDX::SetFont(std::int32_t index)
{
    if (index < 0 || index >= GetFontCount())
    {
        return false;
    }
    m_fontIndex = index;
    m_currentFont = m_fonts[index].get();
    return true;
}

const std::wstring& GuiRendererDX::GetFontName(std::int32_t index) const
{
    return index >= 0 && index < GetFontCount() ? m_fonts[index]->face : kNoFontName;
}

std::int32_t GuiRendererDX::GetFontSize(std::int32_t index) const
{
    return index >= 0 && index < GetFontCount() ? m_fonts[index]->size : 0;
}

ID3DXFont* GuiRendererDX::GetD3DXFont(std::int32_t index) const
{
    return index >= 0 && index < GetFontCount() ? m_fonts[index]->font : nullptr;
}
