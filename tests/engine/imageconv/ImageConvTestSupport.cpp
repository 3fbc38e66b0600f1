/*
 * Starts the engine libraries around the test run and supplies the fixtures of the converter
 * tests. Literal bytes become pixel data, which SaveSceneBytes turns into scene file bytes in
 * memory; a ScratchFolder puts them on disk, so that a converter can load them by path, and
 * LevelBytes copies a level out for comparison. The folder name joins the tag and the process id,
 * which keeps test programs running side by side apart.
 */
#include "ImageConvTestSupport.h"

#include "engine/libraries/EngineLibraries.h"
#include "engine/main/core/NiMainLibrary.h"
#include "engine/main/core/NiStream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace
{
// The engine libraries start once for the test program, as the application starts them.
class EngineEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // Registration comes first because RunInits works on what has been registered.
        RegisterEngineLibraries();
        LibraryLifecycleRegistry::RunInits();
    }
    void TearDown() override { LibraryLifecycleRegistry::RunShutdowns(); }
};

// The initialiser runs before main, so the environment is known by the time the tests start.
// GoogleTest owns and deletes it.
const auto* const s_pkEnvironment = ::testing::AddGlobalTestEnvironment(new EngineEnvironment);

const char* const ConvertTool = "/usr/bin/convert";
} // namespace

NiPixelDataPtr MakePixels(std::uint32_t width, std::uint32_t height, const PixelFormat& format,
                          const std::vector<std::uint8_t>& bytes, std::uint32_t levels)
{
    NiPixelDataPtr pixels = new NiPixelData(width, height, format, levels);
    EXPECT_EQ(bytes.size(), pixels->GetTotalSizeInBytes());
    // EXPECT_EQ does not stop the function, so the smaller of the two sizes keeps a mismatched
    // copy inside both buffers.
    std::memcpy(pixels->GetPixels(0), bytes.data(), std::min<std::size_t>(bytes.size(), pixels->GetTotalSizeInBytes()));
    return pixels;
}

std::vector<std::uint8_t> LevelBytes(const NiPixelData& pixels, std::uint32_t level)
{
    const std::uint8_t* p = pixels.GetPixels(level);
    return std::vector<std::uint8_t>(p, p + pixels.GetSizeInBytes(level));
}

NiPalette* MakePalette(bool hasAlpha, std::initializer_list<NiPalette::Entry> entries)
{
    std::vector<NiPalette::Entry> list(entries);
    return new NiPalette(hasAlpha, static_cast<std::uint32_t>(list.size()), list.data());
}

ScratchFolder::ScratchFolder(const char* tag)
    : m_kPath(std::filesystem::temp_directory_path() /
              ("menagerie-imageconv-" + std::string(tag) + "-" + std::to_string(getpid())))
{
    std::filesystem::create_directories(m_kPath);
}

ScratchFolder::~ScratchFolder()
{
    // The overload with an error code reports failure without throwing, which matters in a
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_kPath, ignored);
}

void ScratchFolder::Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const
{
    std::ofstream out(m_kPath / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> ScratchFolder::Read(const std::string& name) const
{
    // A file that cannot be opened reads as an empty vector, not as an error.
    std::ifstream in(m_kPath / name, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool HaveConvertTool()
{
    return std::filesystem::exists(ConvertTool);
}

bool RunConvert(const std::string& arguments)
{
    const std::string command = std::string(ConvertTool) + " " + arguments + " 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

void WritePam(const std::string& path, std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& rgba)
{
    std::ofstream out(path, std::ios::binary);
    out << "P7\nWIDTH " << width << "\nHEIGHT " << height << "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    out.write(reinterpret_cast<const char*>(rgba.data()), static_cast<std::streamsize>(rgba.size()));
}

std::vector<std::uint8_t> SaveSceneBytes(NiObject* top)
{
    NiStream stream;
    stream.InsertTopObject(top);
    char* buffer = nullptr;
    std::uint32_t size = 0;
    EXPECT_TRUE(stream.SaveToBuffer(buffer, size));
    std::vector<std::uint8_t> bytes(buffer, buffer + size);
    // SaveToBuffer hands over an array allocated for the caller, so it is freed here once its
    // bytes are copied.
    delete[] buffer;
    return bytes;
}
