// Binary portable pixmaps (P6), for quick looks at saved surfaces.
#include "platform/d3dx9/ImageCodecs.h"

#include <cstdio>

namespace d3dx9
{
bool WritePpm(const ImageLevel& level, Bytes& out, std::string& error)
{
    if (level.width == 0 || level.height == 0)
    {
        error = "empty image";
        return false;
    }
    char header[64];
    // Two 10-digit sizes give at most 29 characters, so the buffer is large enough and length is
    // the full header.
    const int length = std::snprintf(header, sizeof header, "P6\n%u %u\n255\n", level.width, level.height);
    out.assign(header, header + length);
    for (std::size_t i = 0; i < static_cast<std::size_t>(level.width) * level.height; ++i)
    {
        // Reorders B, G, R, A to the R, G, B that P6 stores; alpha is dropped.
        out.push_back(level.bgra[i * 4 + 2]);
        out.push_back(level.bgra[i * 4 + 1]);
        out.push_back(level.bgra[i * 4]);
    }
    return true;
}
} // namespace d3dx9
