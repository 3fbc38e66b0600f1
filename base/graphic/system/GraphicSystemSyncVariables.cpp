/*
 * Reads text variables as wide text and splits paths into folder and name for the graphics
 * synchronisation.
 */
#include "base/graphic/system/GraphicSystemSyncVariables.h"

#include "base/utils/StringConvert.h"

namespace graphicsync
{
std::wstring ReadText(GameObject& object, KeyId key)
{
    if (object.HasWString(key))
    {
        return *object.WStringAt(key);
    }
    return object.HasString(key) ? ToWide(*object.StringAt(key)) : std::wstring();
}

void SplitAtLastBackslash(const std::wstring& path, std::wstring& folder, std::wstring& name)
{
    const std::size_t slash = path.rfind(L'\\');
    if (slash == std::wstring::npos)
    {
        // The folder is left untouched, so the caller's preset folder serves as the default.
        name = path;
        return;
    }
    folder = path.substr(0, slash);
    name = path.substr(slash + 1);
}
} // namespace graphicsync
