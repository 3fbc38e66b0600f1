// The image readers against files written by an independent tool (ImageMagick), compared pixel
// for pixel with the source image.
#include "engine/main/images/NiBMPReader.h"
#include "engine/main/images/NiDDSReader.h"
#include "engine/main/images/NiPNGReader.h"
#include "engine/main/images/NiSGIReader.h"
#include "engine/main/images/NiTGAReader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// If the tool is absent, the fixture's tests are skipped, while the plain tests at the end build
// their bytes in memory and still run.
const char* const ConvertTool = "/usr/bin/convert";

// The four bytes stand in the order the source files need, so a vector of these can be written out
// as raw pixel data without conversion. Adding or reordering members would break that.
struct Rgba
{
    std::uint8_t r, g, b, a;
    bool operator==(const Rgba&) const = default;
};

// Six distinct colours on a 3 x 2 image: odd width, so padded rows show.
std::vector<Rgba> SourcePixels(bool opaque, bool grey);

// All tool-written files are made once, by tool runs in parallel, since each run costs a start-up.
class ImageReaderTest : public ::testing::Test
{
protected:
    // One run of the tool. The target is a format prefix such as "BMP3:"; when it is empty the
    // tool picks the format from the extension of the name.
    struct Request
    {
        std::string m_kName;
        std::string m_kSource;
        std::string m_kOptions;
        std::string m_kTarget;
    };

    // Runs once before the first test of the fixture. When the tool is missing it returns with the
    // directory path still empty, and the teardown relies on that to know there is nothing to
    // remove.
    static void SetUpTestSuite()
    {
        if (!std::filesystem::exists(ConvertTool))
        {
            return;
        }
        // The process id keeps test processes that run at the same time out of each other's files.
        s_kDir = std::filesystem::temp_directory_path() / ("menagerie-images-" + std::to_string(getpid()));
        std::filesystem::create_directories(s_kDir);
        // The four sources cover the combinations of opaque and grey, so the expected pixels of a
        // case can be produced again from its two flags.
        WriteSource("colour.pam", SourcePixels(false, false), 3, 2);
        WriteSource("opaque.pam", SourcePixels(true, false), 3, 2);
        WriteSource("grey.pam", SourcePixels(true, true), 3, 2);
        WriteSource("greyalpha.pam", SourcePixels(false, true), 3, 2);
        std::vector<Rgba> blocks(16 * 8);
        for (std::size_t i = 0; i < blocks.size(); ++i)
        {
            // With 128 pixels, i * 2 ends at 254 and 255 - i at 128, so neither value wraps in its
            // byte.
            blocks[i] = {static_cast<std::uint8_t>(i * 2), static_cast<std::uint8_t>(255 - i), 40, 255};
        }
        WriteSource("blocks.pam", blocks, 16, 8);
        std::string script;
        for (const Request& r : Requests())
        {
            const std::size_t colon = r.m_kTarget.find(':');
            // Keeps the colon: "BMP3:" yields "BMP3:", which goes inside the quotes in front of
            // the path. A target without a colon yields no prefix.
            const std::string prefix = colon == std::string::npos ? "" : r.m_kTarget.substr(0, colon + 1);
            // The ampersand puts each run in the background so that they overlap.
            script += std::string(ConvertTool) + " '" + (s_kDir / r.m_kSource).string() + "' " + r.m_kOptions + " '" +
                      prefix + (s_kDir / r.m_kName).string() + "' 2>/dev/null &\n";
        }
        // Without the wait the shell would return while tools are still writing, and tests could
        // read missing or half-written files.
        script += "wait\n";
        const std::string scriptPath = (s_kDir / "make.sh").string();
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the shell opens the script.
        std::ofstream(scriptPath) << script;
        // The status says nothing about single runs, because a bare wait succeeds whatever its
        // jobs did. A run that failed shows later, when its file reads back as empty and the test
        // that needs it fails.
        const int status = std::system(("sh '" + scriptPath + "'").c_str());
        (void)status;
    }
    static void TearDownTestSuite()
    {
        std::error_code ignored;
        if (!s_kDir.empty())
        {
            // The overload with an error code does not report failures by throwing, so a leftover
            // file cannot turn a finished suite into an error.
            std::filesystem::remove_all(s_kDir, ignored);
        }
    }
    // Checked again for each test, because the early return in the suite's setup does not stop the
    // tests from running.
    void SetUp() override
    {
        if (!std::filesystem::exists(ConvertTool))
        {
            GTEST_SKIP() << "ImageMagick's convert is not installed";
        }
    }

    // File names and sources have to agree with the case tables of the tests: a case marked opaque
    // and not grey must be made from opaque.pam, or the comparison uses the wrong pixels.
    static std::vector<Request> Requests()
    {
        // This tool stores Targa rows top first while marking the file bottom-up (descriptor bit
        // 5 clear); flipping first gives files whose stored order matches their mark.
        return {
            {"a.tga", "colour.pam", "-flip -compress None", ""},
            {"b.tga", "opaque.pam", "-flip -alpha off -compress None", ""},
            {"c.tga", "colour.pam", "-flip -compress RLE", ""},
            {"d.tga", "opaque.pam", "-flip -alpha off -compress RLE", ""},
            {"e.tga", "grey.pam", "-flip -alpha off -type grayscale -compress None", ""},
            {"f.tga", "opaque.pam", "-flip -alpha off -type palette -compress None", ""},
            {"a.bmp", "opaque.pam", "-alpha off -type truecolor", "BMP3:"},
            {"b.bmp", "colour.pam", "-type truecoloralpha", "BMP:"},
            {"c.bmp", "opaque.pam", "-alpha off -type palette", "BMP3:"},
            {"d.bmp", "opaque.pam", "-alpha off -type palette -colors 200 -depth 8", "BMP3:"},
            {"a.dds", "colour.pam", "-define dds:compression=none -define dds:mipmaps=0", ""},
            {"a.png", "opaque.pam", "", "PNG24:"},
            {"b.png", "colour.pam", "", "PNG32:"},
            {"c.png", "opaque.pam", "", "PNG8:"},
            {"d.png", "grey.pam", "-type grayscale", "PNG:"},
            {"e.png", "greyalpha.pam", "-type grayscalealpha", "PNG:"},
            {"f.png", "colour.pam", "-depth 16", "PNG64:"},
            {"a.sgi", "colour.pam", "-compress RLE", ""},
            {"b.sgi", "opaque.pam", "-alpha off -compress None", ""},
            {"c.sgi", "greyalpha.pam", "-type grayscalealpha -compress RLE", ""},
            {"d.sgi", "grey.pam", "-type grayscale -compress None", ""},
            {"dxt1.dds", "blocks.pam", "-alpha off -define dds:compression=dxt1", ""},
            {"dxt5.dds", "blocks.pam", "-define dds:compression=dxt5", ""},
        };
    }
    static void WriteSource(const char* name, const std::vector<Rgba>& pixels, std::uint32_t width,
                            std::uint32_t height)
    {
        std::ofstream out(s_kDir / name, std::ios::binary);
        // A PAM header: four samples per pixel, 255 as the highest value, then raw bytes straight
        // after the ENDHDR line. Binary mode keeps those bytes unchanged.
        out << "P7\nWIDTH " << width << "\nHEIGHT " << height << "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
        out.write(reinterpret_cast<const char*>(pixels.data()), static_cast<std::streamsize>(pixels.size() * 4));
    }
    // A file that does not exist gives an empty vector and no error, so tests check for emptiness
    // to tell a failed tool run from a reader fault.
    static std::vector<std::uint8_t> File(const std::string& name)
    {
        std::ifstream in(s_kDir / name, std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    }

    static std::filesystem::path s_kDir;
};

std::filesystem::path ImageReaderTest::s_kDir;

// Grey copies red into the other two channels, so (16,32,48) becomes (16,16,16); opaque sets alpha
// to 255. The blue pixel has alpha 0 in the source, which shows whether a reader keeps the colour
// under full transparency.
std::vector<Rgba> SourcePixels(bool opaque, bool grey)
{
    std::vector<Rgba> pixels = {{255, 0, 0, 255},  {0, 255, 0, 128},  {0, 0, 255, 0},
                                {16, 32, 48, 255}, {64, 80, 96, 192}, {112, 128, 144, 32}};
    for (Rgba& p : pixels)
    {
        if (grey)
        {
            p.g = p.b = p.r;
        }
        if (opaque)
        {
            p.a = 255;
        }
    }
    return pixels;
}

// Every pixel of level 0 as RGBA, palettes looked up.
std::vector<Rgba> Expand(const NiPixelData& data)
{
    std::vector<Rgba> out;
    const PixelFormat& format = data.GetPixelFormat();
    // Level 0 is taken as width times height pixels with no padding between rows, so one running
    // index covers the whole image.
    const std::uint32_t count = data.GetWidth() * data.GetHeight();
    const std::uint8_t* p = data.GetPixels();
    for (std::uint32_t i = 0; i < count; ++i)
    {
        if (format.IsPalettised())
        {
            // With 4-bit indices a byte holds two pixels, the even one in the high half: pixel 2
            // is the high half of byte 1, pixel 3 the low half.
            const std::uint32_t index =
                format.m_ucBitsPerPixel == 4 ? ((i & 1) ? p[i / 2] & 0xF : p[i / 2] >> 4) : p[i];
            const NiPalette::Entry& e = data.GetPalette()->GetEntries()[index];
            // A palette without alpha counts as opaque, whatever its entries hold in that byte.
            out.push_back({e.r, e.g, e.b, data.GetPalette()->GetHasAlpha() ? e.a : std::uint8_t(255)});
        }
        else if (format == PixelFormat::STD_RGBA32)
        {
            out.push_back({p[4 * i], p[4 * i + 1], p[4 * i + 2], p[4 * i + 3]});
        }
        else
        {
            // Any other format is read as three bytes per pixel, so block-compressed data must not
            // be passed in here.
            out.push_back({p[3 * i], p[3 * i + 1], p[3 * i + 2], 255});
        }
    }
    return out;
}

template <class Reader>
std::unique_ptr<NiPixelData, void (*)(NiPixelData*)> Read(const std::vector<std::uint8_t>& bytes,
                                                          std::string* error = nullptr)
{
    Reader reader;
    NiPixelData* data = reader.ReadBuffer(bytes.data(), bytes.size());
    if (error)
    {
        *error = reader.GetLastError();
    }
    // The deleter is a plain function pointer, which gives every reader the same return type. For
    // a refused file the pointer is null and the deleter is not called.
    return {data, [](NiPixelData* p) { delete p; }};
}

// The order matters: the header cases further down give the reader as a bare number, 0 for TGA, 1
// for BMP, 2 for DDS and 3 for PNG. New kinds belong at the end.
enum ReaderKind
{
    TGA,
    BMP,
    DDS,
    PNG,
    SGI
};

std::unique_ptr<NiPixelData, void (*)(NiPixelData*)> ReadWith(int reader, const std::vector<std::uint8_t>& bytes,
                                                              std::string* error)
{
    // Any value not named in the chain ends up at the PNG reader, so a new kind needs its own
    // branch here.
    return reader == TGA   ? Read<NiTGAReader>(bytes, error)
           : reader == BMP ? Read<NiBMPReader>(bytes, error)
           : reader == DDS ? Read<NiDDSReader>(bytes, error)
           : reader == SGI ? Read<NiSGIReader>(bytes, error)
                           : Read<NiPNGReader>(bytes, error);
}

TEST_F(ImageReaderTest, ToolWrittenFilesReadPixelExact)
{
    struct Case
    {
        const char* file;
        bool opaque;
        bool grey;
        int reader;
        PixelFormat format;
    };
    // The two flags choose the expected pixels; the format is what the reader must deliver, which
    // need not be how the file stores them. Grey Targa and SGI files come out as RGB24, and grey
    // PNG files as RGBA32.
    const Case cases[] = {
        {"a.tga", false, false, TGA, PixelFormat::STD_RGBA32}, // 32-bit
        {"b.tga", true, false, TGA, PixelFormat::STD_RGB24},   // 24-bit
        {"c.tga", false, false, TGA, PixelFormat::STD_RGBA32}, // 32-bit run-length
        {"d.tga", true, false, TGA, PixelFormat::STD_RGB24},   // 24-bit run-length
        {"e.tga", true, true, TGA, PixelFormat::STD_RGB24},    // grey
        {"f.tga", true, false, TGA, PixelFormat::STD_PAL8},    // colour-mapped
        {"a.bmp", true, false, BMP, PixelFormat::STD_RGB24},
        {"b.bmp", false, false, BMP, PixelFormat::STD_RGBA32},
        {"c.bmp", true, false, BMP, PixelFormat::STD_PAL8}, // 4-bit
        {"d.bmp", true, false, BMP, PixelFormat::STD_PAL8}, // 8-bit
        {"a.dds", false, false, DDS, PixelFormat::STD_RGBA32},
        {"a.png", true, false, PNG, PixelFormat::STD_RGBA32},  // colour
        {"b.png", false, false, PNG, PixelFormat::STD_RGBA32}, // colour with alpha
        {"c.png", true, false, PNG, PixelFormat::STD_PALA8},   // palette
        {"d.png", true, true, PNG, PixelFormat::STD_RGBA32},   // grey
        {"e.png", false, true, PNG, PixelFormat::STD_RGBA32},  // grey with alpha
        {"f.png", false, false, PNG, PixelFormat::STD_RGBA32}, // 16-bit samples
        {"a.sgi", false, false, SGI, PixelFormat::STD_RGBA32}, // run-length, 4 channels
        {"b.sgi", true, false, SGI, PixelFormat::STD_RGB24},   // verbatim, 3 channels
        {"c.sgi", false, true, SGI, PixelFormat::STD_RGBA32},  // grey with alpha, 2 channels
        {"d.sgi", true, true, SGI, PixelFormat::STD_RGB24},    // grey, 1 channel
    };
    for (const Case& c : cases)
    {
        const std::vector<Rgba> expected = SourcePixels(c.opaque, c.grey);
        const std::vector<std::uint8_t> bytes = File(c.file);
        // An ASSERT inside the loop ends the whole test, so the first missing file hides the cases
        // after it.
        ASSERT_FALSE(bytes.empty()) << c.file;
        std::string error;
        auto data = ReadWith(c.reader, bytes, &error);
        ASSERT_NE(data, nullptr) << c.file << ": " << error;
        EXPECT_EQ(data->GetWidth(), 3u) << c.file;
        EXPECT_EQ(data->GetHeight(), 2u) << c.file;
        EXPECT_TRUE(data->GetPixelFormat() == c.format) << c.file;
        const std::vector<Rgba> got = Expand(*data);
        // The expected pixels run from the top row down, so formats that store the bottom row
        // first must come out turned over: pixel 3 is the first of the lower row in all cases.
        for (std::size_t i = 0; i < expected.size(); ++i)
        {
            // The casts to int make the message print numbers; an 8-bit value would be printed as
            // a character.
            EXPECT_EQ(got[i], expected[i]) << c.file << " pixel " << i << ": " << int(got[i].r) << "," << int(got[i].g)
                                           << "," << int(got[i].b) << "," << int(got[i].a);
        }
    }
}

// The tool writes DXT5 when asked for DXT3, so DXT3 is covered by the hand-made header below.
TEST_F(ImageReaderTest, CompressedDdsKeepsBlocksAndMipmaps)
{
    const struct
    {
        const char* file;
        PixelFormat format;
    } cases[] = {{"dxt1.dds", PixelFormat::STD_DXT1}, {"dxt5.dds", PixelFormat::STD_DXT5}};
    for (const auto& c : cases)
    {
        const std::vector<std::uint8_t> bytes = File(c.file);
        std::string error;
        auto data = Read<NiDDSReader>(bytes, &error);
        ASSERT_NE(data, nullptr) << c.file << ": " << error;
        EXPECT_TRUE(data->GetPixelFormat() == c.format) << c.file;
        // From 16 x 8 the halvings are 8 x 4, 4 x 2, 2 x 1 and 1 x 1, five levels in all. They
        // take 8 + 2 + 1 + 1 + 1 = 13 blocks, which is 104 bytes in DXT1 and 208 in DXT5.
        EXPECT_EQ(data->GetNumMipmapLevels(), 5u) << c.file;
        // The blocks are the file's bytes after the 128-byte header, level after level.
        ASSERT_EQ(bytes.size(), 128u + data->GetTotalSizeInBytes()) << c.file;
        // Depends on the size check above: this form of std::equal reads as many pixel bytes as
        // the file has left after the header.
        EXPECT_TRUE(std::equal(bytes.begin() + 128, bytes.end(), data->GetPixels()));
    }
}

TEST_F(ImageReaderTest, TruncatedFilesAreRefusedWithAReason)
{
    const struct
    {
        const char* file;
        int reader;
    } files[] = {{"c.tga", TGA},    {"f.tga", TGA}, {"c.bmp", BMP}, {"b.bmp", BMP}, {"a.dds", DDS},
                 {"dxt5.dds", DDS}, {"c.png", PNG}, {"b.png", PNG}, {"a.sgi", SGI}, {"b.sgi", SGI}};
    for (const auto& f : files)
    {
        const std::vector<std::uint8_t> file = File(f.file);
        ASSERT_FALSE(file.empty()) << f.file;
        // Every truncation is refused without reading past the buffer (run under AddressSanitizer).
        for (std::size_t cut = 0; cut < file.size(); ++cut)
        {
            // A copy of exactly the cut size, so a read past the end leaves the allocation and is
            // noticed. Passing a shorter length over the full buffer would hide such a read.
            const std::vector<std::uint8_t> part(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cut));
            std::string error;
            auto data = ReadWith(f.reader, part, &error);
            // Bitmaps and PNG may end with bytes the pixels do not need.
            if (!data)
            {
                EXPECT_FALSE(error.empty()) << f.file << " cut at " << cut;
            }
            else
            {
                // At most 19 bytes may be missing from an accepted file. In a PNG the closing
                // chunk alone takes 12. The subtraction is unsigned, so the files must be at least
                // 20 bytes long.
                EXPECT_GT(cut, file.size() - 20) << f.file << " cut at " << cut;
            }
        }
    }
}

TEST(ImageReaders, LyingHeadersAreRefused)
{
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
        int reader;
    };
    // TGA: type 1 without a colour map; type 32; huge sizes; a colour map that is too long.
    std::vector<std::uint8_t> tgaNoMap = {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 8, 0};
    // The third byte of a Targa header is the image type, here 32; the rest describes an ordinary
    // 2 x 2 image with 24 bits per pixel.
    std::vector<std::uint8_t> tgaType32 = {0, 0, 32, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 24, 0};
    std::vector<std::uint8_t> tgaHuge = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 32, 0};
    // The map starts at entry 0x3FFF and has 255 entries, so it would end at 16383 + 255 = 16638,
    // far beyond what an 8-bit index can name.
    std::vector<std::uint8_t> tgaLongMap = {0, 1, 1, 0xFF, 0x3F, 0xFF, 0, 24, 0, 0, 0, 0, 1, 0, 1, 0, 8, 0};
    // The map has a single entry, the bytes 1, 2, 3, and the one pixel that follows asks for entry
    // 5.
    std::vector<std::uint8_t> tgaIndexOut = {0, 1, 1, 0, 0, 1, 0, 24, 0, 0, 0, 0, 1, 0, 1, 0, 8, 0, 1, 2, 3, 5};
    // DDS claiming more mipmap levels than 4 x 4 can hold, and a cube map.
    auto dds = [](std::uint32_t mips, std::uint32_t caps2, std::uint32_t fourCC = 0x31545844)
    {
        std::vector<std::uint8_t> b(128, 0);
        auto put = [&](std::size_t at, std::uint32_t v)
        {
            for (int i = 0; i < 4; ++i)
            {
                // Writes the lowest byte first, as the format stores its numbers, so 0x33545844
                // lands in the file as the characters DXT3.
                b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
            }
        };
        put(0, 0x20534444);
        put(4, 124);
        put(8, 0x1007 | 0x20000);
        put(12, 4);
        put(16, 4);
        put(28, mips);
        put(80, 0x4);
        put(84, fourCC);
        put(108, 0x8 | 0x1000 | 0x400000);
        put(112, caps2);
        // The 64 bytes after the header are more than the 48 that the honest DXT3 file at the end
        // of this test needs.
        b.resize(128 + 64, 0);
        return b;
    };
    std::vector<std::uint8_t> bmpRle = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0,
                                        0,   1,   0, 0, 0, 1, 0, 0, 0, 1, 0,  8, 0, 1, 0,  0, 0};
    bmpRle.resize(64, 0);
    // Starts as a copy of the run-length bitmap, so the compression field at byte 30 has to be
    // cleared first. Otherwise the file could be refused for its compression and the colour count
    // at byte 46 would go untested.
    std::vector<std::uint8_t> bmpColours = bmpRle;
    bmpColours[30] = 0;
    bmpColours[46] = 0x01;
    bmpColours[47] = 0x10; // 4097 colours used
    // The signature and the chunk lengths are in order, 13 for the header and 5 for the data, so
    // the damage lies in what the chunks contain.
    std::vector<std::uint8_t> pngBroken = {
        0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0, 4, 0, 0, 0, 4, 8,
        6,    0,   0,   0,   0xDE, 0xAD, 0xBE, 0xEF, 0, 0, 0, 5,  'I', 'D', 'A', 'T', 1, 2, 3, 4, 5, 0, 0, 0, 0};
    const Case cases[] = {
        {"TGA colour-mapped without a map", tgaNoMap, 0},
        {"TGA type 32", tgaType32, 0},
        {"TGA beyond any texture size", tgaHuge, 0},
        {"TGA colour map too long", tgaLongMap, 0},
        {"TGA index outside the map", tgaIndexOut, 0},
        {"DDS more levels than halvings", dds(9, 0), 2},
        {"DDS cube map", dds(1, 0x200), 2},
        {"BMP run-length", bmpRle, 1},
        {"BMP palette over 256", bmpColours, 1},
        {"PNG damaged data", pngBroken, 3},
    };
    for (const Case& c : cases)
    {
        std::string error;
        auto data = ReadWith(c.reader, c.bytes, &error);
        // A refusal has two parts, no image and a reason the caller can show; either one missing
        // fails the case.
        EXPECT_EQ(data, nullptr) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
    // The same header, honest: 4 x 4 DXT3 with its three levels (16 + 16 + 16 bytes).
    std::string error;
    // A counter-check for the cases above: the same builder gives a file the reader accepts, so
    // the refusals are not caused by a fault common to all its headers. A 4 x 4 image halves to 2
    // x 2 and 1 x 1, hence three levels.
    auto dxt3 = ReadWith(DDS, dds(3, 0, 0x33545844), &error);
    ASSERT_NE(dxt3, nullptr) << error;
    EXPECT_TRUE(dxt3->GetPixelFormat() == PixelFormat::STD_DXT3);
    EXPECT_EQ(dxt3->GetNumMipmapLevels(), 3u);
    EXPECT_EQ(dxt3->GetTotalSizeInBytes(), 48u);
    EXPECT_EQ(ReadWith(DDS, dds(1, 0, 0x32545844), &error), nullptr); // DXT2
}

TEST(ImageReaders, RunLengthPacketsCrossRows)
{
    // Type 10, 3 x 2, 24-bit, top-down: a run of four, then two raw pixels.
    const std::vector<std::uint8_t> bytes = {0, 0,  10,   0,    0, 0, 0, 0,    0, 0, 0, 0, 3, 0, 2,
                                             0, 24, 0x20, 0x83, 1, 2, 3, 0x01, 4, 5, 6, 7, 8, 9};
    std::string error;
    auto data = Read<NiTGAReader>(bytes, &error);
    ASSERT_NE(data, nullptr) << error;
    const std::uint8_t* p = data->GetPixels();
    // The packet byte 0x83 has its top bit set, which means a run, and its low bits give 3 + 1 = 4
    // pixels. At a width of three the run ends on the first pixel of the second row. Targa stores
    // blue first, so 1, 2, 3 comes out as 3, 2, 1.
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(p[3 * i], 3);
        EXPECT_EQ(p[3 * i + 2], 1);
    }
    // The packet byte 0x01 announces 1 + 1 = 2 raw pixels. They are pixels 4 and 5, at bytes 12
    // and 15 of the output, and their red values are the last of each stored triple, 6 and 9.
    EXPECT_EQ(p[12], 6);
    EXPECT_EQ(p[15], 9);
    NiTGAReader reader;
    // The extension is passed with its dot, and upper case must be accepted too.
    EXPECT_TRUE(reader.CanReadFile(".TARGA"));
    EXPECT_FALSE(reader.CanReadFile(".png"));
}
} // namespace
