/*
 * Turns the requested anisotropy and filter into values fitted to the device's capabilities, when
 * those are valid, and hands them to the shaders as four global constants.
 */
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/graphic/utilities/DeviceCapabilities.h"
#include "base/graphic/utilities/TextureFilterChoice.h"
#include "engine/renderer/shaders/NiD3DShaderFactory.h"

#include <cstdint>

void GraphicSystemImpl::SetTextureFilter(std::uint32_t anisotropy, std::uint32_t filter)
{
    const DeviceCapabilities* capabilities = DEVICECAPABILITIES();
    const TextureFilterChoice choice =
        ChooseTextureFilter(anisotropy, filter, capabilities->IsValid() ? &capabilities->Get() : nullptr);
    const std::int32_t values[4] = {
        static_cast<std::int32_t>(choice.minFilter),
        static_cast<std::int32_t>(choice.magFilter),
        static_cast<std::int32_t>(choice.mipFilter),
        static_cast<std::int32_t>(choice.anisotropy),
    };
    // Paired with values by position, so both arrays must keep the same order; each constant is
    // written as one 32-bit integer.
    const char* names[4] = {"MIN_FILTERTYPE", "MAG_FILTERTYPE", "MIP_FILTERTYPE", "MAX_ANISOTROPY"};
    for (int i = 0; i < 4; ++i)
    {
        // False only without a shader factory or without the constant: nothing reads it then.
        WriteGlobalShaderConstant(names[i], sizeof(values[i]), &values[i]);
    }
}
