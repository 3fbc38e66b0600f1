/*
 * Collects timings from the running game and turns them into two text reports. Durations come in
 * as seconds, either into a fixed table addressed by section index or into a map keyed by sample
 * name, while a frame clock counts frames and their total time. GetSectionTimes prints the table
 * in fixed groups; GetProfilingResults prints the clock's totals and one row per named sample,
 * with per-frame figures taken from that same clock. Table, map and clock are function-local
 * statics, built on first use and shared by all callers. Seconds become milliseconds only when
 * text is written.
 */
#include "base/Application/Profiler.h"

#include "base/utils/Singleton.h"
#include "base/utils/ThreadManager.h"
#include "platform/win32/Timing.h"

#include <algorithm>
#include <iomanip>
#include <sstream>
#include <unordered_map>
#include <vector>

namespace
{
// The position in this list is the section index that RecordSectionTime takes and SectionBlocks
// refers to, so a name inserted or removed in the middle shifts every later one.
// GSys_UpdateTimeStd is 0, GSys_DrawTimeRenderTexture is 42 and Temp1 is 197. An entry missing at
// the end would be a null pointer, which must not be assigned to a std::string name.
const char* const kSectionNames[kProfileSectionCount] = {
    "GSys_UpdateTimeStd",
    "GSys_UpdateTimeMirror",
    "GSys_DrawTimeMirror",
    "GSys_Draw",
    "GSys_DrawInternal",
    "GSys_DrawHighlight",
    "GSys_PostProcessTime",
    "GSys_PostProcess_Prepare",
    "GSys_PostProcess_DepthOfField",
    "GSys_PostProcess_ScreenSpaceAmbientOcclusion",
    "GSys_PostProcess_SSAO_Main",
    "GSys_PostProcess_SSAO_Blur_X",
    "GSys_PostProcess_SSAO_Blur_Y",
    "GSys_PostProcess_SSAO_Apply",
    "GSys_PostProcess_Blooming",
    "GSys_PostProcess_VolumeLight",
    "GSys_PostProcess_FXAA",
    "GSys_AfterPostProcess",
    "GSys_SwapTime",
    "GSys_FrameRateUpdateTime",
    "GSys_ShadowTexUpdateTime",
    "GSys_ClearBufferTime",
    "GSys_BatchRenderOpaqueObjs",
    "GSys_BatchRenderAlphaObjs",
    "GSys_DrawOpaqueObjParts",
    "GSys_DrawAlphaObjParts",
    "GSys_DrawAlphaSorterObjsBelowWater",
    "GSys_DrawAlphaSorterObjsAboveWater",
    "GSys_DrawTimeObjsShadow",
    "GSys_DrawTimeSingleShadow",
    "GSys_UpdTimeSingleShadowGeom",
    "GSys_DrawTimeParticles",
    "GSys_DrawTimeLayerGeom",
    "GSys_DrawTimeIndications",
    "GSys_DrawTimeWeatherPS",
    "GSys_DrawTimeSD",
    "GSys_DrawTimeGroundViewer",
    "GSys_UpdateTimeDeepSeaBubbles",
    "GSys_DrawTimeDeepSeaBubbles",
    "GSys_UpdateTimeWaterFallParticles",
    "GSys_DrawTimeWaterFallParticles",
    "GSys_DrawTimeMirrorWater",
    "GSys_DrawTimeRenderTexture",
    "GSys_DrawTimeGUIPaint",
    "GSys_DrawTimeGUIGraphicSystem",
    "GSys_DrawTimeExtAreaSkyBox",
    "GSys_DrawTimeExtArea",
    "GSys_DrawTimeExtAreaMultiPanorama",
    "GSys_DrawTimeTerrainObject",
    "GSys_DrawTimeStartFrame",
    "GSys_DrawTimeArrow",
    "GSys_DrawDebugGraphic",
    "",
    "GSys_UpdateTimeGroundViewer",
    "GSys_UpdateTimeDeepSeaVolumes",
    "GSys_UpdateTimeBBSys",
    "GSys_UpdateTimeSingleBB",
    "GSys_UpdateTimeIndicationsIcons",
    "GSys_UpdateTimeGrass",
    "GSys_UpdateTimeGrass_GetCells",
    "GSys_UpdateTimeGrass_CreateNodes",
    "GSys_UpdateTimeGrass_Sort",
    "GSys_UpdateTimeGrass_UpdateGeomtrie",
    "GSys_UpdateTimePlantSystem",
    "GSys_DrawTimeGrass",
    "GSys_DrawTimeBBSysObjs",
    "GSys_DrawTimeBBSysTex",
    "GSys_UpdateTimeGraphicObjs",
    "GSys_UpdateTimeGetMouseGroundTranslation",
    "GSys_UpdateTimeFocus",
    "GSys_DrawTimeSingleNIF",
    "GSys_DrawTimeSingleKFM",
    "GSys_DrawTimeAllNIFs",
    "GSys_DrawTimeAllKFMs",
    "GSys_DrawTimeAlphaObjSingleNIF",
    "GSys_DrawTimeAlphaObjSingleKFM",
    "GSys_DrawTimeAlphaObjAllNIFs",
    "GSys_DrawTimeAlphaObjAllKFMs",
    "GSys_DrawTimeAllSPTs",
    "GSys_DrawTimeAllSPTBranches",
    "GSys_DrawTimeAllSPTFronds",
    "GSys_DrawTimeAllSPTLeaves",
    "GSys_UpdateTimeSingleNIF",
    "GSys_UpdateTimeSingleKFM",
    "GSys_UpdateTimeSingleSPT",
    "GSys_UpdateTimeAllNIFs",
    "GSys_UpdateTimeAllKFMs",
    "GSys_UpdateTimeAllSPTs",
    "GSys_DrawCreateDrawList",
    "GSys_Add",
    "GUI_Draw",
    "GUI_Test",
    "ColSys_SetPositionTime",
    "ColSys_IsCollidingTime",
    "ColSys_IsCollidingToTime",
    "ColSys_FindPathTime",
    "ColSys_FindPathAwayTime",
    "ColSys_FindClosestUnobstructedPointTime",
    "ColSys_SmoothPathTime",
    "ColSys_MoveTime",
    "ColSys_MoveToTime",
    "ColSys_PathNavigateTime",
    "ColSys_FirstCollisionToTime",
    "ColSys_AdvanceAlongPathWithPrecisionTime",
    "ColSys_UpdateCollisionPreprocessForTime",
    "ColSys_UpdatePathfindingPreprocessForTime",
    "ColSys_Add",
    "ColSys_Get3DPath",
    "WaterSim_IntegrationStep",
    "AISys_Update",
    "",
    "AISys_TerraformSysUpdateIntegration",
    "AISys_TerrainUpdateIntegration",
    "AISys_PlantSysUpdate",
    "",
    "AISys_CtrlUpdate",
    "AISys_StatisticDayUpdate",
    "AISys_EcoSimUpdate",
    "AISys_GameObjectivesUpdate",
    "EventSys_Update",
    "EventSys_Callback",
    "App_Draw",
    "App_Update",
    "",
    "",
    "",
    "UpdateMirrorTex1",
    "UpdateMirrorTex2",
    "UpdateMirrorTex3",
    "",
    "",
    "",
    "",
    "UpdateDepthMap",
    "PrepareDepthRT",
    "ClearDepthMap",
    "GSysDrawDepthMap",
    "SwapDepthMap",
    "Terrain_Notify",
    "Timer_Update",
    "OnIdle",
    "MouseLPress_MarkGroundCell",
    "MouseLPress_UnMarkGroundCell",
    "MouseLPress_GetFrontObject",
    "MouseLPress_ObjectInfoSetGround",
    "MouseLPress_PlaceBuildObject",
    "MouseLPress_Deselect",
    "MouseLPress_SelectObject",
    "SelObj_Deselect",
    "SelObj_ReportSelectedObject",
    "SelObj_SetActiveSurfaceAttribute",
    "SelObj_UpdateInfluenceArea",
    "SelObj_SetObject",
    "SelObj_ZAVEBrowser_SetGameObject",
    "SelObj_ZAVEList_SetGameObject",
    "Font_DrawTextToTexture",
    "Font_DrawText",
    "Font_ConvertTexture",
    "ObjectAction_GetFrontObject",
    "Inventory_EquipItem",
    "Inventory_UnequipItem",
    "Inventory_AddItem",
    "Inventory_RemoveItem",
    "AppGameObject_ActivateGameObject",
    "AppGameObject_DeactivateGameObject",
    "AppGameObject_AddGameObject",
    "AppGameObject_RemoveGameObject",
    "NetConnection_Update",
    "NetConnection_SendNetMessage",
    "ObjectDatabase_SaveAvatar",
    "ObjectDatabase_LoadAvatar",
    "ObjectDatabase_ThreadUpdate",
    "ObjectDatabase_LoadAvatarThreaded",
    "ObjectDatabase_OnLoadAvatar",
    "ObjectDatabase_OnLoadAvatarInternal",
    "ObjectDatabase_OnLoadAvatarList",
    "ObjectDatabase_SaveAvatarThreaded",
    "ObjectDatabase_SaveObjectThreaded",
    "ObjectDatabase_ExecuteSQLCommand",
    "ObjectService_Update",
    "ObjectService_LocationServiceManager_Update",
    "ObjectService_LocationServiceManager_OnMessageToForward",
    "ObjectService_LocationServiceManager_OnObjectServiceConnectLocationService",
    "ObjectService_LocationServiceManager_OnObjectServiceDisconnectLocationService",
    "ObjectService_LocationServiceManager_OnClientEnterLocation",
    "ObjectService_LocationServiceManager_SendNetMessage",
    "ObjectService_ClientManager_Update",
    "ObjectService_ClientManager_OnObjectServiceEnterLocation",
    "ObjectService_ClientManager_OnObjectServiceLeaveLocation",
    "ObjectService_ClientManager_OnObjectServiceConnectUser",
    "ObjectService_ClientManager_OnObjectServiceDisconnectUser",
    "ObjectService_ClientManager_OnMessageToForward",
    "ObjectService_ClientManager_SendNetMessage",
    "ObjectService_ClientManager_SendLocationListToClient",
    "ObjectService_ClientManager_CheckMessageValidity",
    "LoginService_Update",
    "LoginService_ClientLoginManager_OnLoginServiceLoginRequest",
    "Temp1",
    "Temp2",
    "Temp3",
    "Temp4",
    "Temp5",
    "Temp6",
    "Temp7",
    "Temp8",
    "Temp9",
    "Temp10",
    "Temp11",
    "Temp12",
    "Temp13",
    "Temp14",
    "Temp15",
    "Temp16"};

const char* const kRuleLine = "----------------------------------------------------------------------\n";

// Samples are not erased here, and an unordered_map leaves its elements in place when it grows, so
// pointers given out by FindProfileSample stay valid as more names arrive.
std::unordered_map<std::wstring, ProfileSample>& Samples()
{
    static std::unordered_map<std::wstring, ProfileSample> samples;
    return samples;
}

// One group of the section report, printed in the order of its indices. Apart from the TempVals at
// the end, a section listed in no group is not printed, as with index 108.
struct SectionBlock
{
    // Starts with a line break to set the group apart and ends with one, so the rule line can
    // follow directly.
    const char* heading;
    // Negative indices are written after a tab.
    std::vector<int> indices;
};

// Both ends are included: Range(92, 107) gives the 16 indices from 92 to 107. A first above last
// gives an empty list.
std::vector<int> Range(int first, int last)
{
    std::vector<int> out;
    for (int i = first; i <= last; ++i)
    {
        out.push_back(i);
    }
    return out;
}

// Index 0 never takes a tab, so -i can mark "tab before section i".
const std::vector<SectionBlock>& SectionBlocks()
{
    // Read the numbers against kSectionNames: in the first group 42 prints
    // GSys_DrawTimeRenderTexture, and -134 prints a tab and then section 134, PrepareDepthRT, set
    // in under UpdateDepthMap at 133. The order is that of the report, not of the table, and the
    // numbers have to change with any renumbering of the names.
    static const std::vector<SectionBlock> blocks = {
        {"\nApplication::Draw (Max/Avg):\n", {42, 21, 3, 6, 17, 44, 90, 18, 133, -134, -135, -136, -137, 19, -4}},
        {"\nGraphicSystem::Draw (Max/Avg):\n",
         {49, 45, 88, 46, 24,  64,  48,  36,  47,  28,  32,  33,  51,  26,  27,  41,  25,  38,
          31, 34, 50, 23, -22, -72, -73, -70, -71, -76, -77, -74, -75, -29, -78, -79, -80, -81}},
        {"\nGraphicSystem::Update (Max/Avg):\n",
         {67, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 68, 69, 85, 86, 87, 82, 83, 84, 37}},
        {"\nPostProcessSystem::PerformPostProcess (Max/Avg):\n", {7, 8, 9, -10, -11, -12, -13, 15, 14, 16}},
        {"\nGraphicSystem::DrawAfterPostProcess (Max/Avg):\n", {65, 66, 5}},
        {"\nGraphicSystem::Add (Max/Avg):\n", {89}},
        {"\nFont Stuff (Max/Avg):\n", {155, 156, 157}},
        {"\nObjectAction (Max/Avg):\n", {158}},
        {"\nCollisionSystem (Max/Avg):\n", Range(92, 107)},
        {"\nOnMouseLPress (Max/Avg):\n", Range(141, 147)},
        {"\nSelectObject (Max/Avg):\n", Range(148, 154)},
        {"\nAppGameObject (Max/Avg):\n", {163, 164, 165, 166}},
        {"\nInventory (Max/Avg):\n", {159, 160, 161, 162}},
        {"\nNetwork (Max/Avg):\n", {167, 168}},
        {"\nObjectDatabase (Max/Avg):\n", Range(169, 178)},
        {"\nObjectService (Max/Avg):\n", Range(179, 194)},
        {"\nLoginService (Max/Avg):\n", {195, 196}},
    };
    return blocks;
}

// Caption i belongs to section 197 + i, so the first goes with Temp1 and the tenth with Temp10 at
// 206. GetSectionTimes holds the limit 207 as a plain number, which has to move when a caption is
// added or removed.
const char* const kTempCaptions[] = {
    "MoveTool->CheckObjectSnap: ", "GraphicSystemImpl::GetFrontObject: ",
    "NavigationController: ",      "UpdateChildParentRelation: ",
    "MirrorWater::UpdateCamera: ", "GuiObjectList::CollectObjects: ",
    "GuiDayChangeTime: ",          "m_ActorManager->Update: ",
    "UpdateSelectedKFM: ",         "m_ObjCont.Sort(ObjSortBySubTypeBackToFront): ",
};
} // namespace

// The lambda runs once, on the first call, and fills in the names; figures start at zero through
// the member defaults. ResetProfiler leaves this table alone, so section figures keep adding up
// across resets.
ProfileSectionTable& ProfileSections()
{
    static ProfileSectionTable table = []
    {
        ProfileSectionTable named;
        for (std::size_t i = 0; i < kProfileSectionCount; ++i)
        {
            named[i].name = kSectionNames[i];
        }
        return named;
    }();
    return table;
}

// Handed out by reference so that callers can write to it: RenderBusyWait adds its burned
// milliseconds here, and ResetProfiler assigns a new clock over it.
ProfilerFrameClock& GetProfilerFrameClock()
{
    static ProfilerFrameClock clock;
    return clock;
}

// Stores only the maximum, sum and count; the average is worked out when the report is written.
// After 0.002 and 0.004 seconds a section holds max 0.004, sum 0.006 and count 2, which prints as
// 4 / 3 ms.
void RecordSectionTime(std::size_t index, double seconds)
{
    // An index past the table is ignored without a message; valid ones run from 0 to 212.
    if (index >= kProfileSectionCount)
    {
        return;
    }
    ProfileSection& section = ProfileSections()[index];
    section.max = std::max(section.max, static_cast<float>(seconds));
    section.sum += seconds;
    ++section.count;
}

void RecordProfileSample(const std::wstring& name, double seconds)
{
    // The lookup adds a zeroed sample the first time a name is seen, so names need no
    // registration.
    ProfileSample& sample = Samples()[name];
    sample.last = seconds;
    sample.max = std::max(sample.max, seconds);
    ++sample.calls;
    sample.total += seconds;
}

// Searches with find rather than operator[], so asking for an unknown name gives null and does not
// add an empty row to the report.
const ProfileSample* FindProfileSample(const std::wstring& name)
{
    const auto found = Samples().find(name);
    return found != Samples().end() ? &found->second : nullptr;
}

// Measures from one tick to the next. The first tick after start or reset has no earlier reading
// to compare with, so it only stores its own and counts no frame: ten ticks give nine frames.
void ProfilerFrameTick()
{
    ProfilerFrameClock& clock = GetProfilerFrameClock();
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    if (clock.skipNextFrame)
    {
        clock.skipNextFrame = false;
    }
    else
    {
        LARGE_INTEGER frequency{};
        QueryPerformanceFrequency(&frequency);
        ++clock.frameCount;
        if (frequency.QuadPart > 0)
        {
            // Counter ticks divided by ticks per second give seconds: a difference of 200,000 at a
            // frequency of 10,000,000 adds 0.02. The difference is made a double first, since
            // integer division would give 0 here.
            clock.frameSeconds += static_cast<double>(counter.QuadPart - clock.lastCounter) / frequency.QuadPart;
        }
    }
    // Stored on both paths, so the next tick measures from this one even when this one was
    // skipped.
    clock.lastCounter = counter.QuadPart;
}

void ResetProfiler()
{
    for (auto& entry : Samples())
    {
        // Zeroed in place rather than erased: names already seen stay in the report with 0 calls,
        // and pointers from FindProfileSample stay valid.
        entry.second = ProfileSample();
    }
    // A new clock has skipNextFrame set, so the time between the last tick and the reset is not
    // counted as part of a frame.
    GetProfilerFrameClock() = ProfilerFrameClock();
}

// The widths have to match AppendProfileRow: the 45 here is its three-character prefix plus 42
// characters of name, and each 15 is a bar and space, a 12-character number and a space.
void AppendProfileHeader(std::wstring& out)
{
    std::wostringstream text;
    text << std::left << std::setw(45) << L"Profile Name" << L" - " << std::setw(8) << L"# Calls" << std::setw(10)
         << L"| #/Frame" << std::setw(15) << L"| Average (ms)" << std::setw(15) << L"|Avg/Frame(ms)" << std::setw(15)
         << L"| Max (ms)" << std::setw(15) << L"| Last (ms)" << L"\n";
    out += text.str();
}

// Leaves out untouched and answers false when no sample has that name.
bool AppendProfileRow(const std::wstring& name, std::wstring& out)
{
    const ProfileSample* sample = FindProfileSample(name);
    if (!sample)
    {
        return false;
    }
    const std::uint32_t frames = GetProfilerFrameClock().frameCount;
    // A name of up to 42 characters is shown whole; a longer one keeps its first 40 and gets two
    // dots, which fills the 42 again and keeps the columns in line.
    const std::wstring shown = name.size() > 42 ? name.substr(0, 40) + L".." : name;
    std::wostringstream text;
    text << std::left << L"P: " << std::setw(42) << shown << L" - ";
    text << std::right << L" " << std::setw(7) << sample->calls;
    const float perFrame = frames == 0 ? 0.0f : static_cast<float>(sample->calls) / static_cast<float>(frames);
    // Calls per frame in whole hundredths, cut off rather than rounded. 33 calls in 32 frames give
    // 1.03125, so n is 103, and the next line prints 1, a point, a padding 0 and 3.
    const auto n = static_cast<std::int64_t>(perFrame * 100.0f);
    text << L"| " << std::setw(4) << n / 100 << L"." << (n % 100 < 10 ? L"0" : L"") << n % 100;
    // A sample that was reset and not recorded since has 0 calls; the test then prints 0 instead
    // of dividing by zero.
    text << L" | " << std::setw(12) << (sample->calls == 0 ? 0.0 : sample->total / sample->calls * 1000.0);
    text << L" | " << std::setw(12) << (frames == 0 ? 0.0 : sample->total / frames * 1000.0);
    text << L" | " << std::setw(12) << sample->max * 1000.0;
    text << L" | " << std::setw(12) << sample->last * 1000.0 << L"\n";
    out += text.str();
    return true;
}

void GetProfilingResults(std::wstring& out)
{
    out.clear();
    const ProfilerFrameClock& clock = GetProfilerFrameClock();
    // Asking must not start the worker threads.
    const std::uint32_t workers = SingletonExists<ThreadManager>() ? THREADMANAGER()->GetWorkerCount() : 0;
    std::wostringstream text;
    // The + 1 counts one thread besides the workers, so without a thread manager the text says 1.
    // The 30 is a fixed part of the text, not a setting read from anywhere.
    text << L"----------------------------------------------------------------------\n"
         << L"Profiling results (" << static_cast<std::uint16_t>(30) << L" FPS wanted)" << L" - up to " << std::setw(2)
         << workers + 1 << L" Threads are running\n";
    text << L" - #Frames     :" << std::setw(10) << clock.frameCount << L"\n";
    // 60 frames in 2 seconds give 30 here and 33.3333 ms on the next line; both show 0 while the
    // clock is empty.
    text << L" - avg Fps     :" << std::setw(10)
         << (clock.frameSeconds > 0.0 ? clock.frameCount / clock.frameSeconds : 0.0) << L"\n";
    text << L" - avg ms/Frame:" << std::setw(10)
         << (clock.frameCount == 0 ? 0.0 : clock.frameSeconds / clock.frameCount * 1000.0) << L"\n";
    text << L" - burned ms/F :" << std::setw(10)
         << (clock.frameCount == 0 ? 0.0 : clock.burnedMilliseconds / clock.frameCount) << L"\n";
    text << L"----------------------------------------------------------------------" << L"\n";
    // Has to come before the header and rows, because it replaces the whole of out while they
    // append to it.
    out = text.str();
    AppendProfileHeader(out);

    std::vector<std::wstring> names;
    for (const auto& entry : Samples())
    {
        names.push_back(entry.first);
    }
    // The map has no order of its own; sorting keeps the rows in the same order from one report to
    // the next.
    std::sort(names.begin(), names.end());
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        // Repeats the header every 20 rows: 45 samples get one before rows 0, 20 and 40, the first
        // of them from the call above the loop, which is why i must be above 0.
        if (i > 0 && i % 20 == 0)
        {
            out += L"\n";
            AppendProfileHeader(out);
        }
        // The answer can be ignored, since each name was just taken from the map.
        AppendProfileRow(names[i], out);
    }
}

// Writes the maximum and then the average. The tab that marks a sub-section is not written here
// but by GetSectionTimes beforehand.
std::ostream& WriteSectionLine(const ProfileSection& section, std::ostream& stream)
{
    stream << section.name << ":\n\t\t\t\t" << section.max * 1000 << " / " << section.Average() * 1000 << " ms\n";
    return stream;
}

// Prints the table it is given rather than fetching ProfileSections() itself, so a caller can pass
// a copy. The old content of out is replaced.
void GetSectionTimes(const ProfileSectionTable& sections, std::string& out)
{
    std::ostringstream text;
    for (const SectionBlock& block : SectionBlocks())
    {
        text << block.heading << kRuleLine;
        for (int index : block.indices)
        {
            if (index < 0)
            {
                text << "\t";
            }
            // The sign only asks for the tab and is dropped before the cast, since a negative
            // number turned into size_t would be a huge index.
            WriteSectionLine(sections[static_cast<std::size_t>(index < 0 ? -index : index)], text);
        }
    }
    text << "\nTempVals (Max/Avg):\n" << kRuleLine;
    // Indices 197 to 212 are Temp1 to Temp16. Those up to 206 get a caption in front of their own
    // name, and 207 to 212 are marked as unused.
    for (std::size_t index = 197; index <= 212; ++index)
    {
        text << (index < 207 ? kTempCaptions[index - 197] : "unused: ");
        WriteSectionLine(sections[index], text);
    }
    out = text.str();
}
