#pragma once
// The message that names the shader versions the game needs and the ones the device offers.
#include <string>

// The language text "ShaderRequirements" of the selected folder with its first four
// placeholders filled, left to right, by 1.1, 1.1 (the versions needed) and the device's vertex
// and pixel shader versions; further placeholders stay. A missing text gives the language
// tables' answer for a missing label, filled the same way.
std::wstring BuildShaderRequirementsText(const std::wstring& placeholder, float vertexShaderVersion,
                                         float pixelShaderVersion);
