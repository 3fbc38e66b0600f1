#include "base/graphic/environment/CausticsFlipBook.h"

#include "base/graphic/data/GraphicData.h"
#include "base/graphic/data/GraphicDataEntry.h"
#include "base/time/AITime.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"

#include <cmath>
#include <cwchar>

CausticsFlipBook* CAUSTICSFLIPBOOK()
{
    return AccessSingleton<CausticsFlipBook>();
}

CausticsFlipBook::CausticsFlipBook() = default;

CausticsFlipBook::~CausticsFlipBook()
{
    Release();
    ReleaseSingleton(this);
}

std::wstring CausticsFlipBook::FrameName(std::int32_t frame)
{
    wchar_t name[32];
    std::swprintf(name, 32, L"caust%02d", static_cast<int>(frame));
    return name;
}

bool CausticsFlipBook::Load(std::int32_t count, float loopsPerSecond)
{
    Release();
    m_currentFrame = 0;
    m_loopsPerSecond = loopsPerSecond;
    GraphicData* data = GRAPHICDATA();
    for (std::int32_t i = 0; i < count; ++i)
    {
        const std::wstring name = FrameName(i);
        if (!data->LoadResource(name, L"environment"))
        {
            LogErrorFormat(LOGSOURCE(), false, L"Failed to load texture #.", name);
            return false;
        }
        GraphicDataEntry* entry = data->FindEntry(name, L"environment");
        m_frames.emplace_back(entry ? entry->texture : nullptr);
    }
    return true;
}

bool CausticsFlipBook::Advance()
{
    const auto frames = static_cast<double>(m_frames.size());
    if (m_frames.empty())
    {
        return false;
    }
    // In single precision, as the tick length itself is: 25 ticks of 0.02f make exactly half a
    // second there, and a frame boundary is not missed by the tick length's rounding.
    const float seconds = static_cast<float>(AITIME()->GameSeconds());
    const double steps = std::trunc(static_cast<double>(m_loopsPerSecond * seconds * static_cast<float>(frames)));
    // The game clock never runs backwards, but a negative rate would make the step negative.
    const double wrapped = std::fmod(steps, frames);
    auto frame = static_cast<std::int32_t>(wrapped < 0.0 ? wrapped + frames : wrapped);
    if (frame == m_currentFrame)
    {
        return false;
    }
    m_currentFrame = frame;
    return true;
}

NiSourceTexture* CausticsFlipBook::GetCurrentTexture() const
{
    if (m_currentFrame < 0 || static_cast<std::size_t>(m_currentFrame) >= m_frames.size())
    {
        return nullptr;
    }
    return m_frames[static_cast<std::size_t>(m_currentFrame)];
}

void CausticsFlipBook::Release()
{
    m_frames.clear();
}
