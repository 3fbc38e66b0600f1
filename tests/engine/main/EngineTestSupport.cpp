/*
 * Starts the engine libraries before the first test and shuts them down after the last, and
 * supplies helpers that save objects to memory and install an image converter.
 */
#include "EngineTestSupport.h"

#include "engine/libraries/EngineLibraries.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "engine/main/images/NiPNGReader.h"
#include "engine/main/textures/NiDevImageConverter.h"

#include <gtest/gtest.h>

namespace
{
// The engine libraries start once for the whole test program, as the application does.
class EngineEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        RegisterEngineLibraries();
        LibraryLifecycleRegistry::RunInits();
    }
    void TearDown() override { LibraryLifecycleRegistry::RunShutdowns(); }
};

// Initialised before main, so the environment is registered before the tests run. GoogleTest owns
// and deletes it.
const auto* const s_pkEnvironment = ::testing::AddGlobalTestEnvironment(new EngineEnvironment);
} // namespace

std::vector<std::uint8_t> SaveToBytes(const std::vector<NiObject*>& tops)
{
    NiStream stream;
    for (NiObject* top : tops)
    {
        stream.InsertTopObject(top);
    }
    char* buffer = nullptr;
    std::uint32_t size = 0;
    stream.SaveToBuffer(buffer, size);
    // The caller owns the saved buffer, so it is copied before being freed.
    std::vector<std::uint8_t> bytes(buffer, buffer + size);
    delete[] buffer;
    return bytes;
}

void InstallFullImageConverter()
{
    NiDevImageConverter* converter = new NiDevImageConverter;
    converter->AddReader(new NiPNGReader);
    NiImageConverter::SetImageConverter(converter);
}
