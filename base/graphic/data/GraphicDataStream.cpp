/*
 * Opens a scene file through the ENCRYPTION() service and feeds its bytes to the inherited
 * NiStream loader.
 */
#include "base/graphic/data/GraphicDataStream.h"

#include "base/Application/EncryptionImpl.h"
#include "base/graphic/data/GraphicDataFileStream.h"
#include "base/utils/File.h"
#include "base/utils/StringConvert.h"

#include <memory>

bool GraphicDataStream::LoadFile(const char* path)
{
    if (!path || !*path)
    {
        return false;
    }
    std::unique_ptr<File> file(ENCRYPTION()->OpenDataFile(ToWide(path)));
    if (!file)
    {
        return false;
    }
    GetSearchPath().SetReferencePath(path);
    // Declared after the file it reads from, so it is destroyed first.
    GraphicDataFileStream bytes(file.get());
    return LoadFromBinaryStream(bytes);
}
