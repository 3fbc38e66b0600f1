// Format detection and the save dispatch by D3DX file-format number.
#include "platform/d3dx9/ImageCodecs.h"

#include <cstring>

namespace d3dx9
{
// Signatures are tried before Targa, which would otherwise be handed every file of 18 bytes or
// more. The size test in each condition comes first, so a short buffer is not read past its end.
bool ReadImage(const std::uint8_t* data, std::size_t size, ImageData& image, std::string& error)
{
    if (!data || size == 0)
    {
        error = "empty file";
        return false;
    }
    if (size >= 4 && std::memcmp(data, "DDS ", 4) == 0)
    {
        return ReadDds(data, size, image, error);
    }
    // Only the first four of the eight signature bytes are compared here.
    if (size >= 8 && std::memcmp(data, "\x89PNG", 4) == 0)
    {
        return ReadPng(data, size, image, error);
    }
    if (size >= 2 && data[0] == 'B' && data[1] == 'M')
    {
        return ReadBmp(data, size, image, error);
    }
    // JPEG is recognised just to give a precise reason instead of letting the data reach the Targa
    // reader.
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
    {
        error = "JPEG files cannot be loaded";
        return false;
    }
    // Targa has no signature: its header is checked field by field.
    if (size >= 18)
    {
        return ReadTga(data, size, image, error);
    }
    error = "unknown image file format";
    return false;
}

bool WriteImage(const ImageData& image, D3DXIMAGE_FILEFORMAT fileFormat, D3DFORMAT ddsFormat, Bytes& out,
                std::string& error)
{
    // Guards the access to `levels[0]` below.
    if (image.levels.empty())
    {
        error = "empty image";
        return false;
    }
    const ImageLevel& top = image.levels[0];
    switch (fileFormat)
    {
    case D3DXIFF_BMP:
    case D3DXIFF_DIB:
        return WriteBmp(top, out, error);
    case D3DXIFF_JPG:
        return WriteJpeg(top, out, error);
    case D3DXIFF_TGA:
        return WriteTga(top, out, error);
    case D3DXIFF_PNG:
        return WritePng(top, out, error);
    // DDS alone gets the whole image, since it stores faces and mip levels; `ddsFormat` has no
    // effect on the other formats.
    case D3DXIFF_DDS:
        return WriteDds(image, ddsFormat, out, error);
    case D3DXIFF_PPM:
        return WritePpm(top, out, error);
    case D3DXIFF_HDR:
    case D3DXIFF_PFM:
        error = "HDR and PFM files cannot be written";
        return false;
    default:
        error = "unknown image file format";
        return false;
    }
}
} // namespace d3dx9
