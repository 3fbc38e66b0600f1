// Feeds arbitrary bytes to the scene-file reader: every input must load or be refused, without
// reading past the buffer and without leaking a partly built graph.
#include "engine/libraries/EngineLibraries.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/scene/NiNode.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool s_bStarted = []
    {
        RegisterEngineLibraries();
        LibraryLifecycleRegistry::RunInits();
        return true;
    }();
    (void)s_bStarted;
    if (size > 0xFFFFFFFFu)
    {
        return 0;
    }
    const std::uint32_t liveBefore = NiRefObject::GetTotalObjectCount();
    {
        NiStream stream;
        if (stream.LoadFromBuffer(reinterpret_cast<const char*>(data), static_cast<std::uint32_t>(size)))
        {
            // Exercise what a loaded scene is used for.
            for (std::uint32_t i = 0; i < stream.GetObjectCount(); ++i)
            {
                if (auto* object = NiDynamicCast<NiAVObject>(stream.GetObjectAt(i)))
                {
                    object->UpdateTree(0.0f);
                    object->RefreshPropertyStates();
                    object->RefreshEffectStates();
                }
            }
        }
    }
    // Anything still alive after the stream is gone was leaked by the load.
    if (NiRefObject::GetTotalObjectCount() != liveBefore)
    {
        std::abort();
    }
    return 0;
}
