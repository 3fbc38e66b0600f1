/*
 * Keeps the process-wide current converter and implements the plain one, which reads images
 * through its single NIF reader and copies pixel data without changing its format. Reading picks
 * by file extension, opens the file, then hands it to the reader; a failure at any step goes
 * through Fail, which logs and stores the reason. Each read or conversion clears the stored reason
 * first, so GetLastError speaks of the latest operation on the converter, whichever thread ran it.
 */
#include "engine/main/textures/NiImageConverter.h"

#include "engine/main/core/NiFile.h"
#include "engine/main/core/PathParts.h"
#include "engine/main/textures/NiSourceTexture.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace
{
// A counted pointer, so the current converter stays alive while it is installed; GetImageConverter
// hands out a plain pointer that adds no reference of its own.
NiImageConverterPtr s_spCurrent;

} // namespace

NiImageConverter::NiImageConverter() = default;

// The subdirectory is static state of NiSourceTexture, so one set before a converter is destroyed
// has to be set again afterwards, even if another converter is already current.
NiImageConverter::~NiImageConverter()
{
    NiSourceTexture::SetPlatformSubdirectory(nullptr);
}

NiImageConverter* NiImageConverter::GetImageConverter()
{
    return s_spCurrent;
}

void NiImageConverter::SetImageConverter(NiImageConverter* converter)
{
    s_spCurrent = converter;
}

void NiImageConverter::CreateDefault()
{
    s_spCurrent = new NiImageConverter;
}

void NiImageConverter::ReleaseDefault()
{
    s_spCurrent = nullptr;
}

// The inner block ends the lock before the slow write to stderr, so other threads wait only for
// the string assignment.
bool NiImageConverter::Fail(const std::string& reason)
{
    {
        std::lock_guard<std::mutex> guard(m_kErrorLock);
        m_kLastError = reason;
    }
    std::fprintf(stderr, "Image converter: %s\n", reason.c_str());
    return false;
}

void NiImageConverter::ClearError()
{
    std::lock_guard<std::mutex> guard(m_kErrorLock);
    m_kLastError.clear();
}

// Returns a copy made under the lock; a reference could change while the caller reads it.
std::string NiImageConverter::GetLastError() const
{
    std::lock_guard<std::mutex> guard(m_kErrorLock);
    return m_kLastError;
}

bool NiImageConverter::ReadImageFileInfo(const char* fileName, PixelFormat& format, bool& mipmapped,
                                         std::uint32_t& width, std::uint32_t& height)
{
    ClearError();
    PathParts parts;
    SplitPathIntoParts(fileName, parts);
    if (!fileName || !m_kNIFReader.CanReadFile(parts.m_kExt.c_str()))
    {
        return Fail(std::string("no image reader for \"") + (fileName ? fileName : "") + "\"");
    }
    std::unique_ptr<NiFile> file(CreateNiFile(fileName, NiFile::READ_ONLY, NiFileDefaultBufferSize));
    // Opening can fail in two ways, with no file object or with one that is not good, and both are
    // reported alike. The unique_ptr deletes the object on every way out.
    if (!file || !file->IsGood())
    {
        return Fail(std::string("cannot open \"") + fileName + "\"");
    }
    if (!m_kNIFReader.ReadHeader(*file, width, height, format, mipmapped))
    {
        return Fail(std::string("\"") + fileName + "\" refused: " + m_kNIFReader.GetLastError());
    }
    return true;
}

NiPixelDataPtr NiImageConverter::LoadImageFile(const char* fileName, NiPixelData* reuse)
{
    ClearError();
    PathParts parts;
    SplitPathIntoParts(fileName, parts);
    if (!fileName || !m_kNIFReader.CanReadFile(parts.m_kExt.c_str()))
    {
        Fail(std::string("no image reader for \"") + (fileName ? fileName : "") + "\"");
        return nullptr;
    }
    std::unique_ptr<NiFile> file(CreateNiFile(fileName, NiFile::READ_ONLY, NiFileDefaultBufferSize));
    if (!file || !file->IsGood())
    {
        Fail(std::string("cannot open \"") + fileName + "\"");
        return nullptr;
    }
    // The reader's own reason is wrapped into this converter's message below, so callers need only
    // ask the converter.
    NiPixelDataPtr pixels = m_kNIFReader.ReadFile(*file, reuse);
    if (!pixels)
    {
        Fail(std::string("\"") + fileName + "\" refused: " + m_kNIFReader.GetLastError());
    }
    return pixels;
}

bool NiImageConverter::CanConvertPixelData(const PixelFormat& source, const PixelFormat& destination) const
{
    return source == destination;
}

// Ends in one of three ways on success: the source itself when it is also the reuse object, the
// reuse object filled in place, or a new copy. The mipmap argument has no effect here.
NiPixelDataPtr NiImageConverter::ConvertPixelData(NiPixelData& source, const PixelFormat& destination,
                                                  NiPixelData* reuse, bool)
{
    ClearError();
    if (source.GetPixelFormat() != destination)
    {
        Fail("this converter only copies pixel data whose format already matches");
        return nullptr;
    }
    if (reuse == &source)
    {
        return reuse;
    }
    const std::uint32_t levels = source.GetNumMipmapLevels();
    // The reuse object may hold fewer levels than the source but not more: with five source
    // levels, one of three levels receives the first three, and one of six is passed over for a
    // new copy.
    if (reuse && reuse->GetPixelFormat() == destination && reuse->GetWidth(0) == source.GetWidth(0) &&
        reuse->GetHeight(0) == source.GetHeight(0) && reuse->GetNumMipmapLevels() <= levels && levels > 0)
    {
        // Every level the reuse object holds must have the source's layout, or the copy would
        // run past one of the two blocks.
        bool sameLayout = true;
        for (std::uint32_t i = 0; i < reuse->GetNumMipmapLevels() && sameLayout; ++i)
        {
            sameLayout = reuse->GetWidth(i) == source.GetWidth(i) && reuse->GetHeight(i) == source.GetHeight(i) &&
                         reuse->GetSizeInBytes(i) == source.GetSizeInBytes(i) &&
                         reuse->GetOffset(i) == source.GetOffset(i);
        }
        if (sameLayout)
        {
            // The size comes from the reuse object, which has the same or fewer levels. Equal
            // offsets and sizes in every level let one copy cover them all.
            const std::uint32_t bytes = reuse->GetTotalSizeInBytes();
            if (bytes)
            {
                std::memcpy(reuse->GetPixels(0), source.GetPixels(0), bytes);
            }
            // The palette's contents are copied rather than its pointer shared, so a later change
            // to one object's palette leaves the other's alone.
            if (NiPalette* palette = source.GetPalette())
            {
                if (reuse->GetPalette())
                {
                    reuse->GetPalette()->CopyFrom(*palette);
                }
                else
                {
                    reuse->SetPalette(new NiPalette(*palette));
                }
            }
            reuse->MarkAsChanged();
            return reuse;
        }
    }
    return NiPixelDataPtr(new NiPixelData(source));
}
