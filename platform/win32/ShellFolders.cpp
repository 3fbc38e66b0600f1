/*
 * Finds the user's folders from the XDG environment variables, the user-dirs.dirs file and the
 * home folder, taking the first source that gives a usable answer. SHGetFolderPathW turns a folder
 * id into one of these host paths, creates it if asked, and only then converts it to program form
 * for the caller's buffer. Nothing is cached, so a changed environment shows in the next call.
 */
#include "platform/win32/ShellFolders.h"

#include "platform/win32/PathResolver.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <fstream>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::string HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
    {
        return home;
    }
    // Without a usable HOME, the home folder comes from the user database.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
    {
        return pw->pw_dir;
    }
    return "/tmp";
}

std::string ConfigHome()
{
    // A relative or empty value is ignored, as the XDG rules ask for absolute paths.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/')
    {
        return config;
    }
    return HomeFolder() + "/.config";
}

// Reads XDG_DOCUMENTS_DIR from user-dirs.dirs ("$HOME/Documents" form).
std::string DocumentsFromUserDirs()
{
    std::ifstream in(ConfigHome() + "/user-dirs.dirs");
    std::string line;
    while (std::getline(in, line))
    {
        const std::string key = "XDG_DOCUMENTS_DIR=";
        // The key must start the line, so lines commented out with # are passed over.
        if (line.rfind(key, 0) != 0)
        {
            continue;
        }
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        {
            value = value.substr(1, value.size() - 2);
        }
        // With HOME=/home/user, "$HOME/Documents" becomes /home/user/Documents; 5 is the length of
        // "$HOME".
        if (value.rfind("$HOME", 0) == 0)
        {
            value = HomeFolder() + value.substr(5);
        }
        if (!value.empty() && value[0] == '/')
        {
            return value;
        }
    }
    return {};
}

// Creates the path one level at a time: "/a/b" tries "/a", then "/a/b". Errors from mkdir are
// ignored because existing levels fail too; the final stat decides.
bool MakeFolders(const std::string& path)
{
    std::string partial;
    std::size_t pos = 0;
    while (pos != std::string::npos)
    {
        pos = path.find('/', pos + 1);
        partial = path.substr(0, pos);
        if (!partial.empty())
        {
            mkdir(partial.c_str(), 0777);
        }
    }
    struct stat st
    {
    };
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
} // namespace

namespace win32
{
std::string DocumentsFolder()
{
    if (const char* docs = std::getenv("XDG_DOCUMENTS_DIR"); docs && *docs == '/')
    {
        return docs;
    }
    std::string fromFile = DocumentsFromUserDirs();
    if (!fromFile.empty())
    {
        return fromFile;
    }
    return HomeFolder() + "/Documents";
}

std::string DataHomeFolder()
{
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/')
    {
        return data;
    }
    return HomeFolder() + "/.local/share";
}
} // namespace win32

HRESULT SHGetFolderPathW(HWND, int csidl, HANDLE, DWORD, wchar_t* path)
{
    if (!path)
    {
        return E_INVALIDARG;
    }
    std::string host;
    // The low byte holds the folder id, so 0x8005 (create flag plus CSIDL_PERSONAL) still selects
    // case 5.
    switch (csidl & 0xFF)
    {
    case CSIDL_PERSONAL:
        host = win32::DocumentsFolder();
        break;
    case CSIDL_APPDATA:
    case CSIDL_LOCAL_APPDATA:
        host = win32::DataHomeFolder();
        break;
    case CSIDL_COMMON_APPDATA:
        host = win32::DataHomeFolder() + "/common";
        break;
    default:
        return E_INVALIDARG;
    }
    if ((csidl & CSIDL_FLAG_CREATE) && !MakeFolders(host))
    {
        return E_FAIL;
    }
    const std::wstring program = win32::ToProgramPath(host);
    // Leaves room for the terminator: at most MAX_PATH - 1 characters fit.
    if (program.size() >= MAX_PATH)
    {
        return E_FAIL;
    }
    std::wmemcpy(path, program.c_str(), program.size());
    path[program.size()] = L'\0';
    return S_OK;
}
