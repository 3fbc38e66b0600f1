#include "tools/menupicgen/IndicationIcons.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
struct SignColour
{
    float r;
    float g;
    float b;
};

constexpr SignColour kSignPaper{246.0f, 239.0f, 222.0f};
constexpr SignColour kSignRim{64.0f, 46.0f, 28.0f};
constexpr SignColour kSignWater{60.0f, 120.0f, 196.0f};
constexpr SignColour kSignFood{176.0f, 84.0f, 48.0f};
constexpr SignColour kSignPlant{62.0f, 124.0f, 56.0f};
constexpr SignColour kSignHeart{186.0f, 52.0f, 78.0f};
constexpr SignColour kSignFun{204.0f, 146.0f, 30.0f};
constexpr SignColour kSignCold{80.0f, 150.0f, 190.0f};
constexpr SignColour kSignHeat{210.0f, 88.0f, 40.0f};
constexpr SignColour kSignCare{110.0f, 96.0f, 150.0f};
constexpr SignColour kSignClean{96.0f, 120.0f, 128.0f};

constexpr std::uint32_t kSide = 32;
constexpr float kCentre = 16.0f;
constexpr float kPi = 3.14159265f;

std::uint8_t SignByte(float value)
{
    return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

// What a sign covers at a point of the 32 x 32 picture.
using Sign = bool (*)(float x, float y);

bool InCircle(float x, float y, float cx, float cy, float radius)
{
    return std::hypot(x - cx, y - cy) < radius;
}

bool InBox(float x, float y, float left, float top, float right, float bottom)
{
    return x >= left && x <= right && y >= top && y <= bottom;
}

// A drop: a round bottom narrowing to a point at the top.
bool DropSign(float x, float y)
{
    const bool bottom = InCircle(x, y, kCentre, 19.0f, 6.5f);
    const bool point = y > 6.0f && y < 19.0f && std::fabs(x - kCentre) < (y - 6.0f) * 0.5f;
    return bottom || point;
}

// A bottle with its neck.
bool BottleSign(float x, float y)
{
    return InBox(x, y, 11.0f, 13.0f, 21.0f, 25.0f) || InBox(x, y, 14.0f, 7.0f, 18.0f, 13.0f);
}

// A bone: a bar with two knobs at each end.
bool BoneSign(float x, float y)
{
    const bool bar = InBox(x, y, 10.0f, 14.0f, 22.0f, 18.0f);
    const bool knobs = InCircle(x, y, 9.0f, 13.0f, 3.0f) || InCircle(x, y, 9.0f, 19.0f, 3.0f) ||
                       InCircle(x, y, 23.0f, 13.0f, 3.0f) || InCircle(x, y, 23.0f, 19.0f, 3.0f);
    return bar || knobs;
}

// A fish: an oval body and a tail to the right.
bool FishSign(float x, float y)
{
    const float dx = (x - 13.0f) / 7.0f;
    const float dy = (y - kCentre) / 4.5f;
    const bool body = dx * dx + dy * dy < 1.0f;
    const bool tail = x > 19.0f && x < 25.0f && std::fabs(y - kCentre) < (x - 19.0f) * 0.8f;
    return body || tail;
}

// A leaf tilted up to the right, with its stalk.
bool LeafSign(float x, float y)
{
    const float along = ((x - kCentre) + (kCentre - y)) * 0.7071f;
    const float across = ((x - kCentre) - (kCentre - y)) * 0.7071f;
    const float half = 8.0f;
    const bool blade = std::fabs(along) < half && std::fabs(across) < 4.5f * (1.0f - (along / half) * (along / half));
    const bool stalk = along < -half + 1.0f && along > -half - 3.0f && std::fabs(across) < 1.0f;
    return blade || stalk;
}

bool HeartSign(float x, float y)
{
    const bool lobes = InCircle(x, y, 12.5f, 13.0f, 4.5f) || InCircle(x, y, 19.5f, 13.0f, 4.5f);
    const bool point = y >= 13.0f && y < 25.0f && std::fabs(x - kCentre) < (25.0f - y) * 0.72f;
    return lobes || point;
}

// A ball with a band round it.
bool BallSign(float x, float y)
{
    return InCircle(x, y, kCentre, kCentre, 8.0f) && std::fabs(y - kCentre + (x - kCentre) * 0.3f) > 1.2f;
}

// A crescent moon.
bool MoonSign(float x, float y)
{
    return InCircle(x, y, kCentre, kCentre, 8.0f) && !InCircle(x, y, 20.0f, 13.0f, 7.0f);
}

bool WavesSign(float x, float y)
{
    const float wave = 2.0f * std::sin((x - 8.0f) * 0.6f);
    return x > 7.0f && x < 25.0f && (std::fabs(y - 12.5f - wave) < 1.6f || std::fabs(y - 19.5f - wave) < 1.6f);
}

// A thermometer: a stem on a bulb.
bool ThermometerSign(float x, float y)
{
    return InCircle(x, y, kCentre, 21.0f, 4.5f) || InBox(x, y, 14.0f, 7.0f, 18.0f, 20.0f);
}

// Three heads side by side.
bool HerdSign(float x, float y)
{
    return InCircle(x, y, 9.5f, 18.0f, 3.5f) || InCircle(x, y, kCentre, 13.0f, 3.5f) ||
           InCircle(x, y, 22.5f, 18.0f, 3.5f);
}

// A four-pointed sparkle.
bool SparkleSign(float x, float y)
{
    const float dx = std::fabs(x - kCentre);
    const float dy = std::fabs(y - kCentre);
    return std::sqrt(dx) + std::sqrt(dy) < 3.2f;
}

// A bin: a lid over a body narrowing downwards.
bool BinSign(float x, float y)
{
    const bool lid = InBox(x, y, 9.0f, 8.0f, 23.0f, 10.5f);
    const bool body = y > 12.0f && y < 25.0f && std::fabs(x - kCentre) < 6.5f - (y - 12.0f) * 0.12f;
    return lid || body;
}

// A wrench: a slanted handle with an open ring at its upper end.
bool WrenchSign(float x, float y)
{
    const float along = ((x - kCentre) - (y - kCentre)) * 0.7071f;
    const float across = ((x - kCentre) + (y - kCentre)) * 0.7071f;
    const bool handle = along > -9.0f && along < 4.0f && std::fabs(across) < 2.0f;
    const float rx = x - 21.0f;
    const float ry = y - 11.0f;
    const bool ring = std::hypot(rx, ry) < 5.0f && std::hypot(rx, ry) > 2.2f && !(rx > 0.0f && ry < 0.0f);
    return handle || ring;
}

bool CrossSign(float x, float y)
{
    return InBox(x, y, 13.5f, 8.0f, 18.5f, 24.0f) || InBox(x, y, 8.0f, 13.5f, 24.0f, 18.5f);
}

// A bag with its handle.
bool BagSign(float x, float y)
{
    const float handle = std::hypot(x - kCentre, y - 12.0f);
    return InBox(x, y, 9.0f, 12.0f, 23.0f, 25.0f) || (handle < 5.0f && handle > 3.0f && y < 12.0f);
}

// A wrapped sweet: a round middle with a twist at each side.
bool SweetSign(float x, float y)
{
    const bool middle = InCircle(x, y, kCentre, kCentre, 5.0f);
    const bool twists =
        std::fabs(y - kCentre) < (std::fabs(x - kCentre) - 4.0f) * 0.8f && std::fabs(x - kCentre) < 12.0f;
    return middle || twists;
}

// A seat: a bowl on a tank.
bool SeatSign(float x, float y)
{
    const bool tank = InBox(x, y, 9.0f, 8.0f, 14.0f, 20.0f);
    const bool bowl = y > 16.0f && y < 24.0f && std::hypot((x - 16.0f) / 8.0f, (y - 16.0f) / 8.0f) < 1.0f;
    return tank || bowl;
}

// A wheel with four spokes.
bool WheelSign(float x, float y)
{
    const float radius = std::hypot(x - kCentre, y - kCentre);
    const bool rim = radius < 9.0f && radius > 6.5f;
    const float angle = std::atan2(y - kCentre, x - kCentre);
    const float spoke = std::fabs(std::sin(2.0f * angle)) * radius;
    return rim || (radius < 7.0f && spoke < 1.2f);
}

// A bowl filled to the brim.
bool BowlSign(float x, float y)
{
    return (y > kCentre && y < 24.0f && std::hypot((x - kCentre) / 9.0f, (y - kCentre) / 8.0f) < 1.0f) ||
           InBox(x, y, 8.0f, 14.0f, 24.0f, 16.0f);
}

// An eye: an almond with its pupil free.
bool EyeSign(float x, float y)
{
    const float dx = (x - kCentre) / 10.0f;
    const float dy = (y - kCentre) / 5.5f;
    const bool almond = std::fabs(dy) < 1.0f - dx * dx;
    const bool pupil = InCircle(x, y, kCentre, kCentre, 2.5f);
    return almond && !(InCircle(x, y, kCentre, kCentre, 4.5f) && !pupil);
}

// A bench: a seat on two legs with a back rest.
bool BenchSign(float x, float y)
{
    return InBox(x, y, 7.0f, 16.0f, 25.0f, 18.5f) || InBox(x, y, 7.0f, 10.0f, 25.0f, 12.0f) ||
           InBox(x, y, 9.0f, 18.0f, 11.0f, 24.0f) || InBox(x, y, 21.0f, 18.0f, 23.0f, 24.0f);
}

struct IndicationSign
{
    const char* name;
    Sign sign;
    SignColour colour;
};

// The indications the detail panel asks for with the bundled catalogue (needs, offers, the
// environment rows and the staff's jobs), and the status messages of the object information.
const IndicationSign kSigns[] = {
    {"water", &DropSign, kSignWater},
    {"drink", &DropSign, kSignFun},
    {"milk", &BottleSign, kSignWater},
    {"flesh", &BoneSign, kSignFood},
    {"fish", &FishSign, kSignWater},
    {"eat", &LeafSign, kSignFood},
    {"sweetie", &SweetSign, kSignFun},
    {"satplants", &LeafSign, kSignPlant},
    {"waterplant", &DropSign, kSignPlant},
    {"sympathy", &HeartSign, kSignHeart},
    {"copulate", &HeartSign, kSignCare},
    {"herdsize", &HerdSign, kSignHeart},
    {"play", &BallSign, kSignFun},
    {"rest", &MoonSign, kSignCare},
    {"relax", &BenchSign, kSignCare},
    {"swim", &WavesSign, kSignWater},
    {"watch", &EyeSign, kSignFun},
    {"ride", &WheelSign, kSignFun},
    {"shopping", &BagSign, kSignFun},
    {"toilet", &SeatSign, kSignClean},
    {"temperature", &ThermometerSign, kSignHeat},
    {"lowtemperature", &ThermometerSign, kSignCold},
    {"hightemperature", &ThermometerSign, kSignHeat},
    {"satdecoration", &SparkleSign, kSignFun},
    {"cleanness", &SparkleSign, kSignClean},
    {"garbage", &BinSign, kSignClean},
    {"cleanshit", &BinSign, kSignPlant},
    {"fillfeeder", &BowlSign, kSignFood},
    {"repair", &WrenchSign, kSignClean},
    {"disease", &CrossSign, kSignHeart},
};

// The sign on a disc: the disc in `disc`, the sign in `mark`, a dark rim round both. Four samples
// a pixel soften the edges.
RgbaImage SignPicture(Sign sign, const SignColour& disc, const SignColour& mark)
{
    RgbaImage image(kSide, kSide, true);
    for (std::uint32_t py = 0; py < kSide; ++py)
    {
        for (std::uint32_t px = 0; px < kSide; ++px)
        {
            float r = 0.0f;
            float g = 0.0f;
            float b = 0.0f;
            float cover = 0.0f;
            for (int sample = 0; sample < 4; ++sample)
            {
                const float x = static_cast<float>(px) + 0.25f + 0.5f * static_cast<float>(sample % 2);
                const float y = static_cast<float>(py) + 0.25f + 0.5f * static_cast<float>(sample / 2);
                const float radius = std::hypot(x - kCentre, y - kCentre);
                if (radius >= 15.0f)
                {
                    continue;
                }
                const SignColour& c = radius > 13.5f ? kSignRim : (sign(x, y) ? mark : disc);
                r += c.r;
                g += c.g;
                b += c.b;
                cover += 1.0f;
            }
            const float scale = cover > 0.0f ? 1.0f / cover : 0.0f;
            image.Set(px, py,
                      {SignByte(r * scale), SignByte(g * scale), SignByte(b * scale), SignByte(cover * 63.75f)});
        }
    }
    return image;
}
} // namespace

std::vector<std::pair<std::string, RgbaImage>> BuildIndicationIcons()
{
    std::vector<std::pair<std::string, RgbaImage>> icons;
    for (const IndicationSign& entry : kSigns)
    {
        icons.emplace_back(entry.name, SignPicture(entry.sign, entry.colour, kSignPaper));
        icons.emplace_back(std::string(entry.name) + "_alt", SignPicture(entry.sign, kSignPaper, entry.colour));
    }
    return icons;
}

std::vector<std::string> IndicationIconNames()
{
    std::vector<std::string> names;
    for (const IndicationSign& entry : kSigns)
    {
        names.emplace_back(entry.name);
    }
    return names;
}
