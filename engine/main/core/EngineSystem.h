#pragma once
// System helpers of the engine: its timer, its message box and the expansion of scaled 16-bit
// values used by compressed animation data.
#include <cstdint>

// Seconds since the first call.
float ReadPerformanceTimer();

using EngineMessageBoxFunction = std::int32_t (*)(const char* text, const char* caption);
std::int32_t ShowEngineMessage(const char* text, const char* caption);
// The function engine set-up code reports fatal errors through (caption "ERROR").
EngineMessageBoxFunction GetEngineMessageBox();
void SetEngineMessageBox(EngineMessageBoxFunction function);

// output[i] = offset + scale * (values[i] / 32767), computed in double precision.
void ExpandScaledShorts(const std::int16_t* values, float offset, float scale, float* output, std::uint32_t count);
