#pragma once
// What a sound file holds, judged by its extension. An "aud" file is a scrambled archive entry
// whose stream knows the extension the file was stored under.
#include "base/audio/AudioTypes.h"

#include <cstdint>
#include <string>

// The extension after the last '.' of the path, in any case; unknown without one.
AudioFileKind GetAudioFileKind(const std::wstring& path);
// A stored extension exactly as written (case matters); "aud" is not a kind here.
AudioFileKind GetAudioFileKindNoAud(const std::wstring& extension);
// Empty for a value that is no kind.
std::wstring GetAudioFileExtension(std::int32_t kind);
