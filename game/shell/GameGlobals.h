#pragma once
// Names the game's states share. They are compile-time constants, so no start-up order can leave
// one unset (the framework's own are in base/Application/FrameworkGlobals.h; the angle constants
// are the framework's `framework::Pi` and its siblings).
namespace game
{
// The extension of location files, which the location states load and save.
inline constexpr const wchar_t* kLocationFileExtension = L".loc";
// Joins the parts of a published level's name.
inline constexpr const char* kPublishSeparator = "@";
} // namespace game
