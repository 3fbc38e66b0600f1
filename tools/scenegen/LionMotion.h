#pragma once
// The lion's sequence file (animal/lion_motion.kf): "idle" (top object 0) and "walk" (top
// object 1) over the bones "body" and "neck", with "start", "end" and matching "morph:" keys, and
// the walk moving the accumulation root "base" forwards.
#include "engine/animation/NiControllerSequence.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct SceneWriteReport;

struct GeneratedSequenceFile
{
    std::string m_kFolder; // below the cast folder, '/'-separated
    std::string m_kName;   // file title of the .kf
    std::vector<NiControllerSequencePtr> m_kSequences;
};

// How far one walk cycle carries the lion (world units, as the figure), and how long the cycles
// last.
constexpr float LionWalkStride = 100.0f;
constexpr float LionWalkCycle = 1.0f;
constexpr float LionIdleCycle = 2.0f;

GeneratedSequenceFile BuildLionMotion();
// The file's bytes as the engine's writer makes them; empty when the writer fails.
std::vector<std::uint8_t> EncodeSequenceFile(const GeneratedSequenceFile& file);
// False with a reason in `error` when the file cannot be written.
bool WriteSequenceFile(const GeneratedSequenceFile& file, const std::filesystem::path& castFolder,
                       SceneWriteReport& report, std::string& error);
