#pragma once
// Prepares the engine's shader factory before any shader is asked for: the shader folders become
// program directories, the text shader compiler turns every text shader of them into a binary
// shader file, and the binary shader library, then the effect-file library, are created over the
// folders and registered with the factory. Library and parser names are matched by what they
// contain; they only select the in-process creators, nothing is loaded by name.
#include <cstdint>
#include <string>
#include <vector>

class NiRenderer;
class NiShaderLibrary;

class ShaderHelper
{
public:
    // The full set-up; true (a parser or library that fails leaves its shaders missing).
    static bool SetupShaderSystem(const std::vector<std::string>& folders);
    // Drops the program directories, the factory's cached shaders and its libraries, then sets
    // up again; false, nothing changed, without a program factory.
    static bool ResetShaderSystem(const std::vector<std::string>& folders);
    // The two steps of the set-up; both true in every case.
    static bool RunShaderParsers(const std::vector<std::string>& folders);
    static bool RegisterShaderLibraries(const std::vector<std::string>& folders);

    // The factory's callbacks. The parser compiles the text shaders of the folder for a name
    // holding "NSFParserLib" and answers how many it wrote; other names parse nothing.
    static std::uint32_t RunParser(const char* libraryName, NiRenderer* renderer, const char* folder, bool recurse);
    // "NSBShaderLib" makes the binary library, "NiD3DXEffectShaderLib" the effect library (the
    // binary one is tested first); false with no library for any other name.
    static bool CreateShaderLibrary(const char* libraryName, NiRenderer* renderer, std::int32_t folderCount,
                                    const char* folders[], bool recurse, NiShaderLibrary*& library);

    // What the set-up runs, in order; the lists end at their first empty name.
    static constexpr const char* kParsers[] = {"NSFParserLib.np9", ""};
    static constexpr const char* kLibraries[] = {"NSBShaderLib.nl9", "NiD3DXEffectShaderLib.nl9", ""};
};
