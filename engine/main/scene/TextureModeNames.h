#pragma once
// Viewer lines of the texture modes that the texturing property and the texture effect share:
// "%s = " with the field's label, then the mode's enumerator (values outside a table read
// UNKNOWN(n)).
#include <cstdint>
#include <string>

std::string MakeFilterModeViewerString(const char* label, std::uint32_t mode);
std::string MakeClampModeViewerString(const char* label, std::uint32_t mode);
std::string MakeTextureTypeViewerString(const char* label, std::uint32_t type);
std::string MakeCoordGenViewerString(const char* label, std::uint32_t mode);
