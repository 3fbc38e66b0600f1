/*
 * Gathers frame peaks, video memory peaks and profiler times, and turns them into two text
 * reports, one on memory and one on statistics. Initialize makes the Direct3D query and the
 * graphic statistics block and points at the shared table of profile sections; UpdatePeaks then
 * refreshes the samples and raises the maxima. BuildStatisticsReport reads those stored figures
 * together with profiler, event and AI data, and gives empty text until Initialize has succeeded.
 * The memory report uses none of that state and asks the systems at the moment of the call. Reset
 * starts a new measuring period, while ReleaseResources ends measuring until Initialize runs
 * again.
 */
#include "base/Application/PerformanceStatistics.h"

#include "base/Application/ApplicationHooks.h"
#include "base/Application/EventSystem.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/utils/SafeSave.h"
#include "base/utils/Singleton.h"
#include "platform/d3d9/D3D9.h"

#include <algorithm>
#include <iomanip>
#include <map>
#include <sstream>

namespace
{
const char* const kRule = "----------------------------------------------------------------------";

} // namespace

CPerformanceStatistics* PERFORMANCESTATISTICS()
{
    return AccessSingleton<CPerformanceStatistics>();
}

// ReleaseResources does nothing when it has already run, so an earlier explicit call does not lead
// to a double delete here.
CPerformanceStatistics::~CPerformanceStatistics()
{
    ReleaseResources();
    ReleaseSingleton(this);
}

bool CPerformanceStatistics::Initialize()
{
    if (!IsRendererReady())
    {
        return false;
    }
    // A device without the resource-manager query leaves the slot empty and the figures zero.
    m_resourceQuery = CreateRendererResourceQuery();
    // The block must exist before m_enabled is set: UpdatePeaks checks only the flag and then
    // dereferences the block.
    CreateBlock();
    // Points at the profiler's own table and is not owned, so ReleaseResources leaves it alone.
    m_sections = &ProfileSections();
    m_enabled = true;
    return true;
}

// Raises each maximum to the newest figure if that is larger. Between calls nothing is sampled, so
// a spike that falls between two calls does not show in these maxima.
void CPerformanceStatistics::UpdatePeaks()
{
    if (!m_enabled)
    {
        return;
    }
    if (m_resourceQuery)
    {
        // Eight records of eleven values, one per resource type; 7 and 8 are the working set
        // and its bytes.
        std::uint32_t stats[8][11] = {};
        // This kind of query is only ended, never begun; the answer is then fetched with GetData.
        m_resourceQuery->Issue(D3DISSUE_END);
        HRESULT answer = S_FALSE;
        // S_FALSE means the answer is not ready yet, so the calling thread waits here. The flush
        // flag sends the pending commands to the device, without which the wait might not end. Any
        // other result, an error from a lost device included, leaves the loop.
        do
        {
            answer = m_resourceQuery->GetData(stats, sizeof(stats), D3DGETDATA_FLUSH);
        } while (answer == S_FALSE);
        // On an error the last sample and the peaks stay as they were, instead of being mixed with
        // zeroes.
        if (answer == S_OK)
        {
            VideoMemoryStats& now = m_currentVideoMemory;
            // The first index is the Direct3D resource type: 3, 4 and 5 are plain, volume and cube
            // textures, 6 is vertex buffers and 7 index buffers.
            now.textureCount = stats[3][7] + stats[4][7] + stats[5][7];
            now.textureBytes = stats[3][8] + stats[4][8] + stats[5][8];
            now.vertexBufferCount = stats[6][7];
            now.vertexBufferBytes = stats[6][8];
            now.indexBufferCount = stats[7][7];
            now.indexBufferBytes = stats[7][8];
            now.totalBytes = 0;
            // Resource types start at 1, so record 0 is left out. Types 1 and 2, surfaces and
            // volumes, have no figure of their own here, so the total can be larger than textures
            // and buffers together.
            for (int type = 1; type <= 7; ++type)
            {
                now.totalBytes += stats[type][8];
            }
            MergePeaks(m_peakVideoMemory, now);
        }
    }
    // Has to come before the maxima below, which read the block through g.
    CollectGraphicStatistics(*m_graphicStatistics);
    const GraphicStatistics& g = *m_graphicStatistics;
    maxNumGameObjs = std::max(maxNumGameObjs, static_cast<std::uint32_t>(GAMEOBJECTMANAGER()->GetObjectCount()));
    maxNumLoadedCasts = std::max(maxNumLoadedCasts, ReportLoadedCastCount());
    maxNumGraphObjs = std::max(maxNumGraphObjs, g.graphicObjects);
    maxNumGraphic = std::max(maxNumGraphic, g.graphicObjectsWithScene);
    maxNumMeshes = std::max(maxNumMeshes, g.meshes);
    maxNumTris = std::max(maxNumTris, g.triangles);
    maxNumVerts = std::max(maxNumVerts, g.vertices);
    maxBytesTextureGraphic = std::max(maxBytesTextureGraphic, g.textureBytesGraphic);
    maxBytesTextureGUI = std::max(maxBytesTextureGUI, g.textureBytesGui);
    maxBytesTextureRT = std::max(maxBytesTextureRT, g.textureBytesRenderTarget);
    maxBytesBatchGeometries = std::max(maxBytesBatchGeometries, g.batchGeometryBytes);
}

// Also run by the constructor. It leaves the query, the graphic statistics block and the profile
// sections alone; Reset deals with the last two.
void CPerformanceStatistics::Clear()
{
    maxNumGameObjs = maxNumGraphObjs = maxNumGraphic = maxNumMeshes = maxNumTris = maxNumVerts = 0;
    maxBytesTextureGraphic = maxBytesTextureGUI = maxBytesTextureRT = maxBytesBatchGeometries = 0;
    maxNumLoadedCasts = 0;
    trackApplicationTimeFailedCount = 0;
    m_currentVideoMemory = VideoMemoryStats();
    m_peakVideoMemory = VideoMemoryStats();
}

// Deleting a null pointer is harmless, so the first call needs no check. References to an earlier
// block are invalid afterwards.
void CPerformanceStatistics::CreateBlock()
{
    delete m_graphicStatistics;
    m_graphicStatistics = new GraphicStatistics();
}

// The index goes to the table as given, with no range check here.
float CPerformanceStatistics::AverageTime(std::size_t index, const ProfileSectionTable& records)
{
    return records[index].Average();
}

// The figures are merged one by one, so a peak can combine different moments: a peak of 10
// textures with 400 bytes and a sample of 12 with 300 give 12 with 400.
void CPerformanceStatistics::MergePeaks(VideoMemoryStats& peak, const VideoMemoryStats& sample)
{
    peak.textureCount = std::max(peak.textureCount, sample.textureCount);
    peak.textureBytes = std::max(peak.textureBytes, sample.textureBytes);
    peak.vertexBufferCount = std::max(peak.vertexBufferCount, sample.vertexBufferCount);
    peak.vertexBufferBytes = std::max(peak.vertexBufferBytes, sample.vertexBufferBytes);
    peak.indexBufferCount = std::max(peak.indexBufferCount, sample.indexBufferCount);
    peak.indexBufferBytes = std::max(peak.indexBufferBytes, sample.indexBufferBytes);
    peak.totalBytes = std::max(peak.totalBytes, sample.totalBytes);
}

// Unlike Clear, this needs an enabled object and also resets the profile sections, AI times,
// listener statistics and profiler. The video memory sample and peaks are kept; Clear zeroes
// those.
void CPerformanceStatistics::Reset()
{
    if (!m_enabled)
    {
        return;
    }
    maxNumGameObjs = maxNumGraphObjs = maxNumGraphic = maxNumMeshes = maxNumTris = maxNumVerts = 0;
    maxBytesTextureGraphic = maxBytesTextureGUI = maxBytesTextureRT = maxBytesBatchGeometries = 0;
    maxNumLoadedCasts = 0;
    trackApplicationTimeFailedCount = 0;
    if (m_graphicStatistics)
    {
        *m_graphicStatistics = GraphicStatistics();
    }
    if (m_sections)
    {
        // These are the profiler's own records, changed in place, so every other reader of the
        // table sees the restart too.
        for (ProfileSection& section : *m_sections)
        {
            section.max = 0.0f;
            section.sum = 0.0;
            section.count = 0;
        }
    }
    ResetAIUpdateTimes();
    if (SingletonExists<EventSystem>())
    {
        EVENTSYSTEM()->ResetListenerStatistics();
    }
    ResetProfiler();
}

// The null pointer makes a second call harmless and lets UpdatePeaks skip the video memory part
// until RecreateQuery has run. Peaks reached so far are kept.
void CPerformanceStatistics::ReleaseQuery()
{
    if (m_resourceQuery)
    {
        m_resourceQuery->Release();
        m_resourceQuery = nullptr;
    }
}

// Without a ready renderer the present query is left untouched. True means that the renderer was
// ready, not that a query was made: the slot may still be empty.
bool CPerformanceStatistics::RecreateQuery()
{
    if (!IsRendererReady())
    {
        return false;
    }
    ReleaseQuery();
    m_resourceQuery = CreateRendererResourceQuery();
    return true;
}

// Clearing m_enabled together with the block keeps the rule that an enabled object has one. The
// maxima stay readable, but the statistics report is empty from here on.
void CPerformanceStatistics::ReleaseResources()
{
    if (!m_enabled)
    {
        return;
    }
    ReleaseQuery();
    delete m_graphicStatistics;
    m_graphicStatistics = nullptr;
    m_enabled = false;
}

// Does not look at m_enabled and reads no member, so it does not depend on Initialize having
// succeeded.
std::string CPerformanceStatistics::BuildMemoryReport()
{
    GameObjectManager* objects = GAMEOBJECTMANAGER();

    // Ordered by name, so the report lists the systems alphabetically.
    const std::map<std::string, std::uint64_t> memory = {
        {"CollisionSystem", ReportCollisionSystemMemory()},
        {"CellPartitionSystem", 0},
        {"GraphicSystem", ReportGraphicSystemMemory()},
        {"GameObjectManager", objects->EstimateMemory()},
        // The audio system's share is a fixed figure.
        {"AudioSystem", 432},
        {"GraphicData", ReportGraphicDataTextureBytes()},
    };

    std::ostringstream text;
    text << "\nCurrent memory usage:";
    text << "\n" << kRule << "\nNum GameObjects   : " << objects->GetObjectCount();
    text << "\nNum GraphicObjects: " << ReportGraphicObjectCount();
    text << "\nNum Casts         : " << ReportLoadedCastCount();
    text << "\n-> Num NIF        : " << ReportCastCountOfKind(5);
    text << "\n-> Num KFM        : " << ReportCastCountOfKind(6);
    text << "\n-> Num Tex (dds)  : " << ReportCastCountOfKind(4);
    text << "\n" << kRule << "\n\n";
    std::uint64_t total = 0;
    for (const auto& [name, bytes] : memory)
    {
        // The shift divides by 1024 and drops the rest, so the audio system's 432 bytes show as 0
        // kB.
        text << name << ":\n\t\t\t" << (bytes >> 10) << " kB\n";
        total += bytes;
    }
    text << "\n" << kRule << "\n";
    // Bytes are summed before the shift, so the total can exceed the sum of the lines: two systems
    // of 1000 bytes show 0 kB each but 1 kB together.
    text << "\nComplete:\t\t" << (total >> 10) << " kB\n";
    return text.str();
}

void CPerformanceStatistics::WriteMemoryLog(const std::wstring& path)
{
    const std::string report = BuildMemoryReport();
    WriteFileSafely(path, nullptr, 0, report.data(), report.size());
}

namespace
{
// Report files are single bytes; characters beyond ASCII become '?'.
std::string Narrow(const std::wstring& text)
{
    std::string out;
    out.reserve(text.size());
    for (wchar_t ch : text)
    {
        // One byte comes out for each wchar_t, which keeps the column widths of the texture list
        // right. The test against 0 matters where wchar_t is signed.
        out.push_back(ch >= 0 && ch < 128 ? static_cast<char>(ch) : '?');
    }
    return out;
}

// One line of the timing lists: a label, the profile section it shows, and the interval its
// average is spread over.
struct TimingRow
{
    // Begins with the " ms" that ends the row before it, so a label also depends on what is
    // printed ahead of it.
    const char* label;
    int section;
    // 0 none, 1 mirror interval, 2 shadow interval.
    int divisor;
};

// Printed in this order. The first label closes the UpdateEventSys line, and the code after the
// loop writes the " ms" of the last row. Sections up to 140 are read, so the table needs at least
// 141 entries.
constexpr TimingRow kTimingRows[] = {
    {" ms\nUpdateTimer               ", 139, 0},   {" ms \n\nUpdateGraphic             ", 123, 0},
    {" ms\n  PrepareUpdate           ", 52, 0},    {" ms\n  UpdateGround            ", 53, 0},
    {" ms\n  UpdDrawMirrorTex        ", 126, 1},   {" ms\n    GSysUpdateMirror      ", 1, 1},
    {" ms\n    GSysDrawMirror        ", 2, 1},     {" ms\n  UpdateShadowMap         ", 129, 2},
    {" ms\n    UpdateLightCamera     ", 130, 2},   {" ms\n    GSysUpdateShadowMap   ", 131, 2},
    {" ms\n    GSysDrawShadowMap     ", 132, 2},   {" ms\n  GSysUpdateStd           ", 0, 0},
    {" ms\n  UpdateShadowTex         ", 20, 0},    {" ms\n    UpdateSingleShadow    ", 30, 0},
    {" ms\n\nUpdateNetwork:            ", 124, 0}, {" ms\nAppSyncTime:              ", 125, 0},
    {" ms\nAppDrawTime (Thread):     ", 121, 0},   {" ms\nUpdateAITime:             ", 109, 0},
    {" ms\n\nOnIdleTime (frame time):  ", 140, 0},
};

// The first label has no " ms" because a rule, not a time, stands before it; another row moved to
// the front would print a stray unit.
constexpr TimingRow kAiRows[] = {
    {"\nPlantSystemUpdateTime:\n\t\t\t\t", 113, 0},
    {" ms\nTerraformSysUpdateIntegrationTime:\n\t\t\t\t", 111, 0},
    {" ms\nTerrainUpdateIntegrationTime:\n\t\t\t\t", 112, 0},
    {" ms\nCollisionsystemUpdateTime:\n\t\t\t\t", 110, 0},
    {" ms\nStatisticsDayUpdate:\n\t\t\t\t", 116, 0},
    {" ms\nEcoSimUpdate:\n\t\t\t\t", 117, 0},
    {" ms\nGameObjectivesUpdate:\n\t\t\t\t", 118, 0},
    {" ms\nAIControllerBasicUpdateTime:\n\t\t\t\t", 114, 0},
};

// Pairs an event type number, as handed to the event system, with the heading of its block.
struct EventBlock
{
    int type;
    const char* label;
};

// The order is that of the report, not of the type numbers.
constexpr EventBlock kEventBlocks[] = {
    {2, "\nEventSystem CallbackTimeLog (evtTimer):       "}, {3, "\n\nEventSystem CallbackTimeLog (evtMouseMove): "},
    {5, "\nEventSystem CallbackTimeLog (evtKeyPress):    "}, {6, "\nEventSystem CallbackTimeLog (evtKeyRepeat):   "},
    {7, "\nEventSystem CallbackTimeLog (evtKeyRelease):  "}, {8, "\nEventSystem CallbackTimeLog (evtDoubleClick): "},
    {1, "\nEventSystem CallbackTimeLog (evtChar):        "}, {4, "\nEventSystem CallbackTimeLog (evtMouseWheel):  "},
};

const char* const kDoubleRule = "======================================================================";
} // namespace

// Joins the stored peaks with figures fetched during the call, such as section times and AI times.
// It changes no member, so it can be called repeatedly within a measuring period.
std::string CPerformanceStatistics::BuildStatisticsReport()
{
    if (!m_enabled || !m_graphicStatistics || !m_sections)
    {
        return std::string();
    }
    const ProfileSectionTable& s = *m_sections;
    const ProfilerFrameClock& clock = GetProfilerFrameClock();
    // No frame counted: no events per frame either.
    const float eventsPerFrame =
        clock.frameCount == 0 ? 0.0f : static_cast<float>(clock.eventCount) / static_cast<float>(clock.frameCount);
    // An interval of 0 would divide by zero; it means every frame.
    const auto interval = [](std::uint32_t value) { return value == 0 ? 1u : value; };
    const std::uint32_t mirror = interval(ReportMirrorUpdateInterval());
    const std::uint32_t shadow = interval(ReportShadowUpdateInterval());
    // Both helpers return the recorded value unscaled; the factor 1000 at the places of use turns
    // seconds into the printed milliseconds.
    const auto max = [&](int i) { return s[static_cast<std::size_t>(i)].max; };
    const auto avg = [&](int i) { return AverageTime(static_cast<std::size_t>(i), s); };
    // The single maxima may stem from different frames, so this sum is an upper bound rather than
    // the time of one real frame.
    const float sumUpdatesMax = (max(131) + max(1) + max(0)) * 1000;
    // Section 1 enters with a fixed weight of one half, as section 2 does in the draw sum; the
    // others count in full.
    const float sumUpdatesAvg = (avg(1) * 0.5f + avg(131) + avg(0)) * 1000;
    const float sumDrawsMax = (max(132) + max(2) + max(136) + max(20) + max(3)) * 1000;
    const float sumDrawsAvg = (avg(2) * 0.5f + avg(132) + avg(136) + avg(20) + avg(3)) * 1000;

    std::string sectionTimes;
    GetSectionTimes(s, sectionTimes);
    std::wstring profiling;
    GetProfilingResults(profiling);
    // Without an event system the blocks further down still print their headings, with empty text.
    EventSystem* events = SingletonExists<EventSystem>() ? EVENTSYSTEM() : nullptr;

    std::ostringstream out;
    const auto timing = [&](const TimingRow& row)
    {
        // Only the average is spread over the interval, the maximum stays that of a single run. An
        // average of 0.004 with a mirror interval of 4 prints as 1 ms.
        float average = avg(row.section) * 1000;
        if (row.divisor != 0)
        {
            average /= static_cast<float>(row.divisor == 1 ? mirror : shadow);
        }
        out << row.label << max(row.section) * 1000 << " / " << average;
    };
    out << "\n\n"
        << kDoubleRule << "\nUpdateEventSys (# " << eventsPerFrame << "/Frame)\t\t" << max(119) * 1000 << " / "
        << avg(119) * 1000;
    for (const TimingRow& row : kTimingRows)
    {
        timing(row);
    }
    out << " ms\n\nSum GSysUpdates           " << sumUpdatesMax << " / " << sumUpdatesAvg;
    out << " ms\nSum GSysDraws             " << sumDrawsMax << " / " << sumDrawsAvg;
    out << " ms\n" << kDoubleRule << "\n\nCallbackTime:             " << max(120) * 1000 << " / " << avg(120) * 1000;
    out << " ms\nMaxTerrainNotifyTime:     " << max(138) * 1000 << " / " << avg(138) * 1000;
    out << " ms\n" << kDoubleRule << "\n\nTrackApplicationTimeFailedCount:" << trackApplicationTimeFailedCount;
    out << "\n" << kDoubleRule << "\n" << kRule << "\n" << sectionTimes;

    out << "\n\nAISystem subsystems (Max/Avg): \n" << kRule << "\n";
    for (const TimingRow& row : kAiRows)
    {
        timing(row);
    }
    out << " ms\n\nAISystem AIController (OnBasicUpdate) (Max/Avg): \n"
        << kRule << "\n"
        << "\n"
        << ReportAIBasicUpdateTimes();
    out << "\n\n\nAISystem AIController (OnUpdate) (Max/Avg): \n"
        << kRule << "\n"
        << "\n"
        << ReportAIUpdateTimes();

    for (const EventBlock& block : kEventBlocks)
    {
        out << block.label << (events ? Narrow(events->GetListenerTimeSummary(block.type)) : std::string()) << "\n"
            << kRule << "\n"
            << (events ? events->GetListenerReport(block.type) : std::string());
    }

    // These are the values of the last UpdatePeaks, so the frame rates and the texture list are as
    // old as that call.
    const GraphicStatistics& g = *m_graphicStatistics;
    const VideoMemoryStats& peak = m_peakVideoMemory;
    out << "\n\nStatistics (Max/Avg):\n" << kRule << "\nMinFPS:                  " << g.minFps;
    out << "\nFPS:                     " << g.maxFps << " / " << g.averageFps;
    // MaxBytesTexture adds three peaks that may have been reached at different times, so it can be
    // more than was ever in use at once.
    out << "\nMaxNumGameObjs:          " << maxNumGameObjs << "\nMaxNumGraphObjs:         " << maxNumGraphObjs
        << "\nMaxNumGraphic:           " << maxNumGraphic << "\nMaxNumMeshes:            " << maxNumMeshes
        << "\nMaxNumTris:              " << maxNumTris << "\nMaxNumVerts:             " << maxNumVerts
        << "\nMaxBytesTextureGraphic:  " << maxBytesTextureGraphic
        << "\nMaxBytesTextureGUI:      " << maxBytesTextureGUI << "\nMaxBytesTextureRT:       " << maxBytesTextureRT
        << "\nMaxBytesTexture:         " << (maxBytesTextureGraphic + maxBytesTextureGUI + maxBytesTextureRT)
        << "\nMaxBytesBatchGeometries: " << maxBytesBatchGeometries;
    // These figures stay 0 as long as no query has answered.
    out << "\n"
        << kRule << "\n\nVIDEORAM (only in debug mode):\n"
        << kRule << "\nMaxNumTex:              " << peak.textureCount
        << "\nMaxNumTexBytes:         " << peak.textureBytes << "\nMaxNumVBuf:             " << peak.vertexBufferCount
        << "\nMaxNumVBufBytes:        " << peak.vertexBufferBytes
        << "\nMaxNumIBuf:             " << peak.indexBufferCount
        << "\nMaxNumIBufBytes:        " << peak.indexBufferBytes << "\nMaxNumLoadedCasts:      " << maxNumLoadedCasts
        << "\nMaxTotalBytes:          " << peak.totalBytes;

    out << "\n\n" << kRule << "\nlist of loaded textures (" << g.textures.size() << ")\n" << kRule;
    std::uint64_t textureSum = 0;
    for (const auto& [name, stat] : g.textures)
    {
        std::wstring shown = name;
        // Cuts the path down to its part from the first "\cast" on: "D:\game\cast\a.dds" becomes
        // "\cast\a.dds". The search respects case, and a name without a match is shown whole.
        const std::size_t cast = shown.find(L"\\cast");
        if (cast != std::wstring::npos)
        {
            shown = shown.substr(cast);
        }
        // The width of 65 is a minimum: longer names are not cut but push the columns to the
        // right. Left alignment persists in the stream, so the numbers must switch back to right.
        out << std::left << "\n.." << std::setw(65) << Narrow(shown);
        out << std::right << " (" << std::setw(3) << stat.useCount << "|" << std::setw(3) << stat.maxRefCount
            << "| loaded: " << std::setw(3) << stat.loadCount << "| size: " << std::setw(5) << (stat.bytes >> 10)
            << "kB )";
        // Adds whole bytes, so the sum does not gather the rounding of the single lines.
        textureSum += stat.bytes;
    }
    out << "\nSum of Textures:  " << std::right << std::setw(10) << (textureSum >> 10) << " kB";
    out << "\n" << Narrow(ReportGraphicStatisticsText()) << "\n";
    out << "\nother Profilers:\n" << Narrow(profiling) << "\n";
    return out.str();
}

void CPerformanceStatistics::WriteStatisticsLog(const std::wstring& path)
{
    // The same test as in BuildStatisticsReport, made first so that an empty report does not reach
    // the file.
    if (!m_enabled || !m_graphicStatistics || !m_sections)
    {
        return;
    }
    const std::string report = BuildStatisticsReport();
    WriteFileSafely(path, nullptr, 0, report.data(), report.size());
}
