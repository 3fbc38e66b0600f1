/*
 * Plain functions over the log format templates, each fixing one set of argument types and their
 * order.
 */
#include "base/GameObject/GameObjectLog.h"

#include "base/utils/LogFormat.h"

void LogDebugCString(ErrorImpl* log, const std::wstring& format, const char* name, const std::wstring& text)
{
    LogDebugFormat(log, format, name ? name : "", text);
}

void LogDebugStringWString(ErrorImpl* log, bool condition, const std::wstring& format, const std::string& name,
                           const std::wstring& text)
{
    // Works like an assertion: a true condition stays silent.
    if (!condition)
    {
        LogDebugFormat(log, format, name, text);
    }
}

void LogConsoleWStringString(ErrorImpl* log, const std::wstring& format, const std::wstring& text,
                             const std::string& name)
{
    LogConsoleFormat(log, format, text, name);
}

void LogConsoleVec3WStringString(ErrorImpl* log, const std::wstring& format, const Vec3f& vector,
                                 const std::wstring& text, const std::string& name)
{
    // The vector fills three placeholders, so the format needs five '#' in the order x, y, z,
    // text, name.
    LogConsoleFormat(log, format, vector.x, vector.y, vector.z, text, name);
}
