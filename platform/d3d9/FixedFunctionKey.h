#pragma once
// Everything about the current state that changes the generated fixed-function shaders. Values
// that only change numbers (matrices, colours, fog distances) are uniforms instead.
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

namespace d3d9
{
struct FixedFunctionStageKey
{
    std::uint8_t colorOp;
    std::uint8_t colorArg[3]; // arg0, arg1, arg2 with their modifier bits
    std::uint8_t alphaOp;
    std::uint8_t alphaArg[3];
    std::uint8_t resultTemp;
    std::uint8_t texture;        // 0 none, 1 2D, 2 cube, 3 volume
    std::uint8_t coordSet;       // texture-coordinate set the stage reads
    std::uint8_t coordMode;      // texture-coordinate generation (D3DTSS_TCI_* >> 16)
    std::uint8_t transformCount; // D3DTTFF count, 0 without a transform
    std::uint8_t projected;
    std::uint8_t inputSize; // components of the set in the vertex
};

struct FixedFunctionKey
{
    std::uint8_t positionT;
    std::uint8_t normal;
    std::uint8_t color0;
    std::uint8_t color1;
    std::uint8_t blendMatrices; // 1 to 4
    std::uint8_t normalize;
    std::uint8_t lighting;
    std::uint8_t specular;
    std::uint8_t localViewer;
    std::uint8_t diffuseSource;
    std::uint8_t ambientSource;
    std::uint8_t specularSource;
    std::uint8_t emissiveSource;
    std::uint8_t lightCount;
    std::uint8_t lightTypes[8];
    std::uint8_t fog;       // fog enabled
    std::uint8_t fogVertex; // D3DFOG_* of vertex fog (used when table fog is off)
    std::uint8_t fogTable;  // D3DFOG_* of table fog
    std::uint8_t rangeFog;
    std::uint8_t alphaTest; // D3DCMP_* when enabled, 0 when off
    std::uint8_t flat;
    std::uint8_t stageCount; // stages before the first disabled one
    FixedFunctionStageKey stages[8];

    FixedFunctionKey() { std::memset(this, 0, sizeof(*this)); }
    bool operator==(const FixedFunctionKey& other) const { return std::memcmp(this, &other, sizeof(*this)) == 0; }
};

struct FixedFunctionKeyHash
{
    std::size_t operator()(const FixedFunctionKey& key) const
    {
        return std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(&key), sizeof(key)));
    }
};

struct FixedFunctionSource
{
    std::string vertex;
    std::string fragment;
};

// The GLSL 330 pair that draws with the state the key describes.
FixedFunctionSource GenerateFixedFunctionShaders(const FixedFunctionKey& key);
} // namespace d3d9
