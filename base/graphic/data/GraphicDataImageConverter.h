#pragma once
// The image converter the graphic data installs for the whole engine: every image kind the
// engine reads (TGA, BMP, DDS, SGI, PNG), and a second chance for an image a scene names but
// that is not where the scene says: the same file title in the folder of the scene being
// loaded, under the other image extensions, "dds" first.
#include "engine/main/textures/NiDevImageConverter.h"

#include <string>

class GraphicDataImageConverter : public NiDevImageConverter
{
public:
    // Narrow folder (program form, no trailing separator) of the scene or actor being loaded;
    // empty: no second chance.
    void SetSearchFolder(const std::string& folder) { m_searchFolder = folder; }
    const std::string& GetSearchFolder() const { return m_searchFolder; }

    bool ReadImageFileInfo(const char* fileName, PixelFormat& format, bool& mipmapped, std::uint32_t& width,
                           std::uint32_t& height) override;
    NiPixelDataPtr LoadImageFile(const char* fileName, NiPixelData* reuse) override;

private:
    // Calls attempt(path) for each stand-in of the file in the search folder until one answers
    // true; false when none does.
    template <class Attempt> bool TryStandIns(const char* fileName, Attempt&& attempt);

    std::string m_searchFolder;
};
