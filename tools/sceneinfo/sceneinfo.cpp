// Prints scene files as indented trees (class, name, local transform, properties, extra data,
// children), then the collision data in them with their oriented-box trees, so generated assets
// can be checked by eye or by tests.
#include "engine/collision/CollisionSummaryText.h"
#include "engine/libraries/EngineLibraries.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/debug/SceneTreeText.h"
#include "engine/main/scene/NiAVObject.h"

#include <iostream>
#include <sstream>

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: sceneinfo <scene file>...\n";
        return 2;
    }
    // Argument errors return above this, so the libraries are started only when there is a file to
    // load, and the single exit below pairs with this start.
    RegisterEngineLibraries();
    LibraryLifecycleRegistry::RunInits();
    int failures = 0;
    for (int i = 1; i < argc; ++i)
    {
        // One stream per file, declared inside the loop body, so its hold on the loaded objects
        // ends before the next file and before the libraries shut down.
        NiStream stream;
        if (!stream.LoadFile(argv[i]))
        {
            // Pushes out the trees already printed, so the message follows them when both outputs
            // go to one terminal. A file that fails is counted and the rest are still printed.
            std::cout.flush();
            std::cerr << argv[i] << ": " << stream.GetLastErrorMessage() << std::endl;
            ++failures;
            continue;
        }
        // The version packs four numbers, one per byte, highest first: 0x14000005 prints as
        // 20.0.0.5.
        const std::uint32_t version = stream.GetFileVersion();
        std::cout << argv[i] << ": version " << (version >> 24) << '.' << ((version >> 16) & 0xFF) << '.'
                  << ((version >> 8) & 0xFF) << '.' << (version & 0xFF) << ", " << stream.GetObjectCount()
                  << " top object(s)\n";
        for (std::uint32_t top = 0; top < stream.GetObjectCount(); ++top)
        {
            WriteSceneTree(stream.GetObjectAt(top), std::cout, 1);
        }
        for (std::uint32_t top = 0; top < stream.GetObjectCount(); ++top)
        {
            // Collected in a buffer first, so the heading appears only for top objects that have
            // collision data.
            std::ostringstream collision;
            if (WriteCollisionSummary(NiDynamicCast<NiAVObject>(stream.GetObjectAt(top)), collision) > 0)
            {
                std::cout << "  collision data of top object " << top << ":\n" << collision.str();
            }
        }
    }
    LibraryLifecycleRegistry::RunShutdowns();
    return failures == 0 ? 0 : 1;
}
