#include "platform/win32/Mutex.h"

#include "platform/win32/KernelObject.h"
#include "platform/win32/TextEncoding.h"
#include "platform/win32/Threads.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
struct MutexState
{
    std::mutex mutex;
    std::condition_variable released;
    DWORD owner = 0;
    DWORD count = 0;
    int lockFile = -1;
    std::string lockPath;
    ~MutexState()
    {
        if (lockFile >= 0)
        {
            // Removed while still held, so no other process can be holding the name meanwhile;
            // one that opened the file just before finds it gone and makes a new one.
            unlink(lockPath.c_str());
            close(lockFile); // ends the lock other processes see
        }
    }
};

class MutexHandle final : public win32::KernelObject
{
public:
    explicit MutexHandle(std::shared_ptr<MutexState> state) : state(std::move(state)) {}
    std::shared_ptr<MutexState> state;
};

std::mutex g_namesMutex;
std::map<std::wstring, std::weak_ptr<MutexState>>& Names()
{
    static std::map<std::wstring, std::weak_ptr<MutexState>> names;
    return names;
}

std::string LockFolder()
{
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
    {
        return runtime;
    }
    const char* temp = std::getenv("TMPDIR");
    std::string folder = std::string(temp && *temp ? temp : "/tmp") + "/menagerie-" + std::to_string(getuid());
    mkdir(folder.c_str(), 0700);
    return folder;
}

// Opens and locks the lock file of a name; -1 when another process holds it. A file left by a
// killed process holds no lock and is taken over. The lock is only good while the file is still
// the one under the name: its holder removes it when it ends, and a file that was removed after
// this process opened it is tried again under a fresh one.
int LockNameFile(const std::string& path)
{
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        const int file = open(path.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
        if (file < 0)
        {
            return -1;
        }
        if (flock(file, LOCK_EX | LOCK_NB) != 0)
        {
            close(file);
            return -1;
        }
        struct stat held = {};
        struct stat named = {};
        if (fstat(file, &held) == 0 && stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino)
        {
            return file;
        }
        close(file);
    }
    return -1;
}

MutexHandle* AsMutex(HANDLE handle)
{
    // Pseudo handles (the current process and thread) are small negative numbers, no objects.
    if (!handle || (reinterpret_cast<std::intptr_t>(handle) < 0 && reinterpret_cast<std::intptr_t>(handle) > -16))
    {
        return nullptr;
    }
    return dynamic_cast<MutexHandle*>(static_cast<win32::KernelObject*>(handle));
}
} // namespace

namespace win32
{
std::string MutexLockPath(const std::wstring& name)
{
    std::string safe;
    for (char c : WideToUtf8(name))
    {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '-' || c == '_';
        safe.push_back(plain ? c : '_');
    }
    return LockFolder() + "/mutex-" + safe + ".lock";
}

bool WaitForMutex(HANDLE mutex, DWORD milliseconds, DWORD& result)
{
    MutexHandle* handle = AsMutex(mutex);
    if (!handle)
    {
        return false;
    }
    MutexState& state = *handle->state;
    const DWORD self = GetCurrentThreadId();
    std::unique_lock<std::mutex> lock(state.mutex);
    const auto free = [&] { return state.owner == 0 || state.owner == self; };
    if (milliseconds == INFINITE)
    {
        state.released.wait(lock, free);
    }
    else if (!state.released.wait_for(lock, std::chrono::milliseconds(milliseconds), free))
    {
        result = WAIT_TIMEOUT;
        return true;
    }
    state.owner = self;
    ++state.count;
    result = WAIT_OBJECT_0;
    return true;
}
} // namespace win32

HANDLE CreateMutexW(void*, BOOL initialOwner, const wchar_t* name)
{
    std::shared_ptr<MutexState> state;
    DWORD error = 0;
    if (name && *name)
    {
        std::lock_guard<std::mutex> lock(g_namesMutex);
        state = Names()[name].lock();
        if (state)
        {
            error = ERROR_ALREADY_EXISTS;
        }
        else
        {
            state = std::make_shared<MutexState>();
            const std::string path = win32::MutexLockPath(name);
            const int file = LockNameFile(path);
            if (file >= 0)
            {
                state->lockFile = file;
                state->lockPath = path;
            }
            else
            {
                // Held by another process (or the folder is unusable): the name is taken.
                error = ERROR_ALREADY_EXISTS;
            }
            Names()[name] = state;
        }
    }
    else
    {
        state = std::make_shared<MutexState>();
    }
    if (initialOwner && error == 0)
    {
        state->owner = GetCurrentThreadId();
        state->count = 1;
    }
    SetLastError(error);
    return new MutexHandle(state);
}

BOOL ReleaseMutex(HANDLE mutex)
{
    MutexHandle* handle = AsMutex(mutex);
    if (!handle)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    MutexState& state = *handle->state;
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.owner != GetCurrentThreadId() || state.count == 0)
    {
        SetLastError(ERROR_NOT_OWNER);
        return FALSE;
    }
    if (--state.count == 0)
    {
        state.owner = 0;
        state.released.notify_all();
    }
    return TRUE;
}
