#pragma once
// Names and defaults the framework's systems share from before the program entry on. They are
// compile-time constants, so no start-up order can leave one unset.
#include <array>

namespace framework
{
// The data store's DataTypesName and IniExtension are its own (base/data/DataImpl.h), as is the
// game objects' MultiSelectionValue (base/GameObject/LinkedObjects.h).
// The object folder key of the audio system's environment sounds.
inline constexpr const char* AudioEnvironmentFolderKey = "environment";
// Prefix of the post-process system's output files.
inline constexpr const wchar_t* PostProcessOutputPrefix = L"postprocess_output\\";
// Folder and name of the wireframe cursor's graphic entry.
inline constexpr const wchar_t* CursorFolderKey = L"cursor";
inline constexpr const wchar_t* WireframeCursorName = L"wireframe";
// The water colour before any environment settings: restored when the setting is missing.
inline constexpr std::array<float, 4> DefaultWaterColour = {60.0f / 255.0f, 160.0f / 255.0f, 200.0f / 255.0f, 1.0f};

// Single-precision angle constants: pi is 4 atan(1) in double precision rounded once, and the
// others are computed in single precision from that rounded value.
float Pi();
float TwoPi();
float HalfPi();
float DegreesToRadians();
float RadiansToDegrees();
} // namespace framework
