#pragma once
// Writes generated scenes and their pictures below a cast folder. A file that already holds the
// same bytes is left alone, so repeated builds keep its time and the game's caches stay valid.
#include "tools/scenegen/GeneratedScene.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct SceneWriteReport
{
    std::vector<std::filesystem::path> m_kWritten;
    std::vector<std::filesystem::path> m_kUnchanged;
};

// The scene file's bytes as the engine's writer makes them; empty when the writer fails.
std::vector<std::uint8_t> EncodeScene(const GeneratedScene& scene);

// False with a reason in `error` on the first file that cannot be written.
bool WriteScene(const GeneratedScene& scene, const std::filesystem::path& castFolder, SceneWriteReport& report,
                std::string& error);

// Replaces the file only when its bytes differ; the new bytes go to a temporary file first so a
// failed write never leaves a cut-off file under the real name.
bool WriteFileIfChanged(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes, bool& changed,
                        std::string& error);
