/*
 * Serves library loads from a table of named export lists, so that handles and function pointers
 * come from registered data and not from files on disk. RegisterModule must run before
 * LoadLibraryW, whose handle is the address of the table's own Module. GetProcAddress and
 * FreeLibrary find the module again by comparing that address with the entries. One mutex guards
 * the table and the load counts.
 */
#include "platform/win32/ModuleTable.h"

#include "platform/win32/PathResolver.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace
{
struct Module
{
    std::wstring name;
    std::vector<std::pair<std::string, FARPROC>> exports;
    // A count of zero makes FreeLibrary return FALSE, but the module stays registered and can be
    // loaded again.
    int loadCount = 0;
};

std::mutex g_moduleTableMutex;
std::map<std::wstring, std::unique_ptr<Module>>& Modules()
{
    static std::map<std::wstring, std::unique_ptr<Module>> modules;
    return modules;
}

// Folder and case are dropped, so "libs\Foo.dll" and "foo.dll" share the key "FOO.DLL".
std::wstring Key(const std::wstring& fileName)
{
    std::wstring name = fileName;
    const std::size_t slash = name.find_last_of(L"\\/");
    if (slash != std::wstring::npos)
    {
        name = name.substr(slash + 1);
    }
    for (auto& ch : name)
    {
        ch = win32::FoldCase(ch);
    }
    return name;
}
} // namespace

namespace win32
{
void RegisterModule(const std::wstring& fileName, std::vector<std::pair<std::string, FARPROC>> exports)
{
    std::lock_guard<std::mutex> lock(g_moduleTableMutex);
    auto module = std::make_unique<Module>();
    module->name = fileName;
    module->exports = std::move(exports);
    // Registering a name again replaces and destroys the old Module, so handles given out for it
    // no longer belong to an entry.
    Modules()[Key(fileName)] = std::move(module);
}

void UnregisterModule(const std::wstring& fileName)
{
    std::lock_guard<std::mutex> lock(g_moduleTableMutex);
    Modules().erase(Key(fileName));
}
} // namespace win32

HMODULE LoadLibraryW(const wchar_t* fileName)
{
    if (!fileName)
    {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(g_moduleTableMutex);
    auto it = Modules().find(Key(fileName));
    if (it == Modules().end())
    {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    ++it->second->loadCount;
    return reinterpret_cast<HMODULE>(it->second.get());
}

FARPROC GetProcAddress(HMODULE module, const char* procName)
{
    if (!module || !procName)
    {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    // A value below 0x10000 is an ordinal (MAKEINTRESOURCE); modules export ordinal n as "#n".
    const auto ordinal = reinterpret_cast<std::uintptr_t>(procName);
    // Ordinal 17 becomes "#17". The pointer is read as text only above 0xFFFF, because an ordinal
    // is not an address.
    const std::string wanted = ordinal <= 0xFFFF ? "#" + std::to_string(ordinal) : std::string(procName);
    std::lock_guard<std::mutex> lock(g_moduleTableMutex);
    for (const auto& entry : Modules())
    {
        if (reinterpret_cast<HMODULE>(entry.second.get()) != module)
        {
            continue;
        }
        for (const auto& [name, proc] : entry.second->exports)
        {
            if (name == wanted)
            {
                return proc;
            }
        }
        break;
    }
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
}

BOOL FreeLibrary(HMODULE module)
{
    if (!module)
    {
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(g_moduleTableMutex);
    for (const auto& entry : Modules())
    {
        if (reinterpret_cast<HMODULE>(entry.second.get()) == module && entry.second->loadCount > 0)
        {
            --entry.second->loadCount;
            return TRUE;
        }
    }
    return FALSE;
}
