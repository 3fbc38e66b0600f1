#pragma once
// The settings of the location a client is to build (id 10): terrain size, date and AI time,
// weather ranges, exterior textures and the water look. The location name is narrow, which
// packed streams do not carry: the message works over plain streams only.
#include "base/Network/NetMessage.h"
#include "engine/main/math/NiColor.h"

#include <cstdint>
#include <string>
#include <vector>

// A water movement vector; on the wire one 64-bit value, x in the low four bytes.
struct WaterMove
{
    float x = 0.0f;
    float y = 0.0f;
};

class ClientCreateLocation : public ClientNetMessage
{
public:
    // The water shading values a location has ("wateralpha" ... "underwateralpha"). A peer may
    // send another number; receivers use at most this many and keep their own for the rest.
    static constexpr std::size_t kWaterParameterCount = 18;

    // The texture folders start as the folders registered for "ground" and "environment".
    ClientCreateLocation();

    void WriteBody(NetStream* stream) override;
    bool ReadBody(NetStream* stream) override;

    std::int32_t locationId = 0;
    std::string locationName = "notInitialized";
    std::int32_t cellsPerTileSide = 0;
    std::int32_t tileCount = 0;
    float cellSize = 0.0f;
    std::int64_t aiTime = 0;
    // Day in bits 0-7, month in bits 8-15, year in bits 16-31.
    std::int32_t startDate = 0;
    float minWeather = 0.0f;
    float maxWeather = 0.0f;
    float minTemperature = 0.0f;
    float maxTemperature = 0.0f;
    float minWind = 0.0f;
    float maxWind = 0.0f;
    float minFog = 0.0f;
    float maxFog = 0.0f;
    std::wstring groundTexture = L"gras";
    std::wstring groundTextureFolder;
    std::wstring panoramaTexture = L"panorama0";
    std::wstring panoramaFolder;
    NiColorA waterColor;
    std::vector<float> waterParameters;
    bool waterCullFlag = false;
    bool waterWireframe = false;
    WaterMove waterMove0;
    WaterMove waterMove1;
};
