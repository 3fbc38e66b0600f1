/*
 * Opens the vorbisfile library at run time and hands out its entry points from one process-wide
 * record. LoadVorbisFile fills the table once, and further calls return at once until
 * UnloadVorbisFile empties it. A mutex guards loading, unloading, the loaded test and the name;
 * GetVorbisFileFunctions returns its reference without the lock, so callers need a successful load
 * first and must be done with the table before an unload.
 */
#include "base/audio/VorbisFileLibrary.h"

#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/StringConvert.h"

#include <dlfcn.h>
#include <mutex>

namespace
{
struct VorbisFileModule
{
    std::mutex lock;
    void* handle = nullptr;
    VorbisFileFunctions functions;
    std::string name = kVorbisFileLibraryName;
};

VorbisFileModule& Module()
{
    // Built on first use, and only once even when several threads arrive together.
    static VorbisFileModule module;
    return module;
}

template <class Function> bool LookUp(void* handle, const char* symbol, Function& out)
{
    out = reinterpret_cast<Function>(dlsym(handle, symbol));
    return out != nullptr;
}
} // namespace

bool LoadVorbisFile()
{
    VorbisFileModule& module = Module();
    std::lock_guard<std::mutex> guard(module.lock);
    if (module.handle)
    {
        return true;
    }
    // RTLD_NOW makes unresolved functions fail here and not at their first call; RTLD_LOCAL keeps
    // the library's names away from libraries loaded later.
    void* handle = dlopen(module.name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
    {
        LogDebug(LOGSOURCE(), false, L"Can't load " + ToWide(module.name) + L": Ogg Vorbis files will not play");
        return false;
    }
    // Looked up into a local table, so a library that lacks an entry leaves the shared one all
    // null.
    VorbisFileFunctions functions;
    const bool complete = LookUp(handle, "ov_clear", functions.clear) && LookUp(handle, "ov_read", functions.read) &&
                          LookUp(handle, "ov_pcm_total", functions.pcmTotal) &&
                          LookUp(handle, "ov_info", functions.info) &&
                          LookUp(handle, "ov_comment", functions.comment) &&
                          LookUp(handle, "ov_open_callbacks", functions.openCallbacks) &&
                          LookUp(handle, "ov_time_seek_lap", functions.timeSeekLap);
    if (!complete)
    {
        LogDebug(LOGSOURCE(), false, ToWide(module.name) + L" lacks an Ogg Vorbis entry point");
        dlclose(handle);
        return false;
    }
    module.handle = handle;
    module.functions = functions;
    return true;
}

void UnloadVorbisFile()
{
    VorbisFileModule& module = Module();
    std::lock_guard<std::mutex> guard(module.lock);
    if (!module.handle)
    {
        return;
    }
    // Emptied before the close, so the table never points into a library that is gone.
    module.functions = VorbisFileFunctions();
    dlclose(module.handle);
    module.handle = nullptr;
}

bool IsVorbisFileLoaded()
{
    VorbisFileModule& module = Module();
    std::lock_guard<std::mutex> guard(module.lock);
    return module.handle != nullptr;
}

const VorbisFileFunctions& GetVorbisFileFunctions()
{
    return Module().functions;
}

void SetVorbisFileLibraryName(const std::string& name)
{
    VorbisFileModule& module = Module();
    std::lock_guard<std::mutex> guard(module.lock);
    module.name = name;
}
