/*
 * Ties the GraphicData registry to the application's start and shutdown, to picture lookup by
 * folder and name, and to the memory report. At start the cast folders and the texture quality are
 * handed over before Initialize runs, so they are in place by then. The shutdown, the lookup and
 * the counting functions first test SingletonExists, so they can be called without a registry and
 * then do nothing or give false or 0.
 */
#include "base/graphic/data/GraphicDataStartSteps.h"

#include "base/Application/Application.h"
#include "base/Application/ApplicationHooks.h"
#include "base/Application/Options.h"
#include "base/Application/RenderThread.h"
#include "base/graphic/data/GraphicData.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "platform/d3d9/D3D9.h"

bool StartGraphicDataPreload(Application&)
{
    const OptionDescriptor* option = OPTIONS()->FindOption("PreloadAnimations");
    // The null test comes first, so a missing option reads as off and its value is not touched.
    GRAPHICDATA()->SetPreloadAnimations(option && StringToBool(option->value));
    return true;
}

bool StartGraphicData(Application& application)
{
    LogConsoleFormat(LOGSOURCE(), L"Init GraphicData");
    GraphicData* graphicData = GRAPHICDATA();
    for (const std::wstring& folder : application.GetCastFolders())
    {
        graphicData->AddCastFolder(folder);
    }
    const std::string& quality = application.GetConfig().textureQuality;
    // "None" in any letter case counts like an empty setting: no quality is set.
    if (!quality.empty() && LowerCase(quality) != "none")
    {
        graphicData->SetTextureQuality(ToWide(quality));
    }
    if (!graphicData->Initialize(application.IsCastFileCheckEnabled()))
    {
        LogErrorFormat(LOGSOURCE(), false, L"GRAPHICDATA().Initialize() failed!");
        return false;
    }
    LogConsoleFormat(LOGSOURCE(), L"GRAPHICDATA initialized");
    return true;
}

void ShutdownGraphicData(Application&)
{
    if (SingletonExists<GraphicData>())
    {
        GRAPHICDATA()->Clear();
    }
}

bool FindGraphicDataFile(const std::wstring& folder, const std::wstring& name, std::wstring& file)
{
    if (!SingletonExists<GraphicData>())
    {
        return false;
    }
    GraphicDataEntry* entry = GRAPHICDATA()->FindTextureEntry(name, folder);
    // An entry of another kind, such as a scene, is refused too; the caller's file text stays
    // unchanged on every false.
    if (!entry || !IsGraphicDataImageKind(entry->kind))
    {
        return false;
    }
    file = entry->path;
    return true;
}

namespace
{
std::uint32_t LoadedCasts()
{
    return SingletonExists<GraphicData>() ? GRAPHICDATA()->CountLoaded() : 0;
}

std::uint32_t LoadedCastsOfKind(std::uint32_t kind)
{
    return SingletonExists<GraphicData>() ? GRAPHICDATA()->CountLoadedOfKind(static_cast<GraphicDataKind>(kind)) : 0;
}

// The memory report's video figures come from the device's resource-manager query.
bool RendererReady()
{
    return CurrentRendererDevice() != nullptr;
}

IDirect3DQuery9* CreateResourceQuery()
{
    IDirect3DDevice9* device = CurrentRendererDevice();
    IDirect3DQuery9* query = nullptr;
    if (!device || FAILED(device->CreateQuery(D3DQUERYTYPE_RESOURCEMANAGER, &query)))
    {
        return nullptr;
    }
    // The query comes with one COM reference, which the caller must release.
    return query;
}

std::uint32_t LoadedTextureBytes()
{
    return SingletonExists<GraphicData>() ? GRAPHICDATA()->GetLoadedTextureMemory(nullptr) : 0;
}
} // namespace

void AddGraphicDataMemorySources(MemoryReportSources& sources)
{
    // The report gets plain function pointers, so the figures are taken when it calls them, not
    // here.
    sources.loadedCastCount = &LoadedCasts;
    sources.castCountOfKind = &LoadedCastsOfKind;
    sources.graphicDataTextureBytes = &LoadedTextureBytes;
    sources.rendererReady = &RendererReady;
    sources.createResourceQuery = &CreateResourceQuery;
}
