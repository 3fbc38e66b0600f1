/*
 * Caches GDI fonts by face name and height, and measures text through one memory device context.
 * GetFont looks the pair up and falls back to AddFont, which creates the font and stores its
 * handle. MeasureText works with whatever font the context holds, so a caller first selects the
 * handle from GetFont into GetDC. Font files pass from AddFontFile to AddFontData, which gives
 * their whole content to the font registry.
 */
#include "base/fonts/FontManagerImpl.h"

#include "base/utils/File.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "platform/gdi/FontRegistry.h"

#include <vector>

FontManagerImpl* FONTMANAGER()
{
    return AccessSingleton<FontManagerImpl>();
}

FontManagerImpl::FontManagerImpl() : m_dc(CreateCompatibleDC(nullptr))
{
    if (m_dc)
    {
        SetBkMode(m_dc, TRANSPARENT);
    }
}

// The map owns the handles, so an HFONT handed out by GetFont must not be used once the manager is
// gone.
FontManagerImpl::~FontManagerImpl()
{
    for (auto& face : m_fonts)
    {
        for (auto& entry : face.second)
        {
            if (entry.second)
            {
                DeleteObject(entry.second);
            }
        }
    }
    m_fonts.clear();
    if (m_dc)
    {
        DeleteDC(m_dc);
        m_dc = nullptr;
    }
    ReleaseSingleton(this);
}

HFONT FontManagerImpl::GetFont(const std::wstring& face, std::uint16_t height)
{
    const auto family = m_fonts.find(face);
    if (family != m_fonts.end())
    {
        const auto entry = family->second.find(height);
        // A stored null handle counts as missing, so a creation that failed is tried again at the
        // next request.
        if (entry != family->second.end() && entry->second)
        {
            return entry->second;
        }
    }
    return AddFont(face, height);
}

HFONT FontManagerImpl::AddFont(const std::wstring& face, std::uint16_t height)
{
    if (!gdi::FontRegistry::Instance().HasFamily(face))
    {
        LogConsoleFormat(LOGSOURCE(), L"Font \"#\" not found, the default face is used", face);
    }
    // A positive height asks GDI for the cell height, internal leading included; width 0 lets it
    // choose the width that suits the face.
    HFONT font = CreateFontW(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, DEFAULT_PITCH, face.c_str());
    if (!font)
    {
        LogErrorFormat(LOGSOURCE(), false, L"Font \"#\" (#) cannot be created", face,
                       static_cast<std::uint32_t>(height));
    }
    m_fonts[face][height] = font;
    return font;
}

void FontManagerImpl::MeasureText(const std::wstring& text, std::uint16_t& width, std::uint16_t& height)
{
    width = 0;
    height = 0;
    if (!m_dc)
    {
        return;
    }
    m_measure = RECT{};
    // DT_CALCRECT draws nothing and only fits the rectangle to the text, so its extent is the
    // size.
    DrawTextW(m_dc, text.c_str(), static_cast<int>(text.size()), &m_measure, DT_CALCRECT | DT_NOCLIP);
    width = static_cast<std::uint16_t>(m_measure.right - m_measure.left);
    height = static_cast<std::uint16_t>(m_measure.bottom - m_measure.top);
}

bool FontManagerImpl::AddFontData(File& file, const std::wstring& name)
{
    const std::int32_t size = file.IsGood() ? file.GetSize() : -1;
    std::vector<std::uint8_t> bytes(size > 0 ? static_cast<std::size_t>(size) : 0);
    // A bad file gives size -1 and thus an empty buffer, which skips Read; a short read also
    // counts as failure.
    const bool read =
        !bytes.empty() && file.Read(bytes.data(), static_cast<std::uint32_t>(bytes.size())) == bytes.size();
    if (!read || gdi::FontRegistry::Instance().AddMemoryFont(bytes.data(), bytes.size()) == 0)
    {
        LogErrorFormat(LOGSOURCE(), false, L"Font file \"#\" holds no usable font", name);
        return false;
    }
    return true;
}

bool FontManagerImpl::AddFontFile(const std::wstring& path)
{
    File file(path, File::kRead, 0);
    if (!file.IsGood())
    {
        LogErrorFormat(LOGSOURCE(), false, L"Font file \"#\" cannot be opened", path);
        return false;
    }
    return AddFontData(file, path);
}
