/*
 * Reads image headers and pixels through the engine's converter and, when that fails, retries with
 * files of the same title in the search folder. Both overrides try the given name first and then
 * hand TryStandIns a lambda that repeats the base call on each candidate. The folder has to be set
 * before the scene's images are requested.
 */
#include "base/graphic/data/GraphicDataImageConverter.h"

#include "engine/main/core/PathParts.h"

#include <strings.h>

template <class Attempt> bool GraphicDataImageConverter::TryStandIns(const char* fileName, Attempt&& attempt)
{
    if (m_searchFolder.empty() || !fileName || !*fileName)
    {
        return false;
    }
    PathParts parts;
    SplitPathIntoParts(fileName, parts);
    if (parts.m_kFname.empty())
    {
        return false;
    }
    std::string folder = m_searchFolder;
    if (folder.back() != '\\' && folder.back() != '/')
    {
        folder += '\\';
    }
    // With folder "data\mon" and the name "art\wolf.tga", the candidates are "data\mon\wolf.dds",
    // then ".tga", ".png" and ".bmp" in the same place.
    for (const char* extension : {".dds", ".tga", ".png", ".bmp"})
    {
        const std::string candidate = folder + parts.m_kFname + extension;
        // The name as given has been tried already.
        if (strcasecmp(candidate.c_str(), fileName) == 0)
        {
            continue;
        }
        if (attempt(candidate.c_str()))
        {
            return true;
        }
    }
    return false;
}

bool GraphicDataImageConverter::ReadImageFileInfo(const char* fileName, PixelFormat& format, bool& mipmapped,
                                                  std::uint32_t& width, std::uint32_t& height)
{
    if (NiDevImageConverter::ReadImageFileInfo(fileName, format, mipmapped, width, height))
    {
        return true;
    }
    return TryStandIns(fileName, [&](const char* candidate)
                       { return NiDevImageConverter::ReadImageFileInfo(candidate, format, mipmapped, width, height); });
}

NiPixelDataPtr GraphicDataImageConverter::LoadImageFile(const char* fileName, NiPixelData* reuse)
{
    NiPixelDataPtr pixels = NiDevImageConverter::LoadImageFile(fileName, reuse);
    if (pixels)
    {
        return pixels;
    }
    // The result can be ignored: the lambda writes pixels on each attempt, so it ends as the first
    // image read or as null.
    TryStandIns(fileName,
                [&](const char* candidate)
                {
                    pixels = NiDevImageConverter::LoadImageFile(candidate, reuse);
                    return pixels != nullptr;
                });
    return pixels;
}
