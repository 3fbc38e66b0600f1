/*
 * Builds the files the graphic-data registry reads, starts the registry over them and records what
 * it prints. The tests write casts with Write or WriteStandardTree, admit them with WriteLabels
 * and then call Start, which scans both cast folders. Console lines arrive through a hook in a
 * file-level list that the three console queries search. TearDown deletes the singletons, so no
 * test sees another's registry, language or encryption state.
 */
#include "GraphicDataFixture.h"

#include "base/Application/EncryptionImpl.h"
#include "base/Application/LanguageImpl.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/scene/NiNode.h"
#include "engine/main/textures/NiImageConverter.h"

namespace
{
// Global because the hook is a plain function without access to the fixture; SetUp and TearDown
// clear it to keep tests apart.
std::vector<std::wstring> g_graphicDataConsole;

void RecordGraphicDataConsole(std::wstring line)
{
    g_graphicDataConsole.push_back(std::move(line));
}
} // namespace

void GraphicDataFixture::SetUp()
{
    SetLogFolder(temp.ProgramPath() + L"\\log\\");
    ERROR()->consoleEnabled = true;
    ERROR()->SetConsoleHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(RecordGraphicDataConsole));
    g_graphicDataConsole.clear();
    ENCRYPTION()->Initialize({}, false, L"");
}

void GraphicDataFixture::TearDown()
{
    DeleteSingleton<GraphicData>();
    DeleteSingleton<LanguageImpl>();
    DeleteSingleton<EncryptionImpl>();
    NiImageConverter::CreateDefault();
    NiSourceTexture::SetPlatformSubdirectory(nullptr);
    // The hook goes before the list is cleared, so nothing is recorded after that.
    ERROR()->SetConsoleHook(nullptr);
    g_graphicDataConsole.clear();
}

// "cast1/rootpic.png" comes back as the temporary folder plus \cast1\rootpic.png. Characters are
// widened one by one, so names must be plain ASCII.
std::wstring GraphicDataFixture::Write(const std::string& relative, const std::string& bytes)
{
    temp.Write(relative, bytes);
    std::wstring path = temp.ProgramPath() + L"\\";
    for (char ch : relative)
    {
        path.push_back(ch == '/' ? L'\\' : static_cast<wchar_t>(ch));
    }
    return path;
}

std::string GraphicDataFixture::SceneBytes(const char* name)
{
    NiNodePtr root = new NiNode;
    root->SetName(name);
    NiNodePtr position = new NiNode;
    position->SetName("position_node");
    position->SetTranslate(NiPoint3(1.0f, 2.0f, 3.0f));
    root->AttachChild(position);
    NiStream stream;
    stream.InsertTopObject(root);
    char* buffer = nullptr;
    std::uint32_t size = 0;
    EXPECT_TRUE(stream.SaveToBuffer(buffer, size));
    // The explicit size keeps zero bytes inside the binary scene. SaveToBuffer allocates the
    // buffer and the caller frees it.
    std::string bytes(buffer, size);
    delete[] buffer;
    return bytes;
}

void GraphicDataFixture::WriteLabels(const std::vector<std::pair<std::wstring, std::wstring>>& labels)
{
    std::wstring table = L"folder\tlabel\ttextual\n";
    for (const auto& [folder, label] : labels)
    {
        // The label doubles as its own display text: (building, kiosk) gives the row building,
        // kiosk, kiosk, separated by tabs.
        table += folder + L"\t" + label + L"\t" + label + L"\n";
    }
    temp.WriteUtf16("text/en.txt", table);
    // A failed ASSERT leaves only this function; the calling test or SetUp carries on.
    ASSERT_TRUE(LANGUAGE()->SetLanguage(L"en", {temp.ProgramPath() + L"\\text"}, false));
}

// cast1: animal/lion/{lion.kfm, lion.dds, mane.tga}, rootpic.png, building/{kiosk.nif, shed.nif,
// shed_anim.kf}, building/hd/kioskroof.dds; cast2: animal/lion/{lion.nif, tail.nif}. The shed's
// files have no label.
void GraphicDataFixture::WriteStandardTree()
{
    Write("cast1/animal/lion/lion.kfm", "not an actor");
    Write("cast1/animal/lion/lion.dds", "DDS ");
    Write("cast1/animal/lion/mane.tga", "tga");
    Write("cast1/rootpic.png", "png");
    Write("cast1/building/kiosk.nif", SceneBytes("kiosk"));
    Write("cast1/building/shed.nif", SceneBytes("shed"));
    Write("cast1/building/shed_anim.kf", SceneBytes("shed_anim"));
    Write("cast1/building/hd/kioskroof.dds", "DDS ");
    Write("cast2/animal/lion/lion.nif", SceneBytes("lion"));
    Write("cast2/animal/lion/tail.nif", SceneBytes("tail"));
    // Folders are relative to the cast folder and use backslashes; "." is the cast folder itself,
    // where rootpic.png lies.
    WriteLabels({{L"animal\\lion", L"lion"},
                 {L"animal\\lion", L"mane"},
                 {L"animal\\lion", L"tail"},
                 {L".", L"rootpic"},
                 {L"building", L"kiosk"},
                 {L"building\\hd", L"kioskroof"}});
}

GraphicData* GraphicDataFixture::Start(bool strict, const std::wstring& quality)
{
    // Deleting the old registry first makes a second Start in one test begin empty, but pointers
    // from the earlier Start are then dangling. The new registry is returned even when Initialize
    // fails, since EXPECT only records the failure.
    DeleteSingleton<GraphicData>();
    GraphicData* graphicData = GRAPHICDATA();
    graphicData->AddCastFolder(CastPath(1));
    graphicData->AddCastFolder(CastPath(2));
    graphicData->SetTextureQuality(quality);
    EXPECT_TRUE(graphicData->Initialize(strict));
    return graphicData;
}

std::wstring GraphicDataFixture::CastPath(int index) const
{
    return temp.ProgramPath() + L"\\cast" + std::to_wstring(index);
}

// The closing quote is part of the search, so "lion" does not count a line that says "lion.dds".
// Each line counts once, however often the text occurs in it.
int GraphicDataFixture::ConsoleCount(const std::wstring& text) const
{
    int count = 0;
    for (const std::wstring& line : g_graphicDataConsole)
    {
        count += line.find(L"COMMENT: \"" + text + L"\"") != std::wstring::npos ? 1 : 0;
    }
    return count;
}

bool GraphicDataFixture::ConsoleHas(const std::wstring& part) const
{
    for (const std::wstring& line : g_graphicDataConsole)
    {
        if (line.find(part) != std::wstring::npos)
        {
            return true;
        }
    }
    return false;
}

int GraphicDataFixture::ConsoleContaining(const std::wstring& part) const
{
    int count = 0;
    for (const std::wstring& line : g_graphicDataConsole)
    {
        count += line.find(part) != std::wstring::npos ? 1 : 0;
    }
    return count;
}
