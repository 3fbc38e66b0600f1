// scenerender <scene.nif> <picture.png> [--size W H] [--eye X Y Z] [--target X Y Z] [--up X Y Z]
//             [--fov DEGREES] [--background RRGGBB]
// Draws every object of a scene file from the given camera (by default one standing back from
// the scene's bound, z up) and writes the picture as a PNG.
#include "tools/scenerender/SceneRender.h"
#include "engine/libraries/EngineLibraries.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace
{
// Reads `count` numbers from the arguments after index i and leaves i on the last one used, so the
// caller's loop goes on to the next option. With argc 6 and "--size" at 3, two values fit, as 3 +
// 2 < 6; with argc 5 it fails before reading either. Text left over after a number, as in "12px",
// is also a failure.
bool ReadFloats(int& i, int argc, char** argv, float* out, int count)
{
    if (i + count >= argc)
    {
        return false;
    }
    for (int k = 0; k < count; ++k)
    {
        char* end = nullptr;
        out[k] = std::strtof(argv[++i], &end);
        if (!end || *end != '\0')
        {
            return false;
        }
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::cerr << "usage: scenerender <scene.nif> <picture.png> [--size W H] [--eye X Y Z] [--target X Y Z] "
                     "[--up X Y Z] [--fov DEGREES] [--background RRGGBB]\n";
        return 2;
    }
    SceneRenderOptions options;
    for (int i = 3; i < argc; ++i)
    {
        float values[3] = {};
        // Copied before the index moves on, so the message below names the option rather than its
        // last value.
        const std::string option = argv[i];
        bool good = true;
        // Each branch matches the name, then reads the values, then checks their range. If any
        // step fails, the remaining names do not match either and the last branch rejects the
        // option, so "--size 0 480" ends there. Fractions are cut off: 640.9 becomes 640.
        if (option == "--size" && (good = ReadFloats(i, argc, argv, values, 2)) && values[0] >= 1 && values[1] >= 1)
        {
            options.m_uiWidth = static_cast<std::uint32_t>(values[0]);
            options.m_uiHeight = static_cast<std::uint32_t>(values[1]);
        }
        else if (option == "--eye" && (good = ReadFloats(i, argc, argv, values, 3)))
        {
            options.m_bHasEye = true;
            options.m_kEye = NiPoint3(values[0], values[1], values[2]);
        }
        else if (option == "--target" && (good = ReadFloats(i, argc, argv, values, 3)))
        {
            options.m_bHasTarget = true;
            options.m_kTarget = NiPoint3(values[0], values[1], values[2]);
        }
        else if (option == "--up" && (good = ReadFloats(i, argc, argv, values, 3)))
        {
            options.m_kUp = NiPoint3(values[0], values[1], values[2]);
        }
        else if (option == "--fov" && (good = ReadFloats(i, argc, argv, values, 1)) && values[0] > 1 && values[0] < 179)
        {
            options.m_fFieldOfView = values[0];
        }
        else if (option == "--background" && i + 1 < argc)
        {
            char* end = nullptr;
            // Read as hexadecimal and cut to the low 24 bits: "1FF8000" becomes 0xFF8000.
            options.m_uiBackground = static_cast<std::uint32_t>(std::strtoul(argv[++i], &end, 16)) & 0xFFFFFF;
            good = end && *end == '\0';
        }
        else
        {
            good = false;
        }
        if (!good)
        {
            std::cerr << "scenerender: bad option or value near '" << option << "'\n";
            return 2;
        }
    }
    // Started only after all options have been accepted, so the usage errors above need no
    // shutdown. From here both outcomes pass through the shutdown below.
    RegisterEngineLibraries();
    LibraryLifecycleRegistry::RunInits();
    std::string error;
    const bool drawn = RenderSceneFile(argv[1], argv[2], options, error);
    if (!drawn)
    {
        std::cerr << "scenerender: " << error << std::endl;
    }
    LibraryLifecycleRegistry::RunShutdowns();
    return drawn ? 0 : 1;
}
