#pragma once
// Helpers of the image converter tests: pixel data from literal bytes, a scratch folder, and
// ImageMagick runs for independent fixtures.
#include "engine/main/images/NiPixelData.h"

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

// One level of the given bytes (the byte count must match the format and size).
NiPixelDataPtr MakePixels(std::uint32_t width, std::uint32_t height, const PixelFormat& format,
                          const std::vector<std::uint8_t>& bytes, std::uint32_t levels = 1);
std::vector<std::uint8_t> LevelBytes(const NiPixelData& pixels, std::uint32_t level = 0);
NiPalette* MakePalette(bool hasAlpha, std::initializer_list<NiPalette::Entry> entries);

// A fresh folder below the system's temporary folder, removed with the object.
class ScratchFolder
{
public:
    explicit ScratchFolder(const char* tag);
    ~ScratchFolder();
    std::string Path(const std::string& name) const { return (m_kPath / name).string(); }
    void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
    std::vector<std::uint8_t> Read(const std::string& name) const;

private:
    std::filesystem::path m_kPath;
};

bool HaveConvertTool();
// Runs /usr/bin/convert with the arguments (already quoted as needed); true on exit status 0.
bool RunConvert(const std::string& arguments);
// A PAM file of 8-bit RGBA pixels.
void WritePam(const std::string& path, std::uint32_t width, std::uint32_t height,
              const std::vector<std::uint8_t>& rgba);

// Saves the object as the only top object of a scene file.
std::vector<std::uint8_t> SaveSceneBytes(NiObject* top);
