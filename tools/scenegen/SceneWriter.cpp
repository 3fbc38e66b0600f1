/*
 * Turns a scene into file contents in memory and stores them below the cast folder, touching only
 * files whose contents differ. WriteScene encodes the scene and its pictures, then passes each
 * result to WriteFileIfChanged, which compares it with the file on disk before replacing it.
 * Failures come back as false with a reason in the error text.
 */
#include "tools/scenegen/SceneWriter.h"

#include "engine/main/core/NiStream.h"
#include "platform/win32/PathResolver.h"
#include "platform/win32/SafeFileWriter.h"
#include "tools/scenegen/TgaFile.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>

namespace
{
bool SameBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::error_code ec;
    // The cheap checks come first, so contents are read only when the sizes match. A missing file
    // or a failed size query counts as different, which leads to a write.
    if (!std::filesystem::is_regular_file(path, ec) || std::filesystem::file_size(path, ec) != bytes.size() || ec)
    {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> existing((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return existing == bytes;
}
} // namespace

std::vector<std::uint8_t> EncodeScene(const GeneratedScene& scene)
{
    NiStream stream;
    stream.InsertTopObject(scene.m_spRoot);
    char* buffer = nullptr;
    std::uint32_t size = 0;
    if (!stream.SaveToBuffer(buffer, size))
    {
        // The writer may have allocated before it failed; deleting a null pointer does nothing.
        delete[] buffer;
        return {};
    }
    // Takes ownership before the copy below, so the buffer is freed even if the vector's
    // allocation throws.
    std::unique_ptr<char[]> owned(buffer);
    return std::vector<std::uint8_t>(buffer, buffer + size);
}

bool WriteFileIfChanged(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes, bool& changed,
                        std::string& error)
{
    changed = false;
    if (SameBytes(path, bytes))
    {
        return true;
    }
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    // The error code is tested rather than the return value, because create_directories also
    // returns false when the folder already exists.
    if (ec)
    {
        error = "cannot create folder " + path.parent_path().string() + ": " + ec.message();
        return false;
    }
    std::string failure;
    const std::string host = std::filesystem::absolute(path).lexically_normal().string();
    if (!win32::WriteWholeFile(win32::ToProgramPath(host), {{bytes.data(), bytes.size()}}, false, &failure))
    {
        error = failure;
        return false;
    }
    changed = true;
    return true;
}

bool WriteScene(const GeneratedScene& scene, const std::filesystem::path& castFolder, SceneWriteReport& report,
                std::string& error)
{
    const std::filesystem::path folder = castFolder / scene.m_kFolder;
    const std::vector<std::uint8_t> sceneBytes = EncodeScene(scene);
    if (sceneBytes.empty())
    {
        error = "the scene writer refused " + scene.m_kFolder + "/" + scene.m_kName;
        return false;
    }
    struct Output
    {
        std::filesystem::path m_kPath;
        std::vector<std::uint8_t> m_kBytes;
    };
    // Everything is encoded before the first file is written. If a write then fails, the files
    // before it stay on disk and stay listed in the report.
    std::vector<Output> outputs;
    outputs.push_back({folder / (scene.m_kName + ".nif"), sceneBytes});
    for (const GeneratedTexture& texture : scene.m_kTextures)
    {
        outputs.push_back({folder / texture.m_kFileName, EncodeTga(texture.m_kImage)});
    }
    for (const Output& output : outputs)
    {
        bool changed = false;
        if (!WriteFileIfChanged(output.m_kPath, output.m_kBytes, changed, error))
        {
            return false;
        }
        (changed ? report.m_kWritten : report.m_kUnchanged).push_back(output.m_kPath);
    }
    return true;
}
