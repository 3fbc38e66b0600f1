/*
 * Computes the ground's pictures from noise and returns them TGA-encoded, each with its folder and
 * file name. BuildGroundPictures walks the table from GroundSurfaceLooks and makes a colour
 * texture and a normal map for each entry from one shared seed, then adds the skirt and the
 * caustics frames. The skirt and caustics use fixed seeds of their own, so the table does not
 * affect them. The table's order does matter, because the surface seeds are counted up along it.
 */
#include "tools/scenegen/GroundPictures.h"

#include "tools/scenegen/TextureNoise.h"
#include "tools/scenegen/TgaFile.h"

#include <cmath>
#include <cstdio>

namespace
{
constexpr std::uint32_t kSurfaceSize = 64;
constexpr std::uint32_t kCausticsSize = 64;
constexpr int kCausticsFrames = 16;

// The cap matters for bright surfaces: snow's blue of 242 at factor 1.2 would be 290.4 and is held
// at 255.
std::uint8_t Shade(std::uint8_t base, float factor)
{
    return ToByte(std::fmin(255.0f, static_cast<float>(base) * factor));
}

// A flat normal map with a little relief from the same noise as the colour.
RgbaImage MakeNormalPicture(std::uint32_t seed)
{
    RgbaImage image(kSurfaceSize, kSurfaceSize, false);
    // Seed, scale and the last two arguments match the coarse noise in MakeGroundSurfacePicture,
    // so the relief follows its light and dark patches; change both together.
    const auto height = [seed](std::uint32_t x, std::uint32_t y)
    { return TileableFractalNoise(seed, static_cast<float>(x) / 16.0f, static_cast<float>(y) / 16.0f, 4, 3); };
    for (std::uint32_t y = 0; y < kSurfaceSize; ++y)
    {
        for (std::uint32_t x = 0; x < kSurfaceSize; ++x)
        {
            // Neighbours wrap round the edge, so x = 0 is compared with 1 and 63 and the slopes
            // carry on across adjoining tiles. Adding the size before taking 1 off keeps the
            // unsigned index from passing below zero.
            const float dx = height((x + 1) % kSurfaceSize, y) - height((x + kSurfaceSize - 1) % kSurfaceSize, y);
            const float dy = height(x, (y + 1) % kSurfaceSize) - height(x, (y + kSurfaceSize - 1) % kSurfaceSize);
            const float nx = -dx * 2.0f;
            const float ny = -dy * 2.0f;
            const float length = std::sqrt(nx * nx + ny * ny + 1.0f);
            // Each component is moved from the range -1 to 1 into 0 to 255; level ground gives
            // 127.5, 127.5 and 255 before ToByte.
            image.Set(x, y,
                      {ToByte(255.0f * (nx / length * 0.5f + 0.5f)), ToByte(255.0f * (ny / length * 0.5f + 0.5f)),
                       ToByte(255.0f * (1.0f / length * 0.5f + 0.5f)), 255});
        }
    }
    return image;
}

// Layers of earth and stone.
RgbaImage MakeSkirtPicture()
{
    RgbaImage image(kSurfaceSize, kSurfaceSize, false);
    for (std::uint32_t y = 0; y < kSurfaceSize; ++y)
    {
        for (std::uint32_t x = 0; x < kSurfaceSize; ++x)
        {
            // One noise unit spans 32 texels across but only 6 down, which stretches the noise
            // into flat bands.
            const float layer =
                TileableFractalNoise(71, static_cast<float>(x) / 32.0f, static_cast<float>(y) / 6.0f, 2, 2);
            const float grain = LatticeValue(72, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
            const float shade = 0.6f + 0.3f * layer + 0.1f * grain;
            image.Set(
                x, y,
                {ToByte(255.0f * 0.45f * shade), ToByte(255.0f * 0.33f * shade), ToByte(255.0f * 0.22f * shade), 255});
        }
    }
    return image;
}

// Bright lines where two wave fields meet, moving with the frame.
RgbaImage MakeCausticsPicture(int frame)
{
    RgbaImage image(kCausticsSize, kCausticsSize, false);
    // Over 16 frames the shift adds up to 4 noise units, which is the picture's full 64 texels and
    // the period given to TileableNoise, so the last frame leads back into the first. Each frame
    // moves one field along x and the other along y by 4 texels.
    const float phase = static_cast<float>(frame) / kCausticsFrames;
    for (std::uint32_t y = 0; y < kCausticsSize; ++y)
    {
        for (std::uint32_t x = 0; x < kCausticsSize; ++x)
        {
            const float u = static_cast<float>(x) / 16.0f + phase * 4.0f;
            const float v = static_cast<float>(y) / 16.0f + phase * 4.0f;
            const float a = TileableNoise(81, u, static_cast<float>(y) / 16.0f, 4);
            const float b = TileableNoise(82, static_cast<float>(x) / 16.0f, v, 4);
            // Brightest where the fields are equal, and black once they differ by 0.25 or more.
            // Squaring thins the line: a difference of 0.125 gives 0.5, then 0.25.
            const float line = 1.0f - std::fabs(a - b) * 4.0f;
            const float value = line > 0.0f ? line * line : 0.0f;
            image.Set(x, y, {ToByte(255.0f * value), ToByte(255.0f * value), ToByte(255.0f * value), 255});
        }
    }
    return image;
}
} // namespace

const std::vector<GroundSurfaceLook>& GroundSurfaceLooks()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The names become file names.
    static const std::vector<GroundSurfaceLook> looks = {
        {"rocksoutheast", {120, 112, 104, 255}}, {"rockeast", {116, 110, 102, 255}},
        {"rocknortheast", {112, 106, 100, 255}}, {"rocknorth", {108, 102, 98, 255}},
        {"snow", {232, 236, 242, 255}},          {"earth", {122, 92, 62, 255}},
        {"grass", {78, 128, 48, 255}},           {"lawn", {70, 140, 52, 255}},
        {"pathgravel", {150, 142, 128, 255}},    {"pathsand", {196, 174, 128, 255}},
        {"pathstone", {136, 132, 128, 255}},     {"mud", {86, 66, 46, 255}},
        {"rock", {118, 114, 108, 255}},          {"sand", {212, 190, 140, 255}},
        {"forestfloor", {84, 74, 44, 255}},      {"wetearth", {90, 70, 50, 255}},
        {"steppe", {160, 150, 90, 255}},         {"pebbles", {146, 140, 132, 255}},
        {"lawnshort", {84, 150, 60, 255}},       {"desert", {220, 180, 120, 255}},
        {"lawnflowers", {92, 146, 70, 255}},     {"lawndry", {140, 146, 76, 255}},
        {"lawnclover", {66, 136, 56, 255}},      {"lawnmoss", {72, 118, 60, 255}},
        {"pathcobble", {128, 120, 112, 255}},    {"grass01", {104, 124, 56, 255}},
        {"grass02", {126, 118, 66, 255}},
    };
    return looks;
}

RgbaImage MakeGroundSurfacePicture(const GroundSurfaceLook& look, std::uint32_t seed)
{
    RgbaImage image(kSurfaceSize, kSurfaceSize, false);
    for (std::uint32_t y = 0; y < kSurfaceSize; ++y)
    {
        for (std::uint32_t x = 0; x < kSurfaceSize; ++x)
        {
            const float coarse =
                TileableFractalNoise(seed, static_cast<float>(x) / 16.0f, static_cast<float>(y) / 16.0f, 4, 3);
            const float fine = LatticeValue(seed + 1, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
            // 0.8 to 1.2 around the surface's colour, mean about 1.
            const float factor = 0.8f + 0.3f * coarse + 0.1f * fine;
            image.Set(x, y,
                      {Shade(look.m_kColour.r, factor), Shade(look.m_kColour.g, factor),
                       Shade(look.m_kColour.b, factor), 255});
        }
    }
    return image;
}

std::vector<GeneratedPicture> BuildGroundPictures()
{
    std::vector<GeneratedPicture> pictures;
    std::uint32_t seed = 100;
    for (const GroundSurfaceLook& look : GroundSurfaceLooks())
    {
        pictures.push_back({"ground", look.m_kName + ".tga", EncodeTga(MakeGroundSurfacePicture(look, seed))});
        pictures.push_back({"ground", look.m_kName + "_n.tga", EncodeTga(MakeNormalPicture(seed))});
        // The colour texture uses both seed and seed + 1, so a step of 2 starts the next surface
        // past them. Inserting a table entry shifts the seeds of all later surfaces and so changes
        // their pictures.
        seed += 2;
    }
    pictures.push_back({"ground", "skirt.tga", EncodeTga(MakeSkirtPicture())});
    for (int frame = 0; frame < kCausticsFrames; ++frame)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "caust%02d.tga", frame);
        pictures.push_back({"environment", name, EncodeTga(MakeCausticsPicture(frame))});
    }
    return pictures;
}
