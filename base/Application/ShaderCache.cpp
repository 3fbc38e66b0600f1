/*
 * Copies the shader sources into one folder beside a generated header and has the outside compiler
 * turn the effects into binaries when that folder's content has changed. Build drives the whole
 * path: gather, write the header, fingerprint, compare with the stored stamp, compile, stamp. The
 * order matters, since the fingerprint is taken from the files the first two steps leave on disk.
 * What carries over to the next run is on disk; the builder itself keeps just the base folder, the
 * version and whether the compiler ran.
 */
#include "base/Application/ShaderCache.h"

#include "base/Application/ShaderCacheFingerprint.h"
#include "base/utils/LogFormat.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/StringConvert.h"
#include "platform/win32/FileApi.h"
#include "platform/win32/KernelObject.h"
#include "platform/win32/PathResolver.h"
#include "platform/win32/Processes.h"
#include "platform/win32/SafeFileWriter.h"
#include "platform/win32/Threads.h"
#include "platform/win32/WindowApi.h"

#include <fstream>
#include <utility>

namespace
{
// The part after the last "\" or "/".
std::wstring FileNameOf(const std::wstring& path)
{
    const std::size_t cut = path.find_last_of(L"\\/");
    return cut == std::wstring::npos ? path : path.substr(cut + 1);
}

// Rights are granted only to a folder made here; one that already exists is accepted with the
// rights it has.
bool MakeFolder(const std::wstring& folder)
{
    if (FolderExists(folder))
    {
        return true;
    }
    if (!CreateFolder(folder))
    {
        return false;
    }
    GrantEveryoneAccess(folder);
    return true;
}

// Replaces the file with the bytes; the cache is rebuilt from its sources at every start, so the
// bytes need not wait for the disk.
bool WriteShaderFile(const std::wstring& path, const std::string& bytes)
{
    win32::SafeFileWriter writer(path);
    writer.SkipDiskSync();
    // The tests run left to right, so Commit is reached only after the whole text was written.
    if (!writer.Open() || !writer.Write(bytes.data(), bytes.size()) || !writer.Commit())
    {
        LogDebugFormat(LOGSOURCE(), L"Shader cache: # could not be written: #", path, ToWide(writer.GetFailure()));
        return false;
    }
    GrantEveryoneAccess(path);
    return true;
}

// The stored fingerprint, read no further than one byte past the expected length: a longer file
// differs anyway, however large it is.
bool ReadStoredFingerprint(const std::wstring& path, std::size_t expectedLength, std::string& out)
{
    out.clear();
    if (!FileExists(path))
    {
        return false;
    }
    std::ifstream in(win32::ResolvePath(path), std::ios::binary);
    if (!in)
    {
        return false;
    }
    // With an expected length of 100 the buffer is 101 bytes: a file of 100 bytes reads as 100,
    // one of 5000 as 101, which can never equal the fingerprint. A short read sets the stream's
    // fail state, but gcount still gives the bytes that arrived.
    out.resize(expectedLength + 1);
    in.read(out.data(), static_cast<std::streamsize>(out.size()));
    out.resize(static_cast<std::size_t>(in.gcount()));
    return true;
}

// One effect on its way through Rebuild. The process data starts zeroed, so a null hProcess later
// means that the compiler never started; Rebuild closes both handles.
struct CompileJob
{
    std::wstring name;
    // Whether this file exists after the wait decides success.
    std::wstring output;
    PROCESS_INFORMATION process{};
};

// Only starts the compiler and returns without waiting. The paths are quoted because they may hold
// spaces.
bool StartCompiler(const std::wstring& source, CompileJob& job)
{
    std::wstring line = L"fxc /Tfx_2_0 /nologo";
    line += L" /Gfp";
    line += L" /Fo\"" + job.output + L"\"";
    line += L" \"" + source + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(SW_HIDE);
    // CreateProcessW may write into the command line, so it gets the string's own buffer and not a
    // constant. With no application name given, the system searches for "fxc" itself.
    return CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                          &job.process) != FALSE;
}
} // namespace

bool RemoveShaderFile(const std::wstring& path)
{
    // By the path's attributes: an old effect nobody can read is still in the way.
    if (!PathIsTaken(path))
    {
        return true;
    }
    if (DeleteFileW(path.c_str()))
    {
        return true;
    }
    // The error code must be read before another system call replaces it. Only a denial of access
    // leads to a second try; a file held open by another process, for example, fails at once.
    if (GetLastError() != ERROR_ACCESS_DENIED || !GrantEveryoneAccess(path))
    {
        return false;
    }
    return DeleteFileW(path.c_str()) != FALSE;
}

ShaderCacheBuilder::ShaderCacheBuilder(std::wstring baseFolder, std::string version)
    : m_baseFolder(std::move(baseFolder)), m_version(std::move(version))
{
    // The folder getters add their own backslash, so "base\/" is cut to "base" first.
    while (!m_baseFolder.empty() && (m_baseFolder.back() == L'\\' || m_baseFolder.back() == L'/'))
    {
        m_baseFolder.pop_back();
    }
}

bool ShaderCacheBuilder::GatherSources(const std::vector<std::wstring>& shaderFolders)
{
    std::vector<std::wstring> sources;
    for (const std::wstring& folder : shaderFolders)
    {
        for (std::wstring& file : FindShaderSources(folder))
        {
            sources.push_back(std::move(file));
        }
    }
    const std::wstring target = SourceFolder();
    if (!MakeFolder(target))
    {
        LogDebugFormat(LOGSOURCE(), L"Shader cache: the folder # could not be created", target);
        return false;
    }
    // Copies land side by side without their sub-folders. When two shader folders both hold
    // "water.fx", the second copy replaces the first, which is how later folders win. The first
    // failure stops the loop and leaves the copies already made.
    for (const std::wstring& source : sources)
    {
        const std::wstring copy = target + L"\\" + FileNameOf(source);
        if (!RemoveShaderFile(copy) || !CopyFileW(source.c_str(), copy.c_str(), FALSE))
        {
            LogDebugFormat(LOGSOURCE(), L"Shader cache: # could not be copied to #", source, copy);
            return false;
        }
        GrantEveryoneAccess(copy);
    }
    return true;
}

bool ShaderCacheBuilder::WriteHeader(const ShaderDefinesInput& defines)
{
    return WriteShaderFile(SourceFolder() + L"\\GlobalShaderDefines.h", MakeGlobalShaderDefines(defines));
}

bool ShaderCacheBuilder::Rebuild(const std::vector<std::wstring>& effects, bool& complete)
{
    complete = false;
    const std::wstring cache = CacheFolder();
    if (!MakeFolder(cache))
    {
        LogDebugFormat(LOGSOURCE(), L"Shader cache: the folder # could not be created", cache);
        return false;
    }
    std::vector<CompileJob> jobs;
    jobs.reserve(effects.size());
    // Old outputs are all removed before any compiler starts. Success is judged by the output's
    // existence, so a leftover file would pass for a fresh one.
    for (const std::wstring& effect : effects)
    {
        std::wstring title;
        GetFileTitle(title, effect, true);
        CompileJob job;
        job.name = FileNameOf(effect);
        job.output = cache + L"/" + title + L".fxo";
        if (!RemoveShaderFile(job.output))
        {
            LogErrorFormat(LOGSOURCE(), false, L"Could not delete old shader file. Build was canceled!");
            return false;
        }
        jobs.push_back(std::move(job));
    }

    bool failed = false;
    // jobs has the order of effects, so one index serves both. A failed start does not stop the
    // others; that job just ends up among the failures below.
    for (std::size_t i = 0; i < jobs.size(); ++i)
    {
        if (!StartCompiler(effects[i], jobs[i]))
        {
            LogErrorFormat(LOGSOURCE(), false, L"failed to create process 'fxc'");
            failed = true;
        }
    }
    std::wstring failures;
    for (CompileJob& job : jobs)
    {
        if (!job.process.hProcess)
        {
            LogDebugFormat(LOGSOURCE(), L"no process handle given");
        }
        else
        {
            // Waits without a time limit, one job after the other; the remaining compilers keep
            // running meanwhile.
            WaitForSingleObject(job.process.hProcess, INFINITE);
        }
        // The compiler's exit code is not read; an effect without an output file counts as failed.
        if (FileExists(job.output))
        {
            GrantEveryoneAccess(job.output);
        }
        else
        {
            failures += (failures.empty() ? L"" : L", ") + job.name;
            failed = true;
        }
        if (job.process.hProcess)
        {
            CloseHandle(job.process.hProcess);
        }
        if (job.process.hThread)
        {
            CloseHandle(job.process.hThread);
        }
    }
    if (failed)
    {
        LogDebugFormat(LOGSOURCE(),
                       L"not all shaders did finish compiling correct - please check back! First error @ '#'",
                       failures);
    }
    complete = !failed;
    // True even when effects failed: the caller learns that from complete, while false means the
    // build could not be carried out.
    return true;
}

bool ShaderCacheBuilder::Build(ShaderCacheConfig& config, bool allowPrecompiled, bool forceRebuild)
{
    m_rebuilt = false;
    // The header comes after the copies, so the generated one replaces a gathered file of the same
    // name.
    if (!GatherSources(config.shaderFolders) || !WriteHeader(config.defines))
    {
        return false;
    }
    std::string fingerprint;
    switch (MakeShaderFingerprint(m_version, SourceFolder(), fingerprint))
    {
    case ShaderFingerprintResult::HeaderUnreadable:
        LogDebugFormat(LOGSOURCE(), L"could access previous shader data");
        return false;
    case ShaderFingerprintResult::SourceUnreadable:
        LogDebugFormat(LOGSOURCE(), L"Shader cache: a shader source of # could not be read", SourceFolder());
        return false;
    case ShaderFingerprintResult::Made:
        break;
    }

    std::vector<std::wstring> effects;
    FindFilesByExtension(SourceFolder(), L".fx", true, effects, false);
    // No effects is not an error: Rebuild then has no jobs and reports a complete build.
    if (effects.empty())
    {
        LogDebugFormat(LOGSOURCE(), L"warning: no shader files found");
    }

    const std::wstring stampFile = CacheFolder() + L"\\userconfig.dat";
    std::string stored;
    const bool haveStored = ReadStoredFingerprint(stampFile, fingerprint.size(), stored);
    // Due on request, without a readable stamp, or when version, header or sources differ from the
    // stamped ones.
    const bool rebuildDue = forceRebuild || !haveStored || stored != fingerprint;
    bool allowed = allowPrecompiled;
    // When precompiled effects are not allowed, the old stamp stays too, so a later run that
    // allows them still sees the difference.
    if (rebuildDue && allowed)
    {
        bool complete = false;
        if (!Rebuild(effects, complete))
        {
            return false;
        }
        m_rebuilt = true;
        if (complete)
        {
            // Written last: a stamp set before compiling would make an interrupted build look
            // finished at the next start.
            WriteShaderFile(stampFile, fingerprint);
        }
        else
        {
            allowed = false;
        }
    }
    // Cleared on every successful path, so a folder from an earlier build cannot linger when the
    // effects are unusable now.
    config.precompiledEffectFolders.clear();
    if (allowed)
    {
        config.precompiledEffectFolders.push_back(CacheFolder() + L"\\");
    }
    return true;
}

std::wstring ShaderCacheBuilder::ChooseShaderFolder(bool binaryShaders,
                                                    const std::vector<std::wstring>& precompiledFolders) const
{
    // Only whether the list is empty counts; the path comes from the builder's own base folder.
    return binaryShaders && !precompiledFolders.empty() ? CacheFolder() : SourceFolder();
}
