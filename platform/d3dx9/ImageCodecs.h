#pragma once
// Readers and writers of the image files the program loads and saves. Readers refuse damaged
// input with a reason and never read past the buffer.
#include "platform/d3dx9/ImageData.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace d3dx9
{
// Files claiming larger sides are refused before anything is allocated.
constexpr std::uint32_t kMaxImageSide = 16384;

using Bytes = std::vector<std::uint8_t>;

bool ReadBmp(const std::uint8_t* data, std::size_t size, ImageData& image, std::string& error);
bool ReadTga(const std::uint8_t* data, std::size_t size, ImageData& image, std::string& error);
bool ReadPng(const std::uint8_t* data, std::size_t size, ImageData& image, std::string& error);
bool ReadDds(const std::uint8_t* data, std::size_t size, ImageData& image, std::string& error);
// Tells the format by the file's signature (DDS, PNG, BMP, JPEG) or, for TGA, by its header.
bool ReadImage(const std::uint8_t* data, std::size_t size, ImageData& image, std::string& error);

// The writers take level 0 of face 0 (DDS takes every face and level).
bool WriteBmp(const ImageLevel& level, Bytes& out, std::string& error);
bool WriteTga(const ImageLevel& level, Bytes& out, std::string& error);
bool WritePng(const ImageLevel& level, Bytes& out, std::string& error);
bool WriteJpeg(const ImageLevel& level, Bytes& out, std::string& error);
bool WritePpm(const ImageLevel& level, Bytes& out, std::string& error);
// `format` is the pixel format stored: A8R8G8B8, X8R8G8B8, R5G6B5, A4R4G4B4, A1R5G5B5, L8, A8
// or DXT1 to DXT5.
bool WriteDds(const ImageData& image, D3DFORMAT format, Bytes& out, std::string& error);
bool WriteImage(const ImageData& image, D3DXIMAGE_FILEFORMAT fileFormat, D3DFORMAT ddsFormat, Bytes& out,
                std::string& error);
} // namespace d3dx9
