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
    std::uint32_t i = 0;
    for (; i + 4 <= count; i += 4)
    {
        output[i] = offset + scale * (values[i] / 32767.0f);
        output[i + 1] = offset + scale * (values[i + 1] / 32767.0f);
        output[i + 2] = offset + scale * (values[i + 2] / 32767.0f);
        output[i + 3] = offset + scale * (values[i + 3] / 32767.0f);
    }
    for (; i < count; ++i)
    {
        output[i] = offset + scale * (values[i] / 32767.0f);
    }
}
