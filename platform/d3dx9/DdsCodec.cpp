// DirectDraw surface files: 2D textures, cube maps and volumes with their mip chains, in the
// uncompressed formats with known masks, the float formats and DXT1 to DXT5.
#include "platform/d3dx9/ImageCodecs.h"
#include "platform/d3dx9/PixelFormats.h"
#include "platform/gpucodec/ByteReader.h"

#include <algorithm>

namespace d3dx9
{
using gpucodec::ByteReader;
using gpucodec::PutU32;

namespace
{
constexpr std::uint32_t kMagic = 0x20534444u; // "DDS "
constexpr std::uint32_t DDSD_CAPS = 0x1, DDSD_HEIGHT = 0x2, DDSD_WIDTH = 0x4, DDSD_PITCH = 0x8,
                        DDSD_PIXELFORMAT = 0x1000, DDSD_MIPMAPCOUNT = 0x20000, DDSD_LINEARSIZE = 0x80000,
                        DDSD_DEPTH = 0x800000;
constexpr std::uint32_t DDPF_ALPHAPIXELS = 0x1, DDPF_ALPHA = 0x2, DDPF_FOURCC = 0x4, DDPF_RGB = 0x40,
                        DDPF_LUMINANCE = 0x20000;
constexpr std::uint32_t DDSCAPS_COMPLEX = 0x8, DDSCAPS_TEXTURE = 0x1000, DDSCAPS_MIPMAP = 0x400000;
constexpr std::uint32_t DDSCAPS2_CUBEMAP = 0x200, DDSCAPS2_ALLFACES = 0xFC00, DDSCAPS2_VOLUME = 0x200000;

// Ties a bit count and four channel masks to a D3DFORMAT. ReadDds looks rows up by mask, WriteDds
// by format.
struct MaskFormat
{
    std::uint32_t bits, r, g, b, a;
    D3DFORMAT format;
};
// An alpha mask of 0 marks a format without alpha. No two rows share the same bits and masks, and
// no format appears twice, so both lookups have at most one answer.
constexpr MaskFormat kMaskFormats[] = {
    {32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u, D3DFMT_A8R8G8B8},
    {32, 0xFF0000, 0xFF00, 0xFF, 0, D3DFMT_X8R8G8B8},
    {32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000u, D3DFMT_A8B8G8R8},
    {32, 0xFF, 0xFF00, 0xFF0000, 0, D3DFMT_X8B8G8R8},
    {24, 0xFF0000, 0xFF00, 0xFF, 0, D3DFMT_R8G8B8},
    {16, 0xF800, 0x7E0, 0x1F, 0, D3DFMT_R5G6B5},
    {16, 0x7C00, 0x3E0, 0x1F, 0x8000, D3DFMT_A1R5G5B5},
    {16, 0x7C00, 0x3E0, 0x1F, 0, D3DFMT_X1R5G5B5},
    {16, 0xF00, 0xF0, 0xF, 0xF000, D3DFMT_A4R4G4B4},
    {16, 0xF00, 0xF0, 0xF, 0, D3DFMT_X4R4G4B4},
};

// Returns D3DFMT_UNKNOWN when nothing matches. A fourCC is passed through unchecked, because
// D3DFORMAT uses the same codes for DXT and plain small numbers for the float formats; ReadDds
// filters the result with IsConvertibleFormat.
D3DFORMAT FormatFromPixelFormat(std::uint32_t flags, std::uint32_t fourCC, std::uint32_t bits, std::uint32_t r,
                                std::uint32_t g, std::uint32_t b, std::uint32_t a)
{
    if (flags & DDPF_FOURCC)
    {
        return fourCC;
    }
    if (flags & DDPF_LUMINANCE)
    {
        if (bits == 8)
        {
            return D3DFMT_L8;
        }
        if (bits == 16)
        {
            // Both layouts have 16 bits, so only the alpha flag separates 8-bit luminance plus
            // alpha from 16-bit luminance.
            return (flags & DDPF_ALPHAPIXELS) ? D3DFMT_A8L8 : D3DFMT_L16;
        }
        return D3DFMT_UNKNOWN;
    }
    if ((flags & DDPF_ALPHA) && bits == 8)
    {
        return D3DFMT_A8;
    }
    // Without the alpha flag the mask field carries no meaning, so it is cleared to let the rows
    // without alpha match. A 32-bit file with mask 0xFF000000 but no flag thus loads as
    // D3DFMT_X8R8G8B8.
    if (!(flags & DDPF_ALPHAPIXELS))
    {
        a = 0;
    }
    for (const MaskFormat& m : kMaskFormats)
    {
        if (m.bits == bits && m.r == r && m.g == g && m.b == b && m.a == a)
        {
            return m.format;
        }
    }
    return D3DFMT_UNKNOWN;
}

// Bytes of one slice of one level. The product is widened to size_t before multiplying. A 4x2
// image in D3DFMT_A8R8G8B8 takes 16 bytes a row and 32 in all.
std::size_t LevelBytes(D3DFORMAT format, UINT width, UINT height)
{
    return static_cast<std::size_t>(FormatPitch(format, width)) * FormatRows(format, height);
}
} // namespace

// Decodes every face, level and slice to 4-byte BGRA and records the file's own format in
// `image.info`. Header errors leave `image` untouched, but truncated pixel data leaves it partly
// filled, so it is only usable when this returns true.
bool ReadDds(const std::uint8_t* data, std::size_t size, ImageData& image, std::string& error)
{
    ByteReader in(data, size);
    // 124 is the header size without the 4-byte magic; together they give the 128 at which the
    // pixel data starts.
    if (in.U32() != kMagic || in.U32() != 124)
    {
        error = "not a DDS file";
        return false;
    }
    const std::uint32_t flags = in.U32();
    const std::uint32_t height = in.U32();
    const std::uint32_t width = in.U32();
    // The stored pitch or linear size is skipped; sizes are computed from the format instead.
    in.U32();
    const std::uint32_t depthField = in.U32();
    const std::uint32_t mipField = in.U32();
    // Eleven reserved DWORDs, followed by the size field of the pixel format.
    in.Skip(44);
    in.U32();
    const std::uint32_t pfFlags = in.U32();
    const std::uint32_t fourCC = in.U32();
    const std::uint32_t bits = in.U32();
    const std::uint32_t rMask = in.U32();
    const std::uint32_t gMask = in.U32();
    const std::uint32_t bMask = in.U32();
    const std::uint32_t aMask = in.U32();
    in.U32();
    const std::uint32_t caps2 = in.U32();
    in.Seek(128);
    // One check covers all the header reads above, before any field is used.
    if (!in.Ok())
    {
        error = "truncated DDS header";
        return false;
    }
    const D3DFORMAT format = FormatFromPixelFormat(pfFlags, fourCC, bits, rMask, gMask, bMask, aMask);
    if (!IsConvertibleFormat(format))
    {
        error = "unsupported DDS pixel format";
        return false;
    }
    // All three conditions must hold, so a volume file of depth 1 loads as a plain 2D texture.
    const bool volume = (caps2 & DDSCAPS2_VOLUME) && (flags & DDSD_DEPTH) && depthField > 1;
    const bool cube = (caps2 & DDSCAPS2_CUBEMAP) != 0;
    // The loop below reads six chains in a row, so each of the six face bits in 0xFC00 must be
    // set.
    if (cube && (caps2 & DDSCAPS2_ALLFACES) != DDSCAPS2_ALLFACES)
    {
        error = "cube maps without all six faces are not supported";
        return false;
    }
    const std::uint32_t depth = volume ? depthField : 1;
    if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide || depth > 2048)
    {
        error = "bad DDS dimensions";
        return false;
    }
    // Counts the halvings of the largest side down to 1: 256x64 gives 9 levels.
    UINT maxLevels = 1;
    for (UINT s = std::max({width, height, depth}); s > 1; s /= 2)
    {
        ++maxLevels;
    }
    // A stored count of 0 becomes 1, and a count of 20 for a 256x64 image becomes 9.
    const UINT mipCount = std::clamp<UINT>((flags & DDSD_MIPMAPCOUNT) ? mipField : 1, 1, maxLevels);
    const UINT faces = cube ? 6 : 1;
    image = ImageData{};
    image.faces = faces;
    image.info = {width,      height,
                  depth,      mipCount,
                  format,     cube ? D3DRTYPE_CUBETEXTURE : (volume ? D3DRTYPE_VOLUMETEXTURE : D3DRTYPE_TEXTURE),
                  D3DXIFF_DDS};
    // The file stores a face's whole mip chain before the next face, so a level's index in
    // `levels` is face * mipCount + level.
    for (UINT face = 0; face < faces; ++face)
    {
        for (UINT level = 0; level < mipCount; ++level)
        {
            // Sides stop at 1 while the larger one keeps halving: level 7 of 256x64 is 2x1, not
            // 2x0.
            const UINT w = std::max(1u, width >> level);
            const UINT h = std::max(1u, height >> level);
            const UINT d = std::max(1u, depth >> level);
            const std::size_t sliceBytes = LevelBytes(format, w, h);
            ImageLevel out = MakeLevel(w, h, d);
            for (UINT slice = 0; slice < d; ++slice)
            {
                const std::uint8_t* bytes = in.Take(sliceBytes);
                if (!bytes)
                {
                    error = "truncated DDS surface data";
                    return false;
                }
                // Slices lie one after another in the output at 4 bytes a pixel, so slice 2 of a
                // 16x16 level starts at byte 2048.
                ConvertToBgra(format, bytes, FormatPitch(format, w), w, h,
                              out.bgra.data() + static_cast<std::size_t>(slice) * w * h * 4);
            }
            image.levels.push_back(std::move(out));
        }
    }
    return true;
}

// The inverse of ReadDds: builds a 128-byte header, then converts each level from BGRA to
// `format`. The pixel format is settled before `out` is cleared, so a refused call leaves `out` as
// it was.
bool WriteDds(const ImageData& image, D3DFORMAT format, Bytes& out, std::string& error)
{
    if (image.levels.empty() || image.faces == 0)
    {
        error = "empty image";
        return false;
    }
    std::uint32_t pfFlags = 0, fourCC = 0, bits = 0, r = 0, g = 0, b = 0, a = 0;
    if (IsDxtFormat(format) || format == D3DFMT_R16F || format == D3DFMT_G16R16F || format == D3DFMT_A16B16G16R16F ||
        format == D3DFMT_R32F || format == D3DFMT_G32R32F || format == D3DFMT_A32B32G32R32F)
    {
        pfFlags = DDPF_FOURCC;
        // Mirrors the reader: the D3DFORMAT value itself goes into the fourCC field.
        fourCC = format;
    }
    else if (format == D3DFMT_L8)
    {
        pfFlags = DDPF_LUMINANCE;
        bits = 8;
        r = 0xFF;
    }
    else if (format == D3DFMT_A8)
    {
        pfFlags = DDPF_ALPHA;
        bits = 8;
        a = 0xFF;
    }
    else
    {
        const MaskFormat* found = nullptr;
        for (const MaskFormat& m : kMaskFormats)
        {
            if (m.format == format)
            {
                found = &m;
            }
        }
        // Formats outside the table end here, including A8L8 and L16, which ReadDds can load.
        if (!found)
        {
            error = "format cannot be written to a DDS file";
            return false;
        }
        pfFlags = DDPF_RGB | (found->a ? DDPF_ALPHAPIXELS : 0);
        bits = found->bits;
        r = found->r;
        g = found->g;
        b = found->b;
        a = found->a;
    }
    const ImageLevel& top = image.levels[0];
    const UINT levels = image.LevelCount();
    const bool cube = image.faces == 6;
    const bool volume = top.depth > 1;
    // DXT data is described by the byte size of the whole top level, other formats by the bytes in
    // a row; the flag has to agree with the value written below.
    std::uint32_t flags =
        DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT | (IsDxtFormat(format) ? DDSD_LINEARSIZE : DDSD_PITCH);
    if (levels > 1)
    {
        flags |= DDSD_MIPMAPCOUNT;
    }
    if (volume)
    {
        flags |= DDSD_DEPTH;
    }
    out.clear();
    PutU32(out, kMagic);
    PutU32(out, 124);
    PutU32(out, flags);
    PutU32(out, top.height);
    PutU32(out, top.width);
    PutU32(out, IsDxtFormat(format) ? static_cast<std::uint32_t>(LevelBytes(format, top.width, top.height))
                                    : FormatPitch(format, top.width));
    PutU32(out, volume ? top.depth : 0);
    PutU32(out, levels);
    for (int i = 0; i < 11; ++i)
    {
        PutU32(out, 0);
    }
    // Size of the pixel-format block: eight DWORDs including this one.
    PutU32(out, 32);
    PutU32(out, pfFlags);
    PutU32(out, fourCC);
    PutU32(out, bits);
    PutU32(out, r);
    PutU32(out, g);
    PutU32(out, b);
    PutU32(out, a);
    // The complex flag marks files with more than one surface, here a mip chain or a cube map.
    PutU32(out, DDSCAPS_TEXTURE | (levels > 1 ? DDSCAPS_MIPMAP | DDSCAPS_COMPLEX : 0) | (cube ? DDSCAPS_COMPLEX : 0));
    PutU32(out, (cube ? DDSCAPS2_CUBEMAP | DDSCAPS2_ALLFACES : 0) | (volume ? DDSCAPS2_VOLUME : 0));
    // The last three unused fields bring the header to 32 DWORDs, the 128 bytes that ReadDds seeks
    // to.
    PutU32(out, 0);
    PutU32(out, 0);
    PutU32(out, 0);
    // Levels are written in list order, so `image.levels` must hold each face's full chain in
    // turn, as ReadDds leaves it.
    for (const ImageLevel& level : image.levels)
    {
        const std::size_t sliceBytes = LevelBytes(format, level.width, level.height);
        for (UINT slice = 0; slice < level.depth; ++slice)
        {
            const std::size_t at = out.size();
            // Resizing may move the storage, so the write pointer is taken from `out.data()`
            // afterwards for each slice.
            out.resize(at + sliceBytes);
            ConvertFromBgra(format,
                            level.bgra.data() + static_cast<std::size_t>(slice) * level.width * level.height * 4,
                            level.width, level.height, out.data() + at, FormatPitch(format, level.width));
        }
    }
    return true;
}
} // namespace d3dx9
