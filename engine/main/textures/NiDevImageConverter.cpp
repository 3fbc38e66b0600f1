/*
 * Loads image files through a list of readers and converts pixel data between formats: block
 * decoding, palette expansion, channel repacking, mipmaps, bump maps, alpha scaling and planar
 * RGB. ConvertPixelData runs the preparing steps and leaves the per-level work to ConvertLevels,
 * which checks sizes before its routines touch the bytes. A failing step records a message through
 * Fail and yields false or null. Several public entry points clear that message first, so it
 * should be read before the next call. Results are reference counted and can be the caller's own
 * reuse or source object instead of a new one.
 */
#include "engine/main/textures/NiDevImageConverter.h"

#include "engine/main/core/NiFile.h"
#include "engine/main/core/PathParts.h"
#include "engine/main/images/ImageFilters.h"
#include "engine/main/images/LevelConversion.h"
#include "engine/main/images/NiBMPReader.h"
#include "engine/main/images/NiDDSReader.h"
#include "engine/main/images/NiNIFImageReader.h"
#include "engine/main/images/NiSGIReader.h"
#include "engine/main/images/NiTGAReader.h"

#include <cstring>
#include <string>

using LevelConversion::BitsPerPixel;

namespace
{

std::string Quoted(const char* text)
{
    // A null name becomes an empty pair of quotes, because constructing a std::string from a null
    // pointer is undefined.
    return std::string("\"") + (text ? text : "") + "\"";
}

bool IsPaletteFormat(const PixelFormat& f)
{
    return f == PixelFormat::STD_PAL4 || f == PixelFormat::STD_PALA4 || f == PixelFormat::STD_PAL8 ||
           f == PixelFormat::STD_PALA8;
}

// Colour or bump formats of whole bytes per pixel that the repacking routines handle.
bool IsPackedOf(const PixelFormat& f, bool bump, std::initializer_list<std::uint32_t> sizes)
{
    // The bump flag picks which family the format must belong to, so a bump format is not accepted
    // as colour of the same size, nor the reverse.
    if (bump ? !LevelConversion::IsBump(f) : !LevelConversion::IsColour(f))
    {
        return false;
    }
    const std::uint32_t bits = BitsPerPixel(f);
    for (std::uint32_t size : sizes)
    {
        if (bits == size)
        {
            // Size alone does not settle 24-bit formats: their channels must also be whole bytes.
            // The other listed sizes pass on the bit count.
            return bits != 24 || LevelConversion::IsByteOrdered24(f);
        }
    }
    return false;
}

// A new palette of exactly count entries from the source's, padded with opaque black.
NiPalette* ResizedPalette(const NiPalette& source, bool hasAlpha, std::uint32_t count)
{
    std::vector<NiPalette::Entry> entries(count, NiPalette::Entry{0, 0, 0, 255});
    // A longer source palette is cut off at count and a shorter one leaves the padding in place: 4
    // source entries with count 16 give 4 copies and 12 opaque blacks.
    const std::uint32_t copied = std::min(count, source.GetEntryCount());
    std::copy(source.GetEntries(), source.GetEntries() + copied, entries.begin());
    return new NiPalette(hasAlpha, count, entries.data());
}
} // namespace

NiDevImageConverter::NiDevImageConverter()
{
    // AddReader puts each reader at the front, so the search order is the reverse of this list:
    // NIF first, then TGA, SGI, DDS and BMP.
    AddReader(new NiBMPReader);
    AddReader(new NiDDSReader);
    AddReader(new NiSGIReader);
    AddReader(new NiTGAReader);
    AddReader(new NiNIFImageReader);
}

NiDevImageConverter::~NiDevImageConverter() = default;

void NiDevImageConverter::AddReader(NiImageReader* reader)
{
    // The list takes ownership of the reader, which must therefore come from new and not be
    // deleted by the caller. A null is ignored. The newest reader is asked first, so an added one
    // takes precedence over those already there for the same extension.
    if (reader)
    {
        m_kReaders.emplace_front(reader);
    }
}

// Runs the action on each reader that takes the file's extension until one succeeds. A refusal is
// not final: its message is collected and the next accepting reader gets a try. If all of them
// refuse, the error lists their messages separated by semicolons; if none takes the extension, the
// error says so instead.
template <class Action> bool NiDevImageConverter::ForEachAcceptingReader(const char* fileName, Action&& action)
{
    ClearError();
    if (!fileName || !*fileName)
    {
        return Fail("no image file named");
    }
    PathParts parts;
    SplitPathIntoParts(fileName, parts);
    std::string refusals;
    bool accepted = false;
    for (const std::unique_ptr<NiImageReader>& reader : m_kReaders)
    {
        if (!reader->CanReadFile(parts.m_kExt.c_str()))
        {
            continue;
        }
        accepted = true;
        // The file is opened anew for each reader, so what a refusing reader has already consumed
        // does not affect the next one. A file that cannot be opened ends the search at once, as
        // another reader would meet the same file.
        std::unique_ptr<NiFile> file(CreateNiFile(fileName, NiFile::READ_ONLY, NiFileDefaultBufferSize));
        if (!file || !file->IsGood())
        {
            return Fail("cannot open " + Quoted(fileName));
        }
        if (action(*reader, *file))
        {
            return true;
        }
        refusals += (refusals.empty() ? "" : "; ") + reader->GetLastError();
    }
    if (!accepted)
    {
        return Fail("no image reader takes " + Quoted(fileName));
    }
    return Fail(Quoted(fileName) + " refused: " + refusals);
}

bool NiDevImageConverter::ReadImageFileInfo(const char* fileName, PixelFormat& format, bool& mipmapped,
                                            std::uint32_t& width, std::uint32_t& height)
{
    // The four outputs are filled by the reader's ReadHeader and are to be used only when this
    // returns true.
    return ForEachAcceptingReader(fileName, [&](NiImageReader& reader, NiFile& file)
                                  { return reader.ReadHeader(file, width, height, format, mipmapped); });
}

NiPixelDataPtr NiDevImageConverter::LoadImageFile(const char* fileName, NiPixelData* reuse)
{
    NiPixelDataPtr result;
    ForEachAcceptingReader(fileName,
                           [&](NiImageReader& reader, NiFile& file)
                           {
                               // A null result counts as a refusal and sends the search on to the
                               // next reader, so the final result is null only if no reader
                               // delivered an image.
                               result = reader.ReadFile(file, reuse);
                               return result != nullptr;
                           });
    return result;
}

bool NiDevImageConverter::IsImageFile(const char* fileName)
{
    PathParts parts;
    SplitPathIntoParts(fileName, parts);
    // The first reader that takes the extension decides, and the answer is whether the file opens.
    // The contents are not read, so true does not promise that LoadImageFile will succeed.
    for (const std::unique_ptr<NiImageReader>& reader : m_kReaders)
    {
        if (reader->CanReadFile(parts.m_kExt.c_str()))
        {
            std::unique_ptr<NiFile> file(CreateNiFile(fileName, NiFile::READ_ONLY, NiFileDefaultBufferSize));
            return file && file->IsGood();
        }
    }
    return false;
}

bool NiDevImageConverter::CanGenerateMipmaps(const PixelFormat& format) const
{
    // The two groups do not overlap, and GenerateMipmaps uses them to pick its target: the alpha
    // group becomes RGBA32 and the opaque group RGB24.
    return IsAlphaMipmapSource(format) || IsOpaqueMipmapSource(format);
}

bool NiDevImageConverter::IsAlphaMipmapSource(const PixelFormat& format) const
{
    return format == PixelFormat::STD_PALA4 || format == PixelFormat::STD_PALA8 || format == PixelFormat::STD_RGBA32;
}

bool NiDevImageConverter::IsOpaqueMipmapSource(const PixelFormat& format) const
{
    return format == PixelFormat::STD_PAL4 || format == PixelFormat::STD_PAL8 || format == PixelFormat::STD_RGB24;
}

// Unpacks each compressed level into a new RGBA32 image with the same number of levels. Returns
// null with an error set if the source is not compressed, has no levels, or has a level that does
// not fit.
NiPixelDataPtr NiDevImageConverter::DecodeCompressed(const NiPixelData& source)
{
    const PixelFormat& format = source.GetPixelFormat();
    const std::uint32_t levels = source.GetNumMipmapLevels();
    if (!format.IsCompressed() || levels == 0)
    {
        Fail("only block-compressed pixel data with levels is decoded");
        return nullptr;
    }
    NiPixelDataPtr decoded = new NiPixelData(source.GetWidth(0), source.GetHeight(0), PixelFormat::STD_RGBA32, levels);
    for (std::uint32_t i = 0; i < levels; ++i)
    {
        const std::uint32_t width = source.GetWidth(i);
        const std::uint32_t height = source.GetHeight(i);
        // The decoder writes by the source's width and height into memory laid out for the new
        // image's level, so the two sizes must agree before it runs.
        if (width != decoded->GetWidth(i) || height != decoded->GetHeight(i))
        {
            Fail("compressed level " + std::to_string(i) + " is not the size its mipmap chain gives it");
            return nullptr;
        }
        if (!m_kDecoder.DecodeLevel(format.GetKind(), source.GetPixels(i), source.GetSizeInBytes(i), width, height,
                                    decoded->GetPixels(i)))
        {
            Fail("compressed level " + std::to_string(i) + " holds fewer blocks than its size needs");
            return nullptr;
        }
    }
    return decoded;
}

// Brings the source to the destination format in a fixed order: decode blocks, build mipmaps, try
// the reuse object, derive a bump map, then convert level by level into a new image. Mipmaps come
// before the bump step because GenerateMipmaps takes no bump formats; the slopes are then computed
// separately from each level's heights. Source and destination of equal format still give a
// separate copy, unless reuse is the source itself.
NiPixelDataPtr NiDevImageConverter::ConvertPixelData(NiPixelData& sourceData, const PixelFormat& destination,
                                                     NiPixelData* reuse, bool mipmap)
{
    ClearError();
    // The caller's object is never held here: one nobody holds yet would be deleted on release.
    NiPixelData* source = &sourceData;
    NiPixelDataPtr intermediate;
    // Kinds are compared so that a compressed source wanted in its own kind skips decoding and can
    // be copied as it is by ConvertLevels. A different compressed destination is decoded here but
    // refused later, since ConvertLevels does not compress.
    if (source->GetPixelFormat().IsCompressed() && destination.GetKind() != source->GetPixelFormat().GetKind())
    {
        intermediate = DecodeCompressed(*source);
        if (!intermediate)
        {
            return nullptr;
        }
        source = intermediate;
    }
    const bool packedDestination = LevelConversion::IsColour(destination) || LevelConversion::IsBump(destination);
    // The chain comes out as RGB24 or RGBA32 whatever the destination, and the later steps convert
    // it. An image that already has two or more levels keeps them.
    if (mipmap && source->GetNumMipmapLevels() < 2 && packedDestination && CanGenerateMipmaps(source->GetPixelFormat()))
    {
        if (NiPixelDataPtr chain = GenerateMipmaps(*source, reuse))
        {
            // Assigning the chain releases a decoded image held from the step above, so source
            // must be pointed at the new object straight away.
            intermediate = chain;
            source = intermediate;
        }
        // Missing mipmaps are not fatal: the conversion goes on with the levels the source has,
        // and the message of the failed attempt is dropped.
        ClearError();
    }
    // When mipmaps are wanted, a reuse object with a single level is passed over because it has no
    // room for the chain. If converting into it fails, control falls through to the steps that
    // make a new image.
    if (reuse && reuse->GetPixelFormat() == destination && (reuse->GetNumMipmapLevels() > 1 || !mipmap))
    {
        // This happens when GenerateMipmaps built its chain in the reuse object, or when the
        // caller passed the source as reuse. The pixels are already in place and need no copy.
        if (reuse == source)
        {
            return source;
        }
        if (ConvertLevels(*reuse, *source, -1))
        {
            return reuse;
        }
    }
    const PixelFormat& height = source->GetPixelFormat();
    if (LevelConversion::IsBump(destination) && (height == PixelFormat::STD_RGB24 || height == PixelFormat::STD_RGBA32))
    {
        // MakeBumpMap may return another bump format than asked for: an RGBA32 source gives
        // BUMPLUMA32 even for a BUMP16 destination. The level conversion below then does the
        // remaining step.
        if (NiPixelDataPtr bump = MakeBumpMap(*source, destination))
        {
            intermediate = bump;
            source = intermediate;
        }
        ClearError();
    }
    if (source->GetNumMipmapLevels() == 0)
    {
        Fail("the pixel data holds no levels");
        return nullptr;
    }
    // An intermediate image made above already in the destination format is the result itself.
    if (source == intermediate && source->GetPixelFormat() == destination)
    {
        return intermediate;
    }
    // The new image takes its level count from source, which by now may be the generated chain, so
    // ConvertLevels finds a source level for each destination level.
    NiPixelDataPtr result =
        new NiPixelData(source->GetWidth(0), source->GetHeight(0), destination, source->GetNumMipmapLevels());
    if (!ConvertLevels(*result, *source, -1))
    {
        return nullptr;
    }
    return result;
}

// Converts palettised levels first to last, both included, to the other palette kind of equal
// depth or to packed colour. ConvertLevels calls it after checking the level sizes and handling
// equal formats, so two palette formats of the same depth here differ in whether they carry alpha.
bool NiDevImageConverter::ConvertPalettised(NiPixelData& destination, const NiPixelData& source, std::uint32_t first,
                                            std::uint32_t last)
{
    const PixelFormat& s = source.GetPixelFormat();
    const PixelFormat& p = destination.GetPixelFormat();
    const NiPalette* palette = source.GetPalette();
    if (!palette)
    {
        return Fail("palettised pixel data without a palette");
    }
    const bool fourBit = BitsPerPixel(s) == 4;
    const bool sourceAlpha = s.GetKind() == PixelFormat::PF_PALALPHA;
    const std::uint32_t entries = fourBit ? 16 : 256;
    if (IsPaletteFormat(p))
    {
        if (BitsPerPixel(p) != BitsPerPixel(s))
        {
            return Fail("palettised pixel data is not converted between 4 and 8 bits");
        }
        for (std::uint32_t i = first; i <= last; ++i)
        {
            // Equal depth means that the indices stay valid unchanged; the change of format lies
            // entirely in the palette set below.
            std::memcpy(destination.GetPixels(i), source.GetPixels(i),
                        std::min(source.GetSizeInBytes(i), destination.GetSizeInBytes(i)));
        }
        if (sourceAlpha)
        {
            // The palette is brought to 16 or 256 entries and marked as having no alpha, so that
            // each possible index of this depth has an entry.
            destination.SetPalette(ResizedPalette(*palette, false, entries));
        }
        else
        {
            // An opaque image stays opaque: every entry's alpha is made to count as full.
            NiPalette* copy = new NiPalette(*palette);
            // The entries are changed in a copy, because the source image goes on using its own
            // palette.
            copy->SetHasAlpha(true);
            for (std::uint32_t e = 0; e < copy->GetEntryCount(); ++e)
            {
                copy->GetEntries()[e].a = 255;
            }
            destination.SetPalette(copy);
        }
        return true;
    }
    std::uint32_t table[256];
    // Each palette entry is turned into a destination pixel once, so the level loop needs just one
    // table lookup per index. Only the first 16 slots are asked for with 4-bit indices, 256
    // otherwise.
    LevelConversion::BuildPaletteTable(*palette, sourceAlpha, p, table, entries);
    const std::uint32_t bytes = BitsPerPixel(p) / 8;
    for (std::uint32_t i = first; i <= last; ++i)
    {
        // Source bytes and pixel count are passed separately because they differ: at 4 bits two
        // indices share a byte, so 16 pixels take 8 bytes.
        LevelConversion::ExpandIndices(source.GetPixels(i), source.GetSizeInBytes(i), fourBit, table,
                                       destination.GetPixels(i), bytes,
                                       static_cast<std::size_t>(destination.GetWidth(i)) * destination.GetHeight(i));
    }
    return true;
}

// Converts one level, or with a negative level all levels of the destination, between existing
// images of equal size. The ranges and sizes are checked first, then equal formats are copied,
// palettes expanded and packed formats repacked. The destination is marked as changed only on
// success, and a pair of formats without a rule here fails.
bool NiDevImageConverter::ConvertLevels(NiPixelData& destination, const NiPixelData& source, std::int32_t level)
{
    if (destination.GetWidth(0) != source.GetWidth(0) || destination.GetHeight(0) != source.GetHeight(0))
    {
        return Fail("the two images differ in size");
    }
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    if (level < 0)
    {
        // Extra source levels are allowed and ignored: a destination of 3 levels takes levels 0 to
        // 2 of a source with 5. Requiring at least one level also keeps the subtraction below from
        // wrapping.
        if (destination.GetNumMipmapLevels() == 0 || source.GetNumMipmapLevels() < destination.GetNumMipmapLevels())
        {
            return Fail("the source has fewer mipmap levels than the destination");
        }
        last = destination.GetNumMipmapLevels() - 1;
    }
    else
    {
        first = last = static_cast<std::uint32_t>(level);
        if (first >= destination.GetNumMipmapLevels() || first >= source.GetNumMipmapLevels())
        {
            return Fail("mipmap level " + std::to_string(level) + " is missing");
        }
    }
    const PixelFormat& s = source.GetPixelFormat();
    const PixelFormat& p = destination.GetPixelFormat();
    // Pixel data read from files may claim level sizes, or pixel sizes, that their bytes do not
    // hold; every level is checked before a routine walks it.
    for (std::uint32_t i = first; i <= last; ++i)
    {
        const std::uint32_t width = destination.GetWidth(i);
        const std::uint32_t height = destination.GetHeight(i);
        if (source.GetWidth(i) != width || source.GetHeight(i) != height)
        {
            return Fail("mipmap level " + std::to_string(i) + " differs in size between the two images");
        }
        if (source.GetSizeInBytes(i) < LevelConversion::RequiredBytes(s, width, height) ||
            destination.GetSizeInBytes(i) < LevelConversion::RequiredBytes(p, width, height))
        {
            return Fail("mipmap level " + std::to_string(i) + " holds fewer bytes than its size needs");
        }
    }
    // This must come before the refusal of compressed destinations, as it is the path by which
    // compressed data of the same format is copied.
    if (s == p)
    {
        for (std::uint32_t i = first; i <= last; ++i)
        {
            // Both sizes were checked against the bytes the level needs, so the smaller of them
            // still covers all its pixels; the bytes beyond it are left out.
            std::memcpy(destination.GetPixels(i), source.GetPixels(i),
                        std::min(source.GetSizeInBytes(i), destination.GetSizeInBytes(i)));
        }
        if (source.GetPalette())
        {
            // The palette is cloned so that a later change in place, such as ScaleAlpha makes,
            // does not reach the source image.
            destination.SetPalette(new NiPalette(*source.GetPalette()));
        }
        destination.MarkAsChanged();
        return true;
    }
    if (p.IsCompressed())
    {
        return Fail("pixel data is not compressed by this converter");
    }
    if (BitsPerPixel(p) == 24 && !LevelConversion::IsByteOrdered24(p))
    {
        return Fail("24-bit destinations must hold whole-byte channels");
    }

    using PF = PixelFormat;
    // fillChannel3 tells Repack that the source has no fourth channel to copy. It is set for RGB24
    // and BUMP16 sources and for other packed colours whose fourth mask is zero.
    bool fillChannel3 = false;
    bool repack = false;
    if (IsPaletteFormat(s))
    {
        const bool fourBit = BitsPerPixel(s) == 4;
        // Depth is never changed between palette formats: PAL4 may become PALA4 but not PAL8. For
        // packed colour, 8-bit indices may go to 16, 24 or 32 bits, 4-bit ones only to 24 or 32.
        const bool counterpart =
            fourBit ? (p == PF::STD_PAL4 || p == PF::STD_PALA4) : (p == PF::STD_PAL8 || p == PF::STD_PALA8);
        if (!counterpart && !IsPackedOf(p, false,
                                        fourBit ? std::initializer_list<std::uint32_t>{24, 32}
                                                : std::initializer_list<std::uint32_t>{16, 24, 32}))
        {
            return Fail("no conversion between these formats");
        }
        if (!ConvertPalettised(destination, source, first, last))
        {
            return false;
        }
        destination.MarkAsChanged();
        return true;
    }
    // RGB24 and RGBA32 are the hub formats: they convert to the packed colour sizes listed, while
    // other packed colours convert only to these two, apart from the swap between RGBA16 and
    // BGRA16. Going between two other layouts takes two calls.
    if (s == PF::STD_RGB24 || s == PF::STD_RGBA32)
    {
        repack = IsPackedOf(p, false, {16, 24, 32});
        fillChannel3 = s == PF::STD_RGB24;
    }
    else if (s == PF::STD_BUMP16 || s == PF::STD_BUMPLUMA32)
    {
        repack = IsPackedOf(p, true, {16, 32});
        fillChannel3 = s == PF::STD_BUMP16;
    }
    else if ((s == PF::STD_RGBA16 && p == PF::STD_BGRA16) || (s == PF::STD_BGRA16 && p == PF::STD_RGBA16))
    {
        repack = true;
    }
    else if (IsPackedOf(s, false, {16, 24, 32}) && (p == PF::STD_RGBA32 || p == PF::STD_RGB24))
    {
        repack = true;
        fillChannel3 = s.m_auiMask[3] == 0;
    }
    if (!repack)
    {
        return Fail("no conversion between these formats");
    }
    for (std::uint32_t i = first; i <= last; ++i)
    {
        LevelConversion::Repack(source.GetPixels(i), s, destination.GetPixels(i), p,
                                static_cast<std::size_t>(destination.GetWidth(i)) * destination.GetHeight(i),
                                fillChannel3);
    }
    destination.MarkAsChanged();
    return true;
}

// Fills a chain of RGB24 or RGBA32 levels, each averaged from the one above. It works in the reuse
// object if that has the target format and at least two levels, otherwise in a new image. On
// failure a reuse object may already have been partly overwritten.
NiPixelDataPtr NiDevImageConverter::GenerateMipmaps(NiPixelData& source, NiPixelData* reuse)
{
    const PixelFormat& sourceFormat = source.GetPixelFormat();
    PixelFormat target;
    if (IsOpaqueMipmapSource(sourceFormat))
    {
        target = PixelFormat::STD_RGB24;
    }
    else if (IsAlphaMipmapSource(sourceFormat))
    {
        target = PixelFormat::STD_RGBA32;
    }
    else
    {
        Fail("mipmaps are made only from 24- or 32-bit colour or palettised images");
        return nullptr;
    }
    if (source.GetNumMipmapLevels() == 0)
    {
        Fail("the pixel data holds no levels");
        return nullptr;
    }
    NiPixelDataPtr made;
    NiPixelData* chain = reuse;
    if (!reuse || reuse->GetPixelFormat() != target || reuse->GetNumMipmapLevels() < 2)
    {
        // A level count of 0 leaves the length of the chain to NiPixelData, and the loop below
        // goes by the count that the object reports.
        made = new NiPixelData(source.GetWidth(0), source.GetHeight(0), target, 0);
        chain = made;
    }
    // If the reuse object is the source, its level 0 already holds the right pixels. Otherwise
    // only level 0 is converted, as the lower levels are computed from it.
    if (chain != &source && !ConvertLevels(*chain, source, 0))
    {
        return nullptr;
    }
    const std::uint32_t bytes = BitsPerPixel(target) / 8;
    for (std::uint32_t i = 1; i < chain->GetNumMipmapLevels(); ++i)
    {
        // Levels must be filled in rising order, since each reads the finished one above. Odd
        // sizes round down and stop at 1: 5 by 3 gives 2 by 1, then 1 by 1. The byte counts are
        // computed in 64 bits, because 65536 by 16384 pixels of 4 bytes would wrap to 0 in 32.
        const std::uint32_t width = chain->GetWidth(i - 1);
        const std::uint32_t height = chain->GetHeight(i - 1);
        // Each level must be the halving of the one above and hold its bytes, whatever a reused
        // object claims.
        if (chain->GetWidth(i) != std::max<std::uint32_t>(1, width / 2) ||
            chain->GetHeight(i) != std::max<std::uint32_t>(1, height / 2) ||
            chain->GetSizeInBytes(i - 1) < static_cast<std::uint64_t>(width) * height * bytes ||
            chain->GetSizeInBytes(i) < static_cast<std::uint64_t>(chain->GetWidth(i)) * chain->GetHeight(i) * bytes)
        {
            Fail("mipmap level " + std::to_string(i) + " is not the halving of the level above it");
            return nullptr;
        }
        // A reused chain may go on past the 1 by 1 level. There is nothing left to average then,
        // so the pixel is repeated.
        if (width == 1 && height == 1)
        {
            std::memcpy(chain->GetPixels(i), chain->GetPixels(i - 1), bytes);
            continue;
        }
        ImageFilters::BoxFilterLevel(chain->GetPixels(i - 1), width, height, chain->GetPixels(i), bytes);
    }
    chain->MarkAsChanged();
    return chain;
}

// Treats a colour image as a height map and writes a bump image with the same levels. RGBA32
// always gives BUMPLUMA32; RGB24 gives it only if asked for and otherwise BUMP16, so the caller
// must check the format of the result.
NiPixelDataPtr NiDevImageConverter::MakeBumpMap(const NiPixelData& source, const PixelFormat& bumpFormat)
{
    const PixelFormat& s = source.GetPixelFormat();
    PixelFormat format;
    if (s == PixelFormat::STD_RGBA32 || (s == PixelFormat::STD_RGB24 && bumpFormat == PixelFormat::STD_BUMPLUMA32))
    {
        format = PixelFormat::STD_BUMPLUMA32;
    }
    else if (s == PixelFormat::STD_RGB24)
    {
        format = PixelFormat::STD_BUMP16;
    }
    else
    {
        Fail("bump maps are made only from 24- or 32-bit colour height images");
        return nullptr;
    }
    const std::uint32_t levels = source.GetNumMipmapLevels();
    if (levels == 0)
    {
        Fail("the pixel data holds no levels");
        return nullptr;
    }
    const std::uint32_t sourceBytes = BitsPerPixel(s) / 8;
    const std::uint32_t bumpBytes = BitsPerPixel(format) / 8;
    NiPixelDataPtr bump = new NiPixelData(source.GetWidth(0), source.GetHeight(0), format, levels);
    for (std::uint32_t i = 0; i < levels; ++i)
    {
        const std::uint32_t width = source.GetWidth(i);
        const std::uint32_t height = source.GetHeight(i);
        const std::size_t pixels = static_cast<std::size_t>(width) * height;
        // The filter reads and writes by this width and height, so both images must have the level
        // at that size and the source must hold all its pixels.
        if (bump->GetWidth(i) != width || bump->GetHeight(i) != height ||
            source.GetSizeInBytes(i) < pixels * sourceBytes)
        {
            Fail("height level " + std::to_string(i) + " is not the size its mipmap chain gives it");
            return nullptr;
        }
        const std::uint8_t* in = source.GetPixels(i);
        std::uint8_t* out = bump->GetPixels(i);
        ImageFilters::HeightToSlopes(in, sourceBytes, width, height, out, bumpBytes);
        if (format == PixelFormat::STD_BUMPLUMA32)
        {
            for (std::size_t k = 0; k < pixels; ++k)
            {
                // Byte 2 takes the source's fourth byte, or 255 from a 24-bit source, and byte 3
                // takes the pixel's first byte. For RGB24 pixel 2, out[10] is 255 and out[11] is
                // in[6].
                out[4 * k + 2] = sourceBytes == 4 ? in[4 * k + 3] : 255;
                out[4 * k + 3] = in[sourceBytes * k];
            }
        }
    }
    return bump;
}

// Lets ChooseFormat pick a format from the preferences and converts to it, keeping the number of
// levels. No mipmaps are added and no blocks are decoded here, unlike in ConvertPixelData.
NiPixelDataPtr NiDevImageConverter::ConvertForPrefs(std::uint32_t variant, const NiTexture::TexturePrefs& prefs,
                                                    NiPixelData& source, const PixelFormat& fallback)
{
    ClearError();
    const PixelFormat chosen = ChooseFormat(variant, prefs, source.GetPixelFormat(), fallback);
    if (IsNullFormat(chosen))
    {
        Fail("no format fits the preferences");
        return nullptr;
    }
    if (chosen == source.GetPixelFormat())
    {
        // The result is the caller's own object, not a copy, so changing it changes the source as
        // well.
        return &source;
    }
    if (!CanConvertPixelData(source.GetPixelFormat(), chosen))
    {
        Fail("the image cannot be converted to the format its preferences ask for");
        return nullptr;
    }
    if (source.GetNumMipmapLevels() == 0)
    {
        Fail("the pixel data holds no levels");
        return nullptr;
    }
    NiPixelDataPtr result =
        new NiPixelData(source.GetWidth(0), source.GetHeight(0), chosen, source.GetNumMipmapLevels());
    return ConvertLevels(*result, source, -1) ? result : nullptr;
}

// Multiplies alpha by factor / 255 in place, so repeated calls add up. The division rounds down:
// alpha 200 with factor 128 becomes 100, and a second call makes it 50.
bool NiDevImageConverter::ScaleAlpha(NiPixelData* pixels, std::uint8_t factor)
{
    if (!pixels)
    {
        return false;
    }
    // Full factor changes nothing, so it succeeds before the format is looked at, even for formats
    // that the code below refuses.
    if (factor == 255)
    {
        return true;
    }
    const PixelFormat& format = pixels->GetPixelFormat();
    const auto scale = [factor](std::uint8_t& alpha) { alpha = static_cast<std::uint8_t>(alpha * factor / 255); };
    if (format == PixelFormat::STD_RGBA32)
    {
        // All levels are scaled in one walk from the start of level 0, which relies on them lying
        // one after another. The total is rounded down to whole 4-byte pixels, and alpha is the
        // fourth byte of each.
        const std::uint32_t bytes = pixels->GetTotalSizeInBytes() & ~3u;
        std::uint8_t* p = pixels->GetPixels(0);
        for (std::uint32_t i = 3; i < bytes; i += 4)
        {
            scale(p[i]);
        }
        pixels->MarkAsChanged();
        return true;
    }
    if ((format == PixelFormat::STD_PALA4 || format == PixelFormat::STD_PALA8) && pixels->GetPalette())
    {
        NiPalette* palette = pixels->GetPalette();
        for (std::uint32_t i = 0; i < palette->GetEntryCount(); ++i)
        {
            scale(palette->GetEntries()[i].a);
        }
        // Only the palette entries changed, not the indices, so the palette is marked here and not
        // the pixel data.
        palette->MarkChanged();
        return true;
    }
    return Fail("alpha is scaled only in 32-bit colour and alpha palettes");
}

// Splits interleaved RGB into three planes per level while scaling each channel by factor / 255.
// The source is left as it is and a new image is returned; other formats go through RGB24 first.
NiPixelDataPtr NiDevImageConverter::ConvertToPlanarRGB(NiPixelData& source, std::uint8_t factor)
{
    ClearError();
    const NiPixelData* rgb = &source;
    NiPixelDataPtr converted;
    if (source.GetPixelFormat() != PixelFormat::STD_RGB24)
    {
        converted = ConvertPixelData(source, PixelFormat::STD_RGB24, nullptr, false);
        if (!converted)
        {
            return nullptr;
        }
        // converted keeps its reference until the method returns, which keeps the image behind
        // this raw pointer alive through the loops below.
        rgb = converted;
    }
    const std::uint32_t levels = rgb->GetNumMipmapLevels();
    if (levels == 0)
    {
        Fail("the pixel data holds no levels");
        return nullptr;
    }
    PixelFormat planar;
    planar.SetStandard(PixelFormat::PF_RGB24_PLANAR, 24);
    planar.m_uiLayoutFlag = 0;
    NiPixelDataPtr result = new NiPixelData(rgb->GetWidth(0), rgb->GetHeight(0), planar, levels);
    for (std::uint32_t level = 0; level < levels; ++level)
    {
        const std::size_t count = static_cast<std::size_t>(rgb->GetWidth(level)) * rgb->GetHeight(level);
        if (result->GetWidth(level) != rgb->GetWidth(level) || result->GetHeight(level) != rgb->GetHeight(level) ||
            rgb->GetSizeInBytes(level) < count * 3)
        {
            Fail("mipmap level " + std::to_string(level) + " is not the size its mipmap chain gives it");
            return nullptr;
        }
        const std::uint8_t* in = rgb->GetPixels(level);
        std::uint8_t* out = result->GetPixels(level);
        for (std::size_t i = 0; i < count; ++i)
        {
            for (std::size_t c = 0; c < 3; ++c)
            {
                // Each plane holds count bytes, and the planes follow one another. In a 4 by 4
                // level count is 16, so the second channel of pixel 5 moves from in[16] to
                // out[21].
                out[c * count + i] = static_cast<std::uint8_t>(in[3 * i + c] * factor / 255);
            }
        }
    }
    return result;
}

// Builds one mipmap chain from separate files, taking level 0 of each file as one level of the
// chain. The header of the first file fixes the size and format that the others must fit. It is
// read even when levelZero supplies the pixels, so the first name is always required.
NiPixelDataPtr NiDevImageConverter::LoadMipmapFiles(const char* const* fileNames, std::uint32_t levelCount,
                                                    NiPixelData* levelZero)
{
    ClearError();
    if (!fileNames || !fileNames[0])
    {
        Fail("no file named for mipmap level 0");
        return nullptr;
    }
    if (levelCount == 0 || levelCount > NiPixelData::MaxLevels)
    {
        Fail("a mipmap chain of " + std::to_string(levelCount) + " levels");
        return nullptr;
    }
    PixelFormat format;
    bool mipmapped = false;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    if (!ReadImageFileInfo(fileNames[0], format, mipmapped, width, height))
    {
        return nullptr;
    }
    NiPixelDataPtr chain = new NiPixelData(width, height, format, levelCount);
    for (std::uint32_t i = 0; i < levelCount; ++i)
    {
        if (!fileNames[i])
        {
            Fail("no file named for mipmap level " + std::to_string(i));
            return nullptr;
        }
        // levelZero replaces loading for level 0 only. If a load fails, image stays null and the
        // error set by LoadImageFile is left for the caller.
        NiPixelDataPtr loaded = i == 0 && levelZero ? nullptr : LoadImageFile(fileNames[i], nullptr);
        const NiPixelData* image = loaded ? loaded.Get() : (i == 0 ? levelZero : nullptr);
        if (!image)
        {
            return nullptr;
        }
        // Bytes of another format would be taken for pixels they are not.
        if (image->GetPixelFormat() != format || image->GetSizeInBytes(0) != chain->GetSizeInBytes(i))
        {
            Fail(Quoted(fileNames[i]) + " does not fit mipmap level " + std::to_string(i));
            return nullptr;
        }
        std::memcpy(chain->GetPixels(i), image->GetPixels(0), chain->GetSizeInBytes(i));
        // The chain has a single palette, cloned from level 0. Indices of the lower levels are
        // copied unchanged and are read through it, so palettised files must share the same
        // palette.
        if (i == 0 && image->GetPalette())
        {
            chain->SetPalette(new NiPalette(*image->GetPalette()));
        }
    }
    return chain;
}
