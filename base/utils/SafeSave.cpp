/*
 * Saves a file by handing prefix and data, in that order, to the platform's whole-file writer.
 */
#include "base/utils/SafeSave.h"

#include "platform/win32/SafeFileWriter.h"

bool WriteFileSafely(const std::wstring& path, const void* prefix, std::size_t prefixSize, const void* data,
                     std::size_t size, std::string* failure)
{
    return win32::WriteWholeFile(path, {{prefix, prefixSize}, {data, size}}, true, failure);
}
