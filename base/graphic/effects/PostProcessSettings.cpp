/*
 * Fills a settings struct from the data object's float values through a table of names and field
 * addresses, and leaves the struct untouched when the data system or the object is absent.
 */
#include "base/graphic/effects/PostProcessSettings.h"

#include "base/data/Config.h"
#include "base/data/DataImpl.h"
#include "base/data/DataObjectRef.h"
#include "base/utils/Singleton.h"

#include <utility>

bool LoadPostProcessSettings(PostProcessSettings& settings)
{
    if (!SingletonExists<DataImpl>() || !DataObjectExists(L"postprocess", L"."))
    {
        return false;
    }
    DataObjectRef object(L"postprocess", L".");
    // A new float setting needs a row here to be read. The two height-limit fields have no row, so
    // they keep whatever the caller set.
    const std::pair<const char*, float*> values[] = {
        {"contrast", &settings.contrast},         {"brightness", &settings.brightness},
        {"luminance", &settings.luminance},       {"threshold", &settings.threshold},
        {"coloroffset", &settings.colorOffset},   {"depthoffield", &settings.depthOfField},
        {"lightrays", &settings.lightRays},       {"ambientocclusion", &settings.ambientOcclusion},
        {"antialiasing", &settings.antiAliasing}, {"detail", &settings.detail},
    };
    for (const auto& [name, value] : values)
    {
        if (Config::HasFloat(name, object))
        {
            *value = Config::GetFloat(name, object, nullptr, *value);
        }
    }
    return true;
}
