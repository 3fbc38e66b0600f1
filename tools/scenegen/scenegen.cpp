// scenegen <run folder>: generates the bundled scene files and their pictures into the cast
// folder ("cast") of the staged run tree. Unchanged files are left as they are.
#include "engine/libraries/EngineLibraries.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "tools/scenegen/FocusPictures.h"
#include "tools/scenegen/GrassPictures.h"
#include "tools/scenegen/GroundPictures.h"
#include "tools/scenegen/HumanActor.h"
#include "tools/scenegen/LionActor.h"
#include "tools/scenegen/LionMotion.h"
#include "tools/scenegen/MeerkatActor.h"
#include "tools/scenegen/PlaceholderPictures.h"
#include "tools/scenegen/SceneSet.h"
#include "tools/scenegen/SceneWriter.h"
#include "tools/scenegen/TestPictures.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: scenegen <run folder>\n");
        return 2;
    }
    const std::filesystem::path castFolder = std::filesystem::path(argv[1]) / "cast";
    RegisterEngineLibraries();
    LibraryLifecycleRegistry::RunInits();
    SceneWriteReport report;
    std::string error;
    bool ok = true;
    try
    {
        for (const GeneratedScene& scene : BuildSceneSet())
        {
            if (!WriteScene(scene, castFolder, report, error))
            {
                std::fprintf(stderr, "scenegen: %s\n", error.c_str());
                ok = false;
                break;
            }
        }

        // The lion's sequences, for the figure above.
        if (ok && !WriteSequenceFile(BuildLionMotion(), castFolder, report, error))
        {
            std::fprintf(stderr, "scenegen: %s\n", error.c_str());
            ok = false;
        }

        ok = ok && WriteLionActorFiles(castFolder, report);
        ok = ok && WriteMeerkatActorFiles(castFolder, report);
        ok = ok && WriteHumanActorFiles(castFolder, report);

        // The test pictures of every image kind.
        std::vector<GeneratedPicture> pictures = BuildTestPictures();
        if (ok && pictures.empty())
        {
            std::fprintf(stderr, "scenegen: the test pictures cannot be encoded\n");
            ok = false;
        }
        // The placeholder pictures of missing graphics.
        for (GeneratedPicture& placeholder : BuildPlaceholderPictures())
        {
            pictures.push_back(std::move(placeholder));
        }
        // The ground's surface, skirt and caustics pictures.
        for (GeneratedPicture& ground : BuildGroundPictures())
        {
            pictures.push_back(std::move(ground));
        }
        // The grass atlas.
        for (GeneratedPicture& grass : BuildGrassPictures())
        {
            pictures.push_back(std::move(grass));
        }
        // The focus textures and the area layers' mask.
        for (GeneratedPicture& focus : BuildFocusPictures())
        {
            pictures.push_back(std::move(focus));
        }
        for (const GeneratedPicture& picture : pictures)
        {
            bool changed = false;
            const std::filesystem::path path = castFolder / picture.m_kFolder / picture.m_kFileName;
            if (!ok || !WriteFileIfChanged(path, picture.m_kBytes, changed, error))
            {
                std::fprintf(stderr, "scenegen: %s\n", error.c_str());
                ok = false;
                break;
            }
            (changed ? report.m_kWritten : report.m_kUnchanged).push_back(path);
        }
    }
    catch (const std::exception& e)
    {
        // A builder outgrew what the engine's meshes hold, or the file system failed.
        std::fprintf(stderr, "scenegen: %s\n", e.what());
        ok = false;
    }
    LibraryLifecycleRegistry::RunShutdowns();
    if (ok)
    {
        std::printf("scenegen: %zu file(s) written, %zu unchanged\n", report.m_kWritten.size(),
                    report.m_kUnchanged.size());
    }
    return ok ? 0 : 1;
}
