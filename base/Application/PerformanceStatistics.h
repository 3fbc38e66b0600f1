#pragma once
// The program's performance and memory statistics. The memory report lists the memory
// estimates of the large systems; systems outside the framework hand over their figures as
// sources once they exist (a system without a source counts 0).
#include <cstdint>
#include <functional>
#include <string>

struct MemoryReportSources
{
    std::function<std::uint32_t()> graphicObjectCount;
    std::function<std::uint32_t()> graphicSystemMemory;
    std::function<std::uint32_t()> loadedCastCount;
    // Casts of a graphic-data kind (4 textures, 5 scene files, 6 actor files).
    std::function<std::uint32_t(std::uint32_t)> castCountOfKind;
    std::function<std::uint32_t()> graphicDataTextureBytes;
    std::function<std::uint32_t()> collisionSystemMemory;
};

class CPerformanceStatistics
{
public:
    CPerformanceStatistics() = default;
    ~CPerformanceStatistics();
    CPerformanceStatistics(const CPerformanceStatistics&) = delete;
    CPerformanceStatistics& operator=(const CPerformanceStatistics&) = delete;

    // Writes "memory.log"-style text to the path; nothing when the file cannot be opened.
    void WriteMemoryLog(const std::wstring& path);
    // The report's text.
    std::string BuildMemoryReport();

    void SetMemorySources(MemoryReportSources sources) { m_sources = std::move(sources); }

private:
    MemoryReportSources m_sources;
};

CPerformanceStatistics* PERFORMANCESTATISTICS();
