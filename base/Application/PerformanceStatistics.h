#pragma once
// The program's performance and memory statistics. The memory report lists the memory
// estimates of the large systems; systems outside the framework hand over their figures as
// sources (ApplicationHooks::memoryReport; a system without a source counts 0).
#include "base/Application/Profiler.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

class IDirect3DQuery9;

struct VideoMemoryStats
{
    std::uint32_t textureCount = 0;
    std::uint32_t textureBytes = 0;
    std::uint32_t vertexBufferCount = 0;
    std::uint32_t vertexBufferBytes = 0;
    std::uint32_t indexBufferCount = 0;
    std::uint32_t indexBufferBytes = 0;
    std::uint32_t totalBytes = 0;
};

struct TextureStat
{
    std::uint32_t maxRefCount = 0;
    std::uint32_t useCount = 0;
    std::uint32_t loadCount = 0;
    std::uint32_t bytes = 0;
};

// Filled by the graphic system on each peak refresh.
struct GraphicStatistics
{
    std::uint32_t graphicObjects = 0;
    std::uint32_t graphicObjectsWithScene = 0;
    std::uint32_t meshes = 0;
    std::uint32_t triangles = 0;
    std::uint32_t vertices = 0;
    std::uint32_t frameCount = 0;
    float minFps = 0.0f;
    float averageFps = 0.0f;
    float maxFps = 0.0f;
    std::uint32_t textureBytesGraphic = 0;
    std::uint32_t textureBytesGui = 0;
    std::uint32_t textureBytesRenderTarget = 0;
    std::uint32_t batchGeometryBytes = 0;
    std::map<std::wstring, TextureStat> textures;
};

class CPerformanceStatistics
{
public:
    CPerformanceStatistics() { Clear(); }
    ~CPerformanceStatistics();
    CPerformanceStatistics(const CPerformanceStatistics&) = delete;
    CPerformanceStatistics& operator=(const CPerformanceStatistics&) = delete;

    // Needs the renderer's device; false, with nothing changed, without it.
    bool Initialize();
    void UpdatePeaks();
    void Reset();
    void WriteStatisticsLog(const std::wstring& path);
    std::string BuildStatisticsReport();
    void ReleaseQuery();
    bool RecreateQuery();
    void ReleaseResources();

    // Zeroes the frame maxima and the video-memory sample and peaks.
    void Clear();
    // Makes the graphic statistics block, replacing one that exists.
    void CreateBlock();
    // The average time of a section: its sum over its count, 0 without samples.
    static float AverageTime(std::size_t index, const ProfileSectionTable& records);
    // Each figure of the peaks becomes the larger of itself and the sample's.
    static void MergePeaks(VideoMemoryStats& peak, const VideoMemoryStats& sample);

    bool IsEnabled() const { return m_enabled; }
    const VideoMemoryStats& GetPeakVideoMemory() const { return m_peakVideoMemory; }
    const VideoMemoryStats& GetCurrentVideoMemory() const { return m_currentVideoMemory; }

    std::uint32_t maxNumGameObjs = 0;
    std::uint32_t maxNumGraphObjs = 0;
    std::uint32_t maxNumGraphic = 0;
    std::uint32_t maxNumMeshes = 0;
    std::uint32_t maxNumTris = 0;
    std::uint32_t maxNumVerts = 0;
    std::uint32_t maxBytesTextureGraphic = 0;
    std::uint32_t maxBytesTextureGUI = 0;
    std::uint32_t maxBytesTextureRT = 0;
    std::uint32_t maxBytesBatchGeometries = 0;
    std::uint32_t maxNumLoadedCasts = 0;
    std::uint32_t trackApplicationTimeFailedCount = 0;

    // Writes "memory.log"-style text to the path; nothing when the file cannot be opened.
    void WriteMemoryLog(const std::wstring& path);
    // The report's text.
    std::string BuildMemoryReport();

private:
    IDirect3DQuery9* m_resourceQuery = nullptr;
    VideoMemoryStats m_currentVideoMemory;
    VideoMemoryStats m_peakVideoMemory;
    GraphicStatistics* m_graphicStatistics = nullptr;
    ProfileSectionTable* m_sections = nullptr;
    bool m_enabled = false;
};

CPerformanceStatistics* PERFORMANCESTATISTICS();
