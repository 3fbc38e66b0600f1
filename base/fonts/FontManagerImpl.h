#pragma once
// The fonts text is rasterised with into textures (names above objects in the scene): one GDI
// font per face name and height, made on first request and kept until the program ends, and a
// memory device context the callers select fonts into to measure and draw.
#include "platform/gdi/GdiText.h"

#include <cstdint>
#include <string>
#include <unordered_map>

class File;

class FontManagerImpl
{
public:
    FontManagerImpl();
    ~FontManagerImpl();
    FontManagerImpl(const FontManagerImpl&) = delete;
    FontManagerImpl& operator=(const FontManagerImpl&) = delete;

    // The stored font of the face (compared exactly) and height, made when missing.
    HFONT GetFont(const std::wstring& face, std::uint16_t height);
    // Makes the font and stores its handle, even a null one; a face that is not installed or
    // registered draws with the default face.
    HFONT AddFont(const std::wstring& face, std::uint16_t height);
    // Measures with the font selected into the device context; both 0 without a context.
    void MeasureText(const std::wstring& text, std::uint16_t& width, std::uint16_t& height);

    // Registers the faces of a font file (plain, or scrambled when opened through the
    // resource-file registry); false, logged, when it holds no usable face.
    bool AddFontData(File& file, const std::wstring& name);
    bool AddFontFile(const std::wstring& path);

    HDC GetDC() const { return m_dc; }

private:
    std::unordered_map<std::wstring, std::unordered_map<std::uint16_t, HFONT>> m_fonts;
    HDC m_dc = nullptr;
    RECT m_measure{};
};

FontManagerImpl* FONTMANAGER();
