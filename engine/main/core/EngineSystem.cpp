#include "engine/main/core/EngineSystem.h"

#include "platform/win32/MessageBox.h"
#include "platform/win32/Timing.h"

namespace
{
bool s_bTimerFirstCall = true;
LONGLONG s_llFrequency = 1;
LONGLONG s_llStart = 0;
EngineMessageBoxFunction s_pfnMessageBox = &ShowEngineMessage;
constexpr UINT MessageBoxTopmost = 0x00040000;
} // namespace

float ReadPerformanceTimer()
{
    LARGE_INTEGER count;
    if (s_bTimerFirstCall)
    {
        s_bTimerFirstCall = false;
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        s_llFrequency = frequency.QuadPart > 0 ? frequency.QuadPart : 1;
        QueryPerformanceCounter(&count);
        s_llStart = count.QuadPart;
    }
    QueryPerformanceCounter(&count);
    return static_cast<float>(static_cast<double>(count.QuadPart - s_llStart) / static_cast<double>(s_llFrequency));
}

std::int32_t ShowEngineMessage(const char* text, const char* caption)
{
    MessageBoxA(nullptr, text, caption, MB_OK | MessageBoxTopmost);
    return 0;
}

EngineMessageBoxFunction GetEngineMessageBox()
{
    return s_pfnMessageBox;
}

void SetEngineMessageBox(EngineMessageBoxFunction function)
{
    s_pfnMessageBox = function ? function : &ShowEngineMessage;
}

void ExpandScaledShorts(const std::int16_t* values, float offset, float scale, float* output, std::uint32_t count)
{
    // The quotient in double precision, so the one rounding that matters is the last, to float
    // (a quotient rounded to float first can put the result a unit off). Multiplying by the
    // reciprocal stays within a unit of the double quotient, far below float precision (every
    // 16-bit value gives the same floats as the division), at a fraction of a division's cost.
    constexpr double Reciprocal = 1.0 / 32767.0;
    const double base = offset;
    const double range = scale;
    std::uint32_t i = 0;
    for (; i + 4 <= count; i += 4)
    {
        output[i] = static_cast<float>(base + range * (values[i] * Reciprocal));
        output[i + 1] = static_cast<float>(base + range * (values[i + 1] * Reciprocal));
        output[i + 2] = static_cast<float>(base + range * (values[i + 2] * Reciprocal));
        output[i + 3] = static_cast<float>(base + range * (values[i + 3] * Reciprocal));
    }
    for (; i < count; ++i)
    {
        output[i] = static_cast<float>(base + range * (values[i] * Reciprocal));
    }
}
