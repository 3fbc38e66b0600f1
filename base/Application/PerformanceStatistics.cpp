#include "base/Application/PerformanceStatistics.h"

#include "base/Application/AudioSystem.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/utils/File.h"
#include "base/utils/Singleton.h"

#include <map>
#include <sstream>

namespace
{
std::uint32_t Ask(const std::function<std::uint32_t()>& source)
{
    return source ? source() : 0;
}

const char* const kRule = "----------------------------------------------------------------------";
} // namespace

CPerformanceStatistics* PERFORMANCESTATISTICS()
{
    return AccessSingleton<CPerformanceStatistics>();
}

CPerformanceStatistics::~CPerformanceStatistics()
{
    ReleaseSingleton(this);
}

std::string CPerformanceStatistics::BuildMemoryReport()
{
    GameObjectManager* objects = GAMEOBJECTMANAGER();
    // The audio system's share is a fixed figure; asking makes sure it exists.
    AUDIOSYSTEM();
    const auto ofKind = [this](std::uint32_t kind)
    { return m_sources.castCountOfKind ? m_sources.castCountOfKind(kind) : 0u; };

    // Ordered by name, so the report lists the systems alphabetically.
    const std::map<std::string, std::uint64_t> memory = {
        {"CollisionSystem", Ask(m_sources.collisionSystemMemory)},
        {"CellPartitionSystem", 0},
        {"GraphicSystem", Ask(m_sources.graphicSystemMemory)},
        {"GameObjectManager", objects->EstimateMemory()},
        {"AudioSystem", 432},
        {"GraphicData", Ask(m_sources.graphicDataTextureBytes)},
    };

    std::ostringstream text;
    text << "\nCurrent memory usage:";
    text << "\n" << kRule << "\nNum GameObjects   : " << objects->GetObjectCount();
    text << "\nNum GraphicObjects: " << Ask(m_sources.graphicObjectCount);
    text << "\nNum Casts         : " << Ask(m_sources.loadedCastCount);
    text << "\n-> Num NIF        : " << ofKind(5);
    text << "\n-> Num KFM        : " << ofKind(6);
    text << "\n-> Num Tex (dds)  : " << ofKind(4);
    text << "\n" << kRule << "\n\n";
    std::uint64_t total = 0;
    for (const auto& [name, bytes] : memory)
    {
        text << name << ":\n\t\t\t" << (bytes >> 10) << " kB\n";
        total += bytes;
    }
    text << "\n" << kRule << "\n";
    text << "\nComplete:\t\t" << (total >> 10) << " kB\n";
    return text.str();
}

void CPerformanceStatistics::WriteMemoryLog(const std::wstring& path)
{
    File file(path, File::kWrite, 0);
    if (!file.IsOpen())
    {
        return;
    }
    const std::string report = BuildMemoryReport();
    file.Write(report.data(), static_cast<std::uint32_t>(report.size()));
}
