#pragma once
// Linked GL programs of the fixed-function pipeline, one per distinct key, kept for the device's life.
#include "platform/d3d9/D3D9Types.h"
#include "platform/d3d9/FixedFunctionKey.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace d3d9
{
struct FixedFunctionProgram
{
    unsigned program = 0;
    int worldView = -1;
    int normalMatrix = -1;
    int projection = -1;
    int texMatrix = -1;
    int viewport = -1;
    int material = -1;
    int materialPower = -1;
    int globalAmbient = -1;
    int lightDiffuse = -1;
    int lightSpecular = -1;
    int lightAmbient = -1;
    int lightPosition = -1;
    int lightDirection = -1;
    int lightAttenuation = -1;
    int lightSpot = -1;
    int fog = -1;
    int fogColor = -1;
    int textureFactor = -1;
    int stageConstant = -1;
    int bumpMatrix = -1;
    int bumpLuminance = -1;
    int alphaRef = -1;
    int clipPlanes = -1;     // dx_ClipPlane; -1 for pre-transformed vertices, which are never clipped
    DWORD clipPlaneMask = 0; // the planes last uploaded (zero: none)
    // Serials of the device state last uploaded into this program.
    std::uint64_t transformSerial = 0;
    std::uint64_t lightingSerial = 0;
    std::uint64_t viewSerial = 0;
};

class ProgramCache
{
public:
    ProgramCache() = default;
    ~ProgramCache();
    ProgramCache(const ProgramCache&) = delete;
    ProgramCache& operator=(const ProgramCache&) = delete;

    // GL thread: the program for the key, built on first use; null when GL refused it.
    FixedFunctionProgram* Get(const FixedFunctionKey& key);
    std::size_t Size() const { return m_programs.size(); }

private:
    std::unordered_map<FixedFunctionKey, std::unique_ptr<FixedFunctionProgram>, FixedFunctionKeyHash> m_programs;
};
} // namespace d3d9
