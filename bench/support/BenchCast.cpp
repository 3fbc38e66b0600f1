/*
 * Builds a throwaway cast on disk and runs the engine, the language and the graphic data over it.
 * The constructor makes the folders and starts the engine libraries, after which callers write
 * their files and label them. Labels only grow a table in memory until Start writes it out and
 * loads it, so they have to be added before that call.
 */
#include "BenchCast.h"

#include "base/Application/EncryptionImpl.h"
#include "base/Application/LanguageImpl.h"
#include "base/graphic/data/GraphicData.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "engine/libraries/EngineLibraries.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/geometry/NiTriShapeData.h"
#include "engine/main/scene/NiNode.h"
#include "platform/win32/TextEncoding.h"

#include <cstdint>
#include <fstream>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace bench
{
// The process id keeps runs that overlap apart. The table begins with a byte order mark and its
// heading row.
BenchCast::BenchCast(const std::string& name)
    : m_root(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(getpid()))),
      m_table(L"\xfeff"
              L"folder\tlabel\ttextual\n")
{
    std::filesystem::create_directories(m_root / "text");
    std::filesystem::create_directories(CastRoot());
    SetLogFolder(ProgramPathOf(m_root / "log") + L"\\");
    ERROR()->consoleEnabled = false;
    RegisterEngineLibraries();
    LibraryLifecycleRegistry::RunInits();
}

BenchCast::~BenchCast()
{
    // The singletons end while the engine libraries are still running.
    DestroySingletons();
    LibraryLifecycleRegistry::RunShutdowns();
    std::error_code ignored;
    // The overload with an error code reports a failed removal there instead of throwing from the
    // destructor.
    std::filesystem::remove_all(m_root, ignored);
}

void BenchCast::Label(const std::wstring& folder, const std::wstring& name)
{
    m_table += folder + L"\t" + name + L"\tx\n";
}

void BenchCast::Start()
{
    const std::vector<std::uint8_t> bytes = win32::WideToUtf16Le(m_table);
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before SetLanguage is given its folder.
    std::ofstream(m_root / "text" / "en.txt", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ENCRYPTION()->Initialize({}, false, L"");
    LANGUAGE()->SetLanguage(L"en", {ProgramPathOf(m_root / "text")}, false);
    GRAPHICDATA()->AddCastFolder(ProgramPathOf(CastRoot()));
    GRAPHICDATA()->Initialize(false);
}

std::wstring BenchCast::ProgramPathOf(const std::filesystem::path& path)
{
    return L"Z:" + win32::Utf8ToWide(path.string());
}

std::string BenchCast::SceneFileBytes(NiNode* top)
{
    NiStream stream;
    stream.InsertTopObject(top);
    char* buffer = nullptr;
    std::uint32_t size = 0;
    stream.SaveToBuffer(buffer, size);
    // The explicit size keeps zero bytes inside the scene data. The buffer belongs to the caller,
    // so it is freed after the copy.
    std::string bytes(buffer, size);
    delete[] buffer;
    return bytes;
}

std::string BenchCast::TriangleSceneBytes(const std::string& name)
{
    // The smart pointer holds the node until its bytes have been taken.
    NiNodePtr top = new NiNode;
    top->SetName(name.c_str());
    auto* positions = new NiPoint3[3]{{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
    auto* triangles = new std::uint16_t[3]{0, 1, 2};
    auto* geometry = new NiTriShape(new NiTriShapeData(3, positions, nullptr, nullptr, nullptr, 0, 0, 1, triangles));
    geometry->SetName("part");
    top->AttachChild(geometry);
    return SceneFileBytes(top);
}
} // namespace bench
