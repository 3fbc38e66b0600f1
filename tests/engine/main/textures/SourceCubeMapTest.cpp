/*
 * Tests a cube map texture whose faces carry either pixel data stored in the scene file or the
 * name of an image on disk. Both tests fill a cube, save it to bytes, load those bytes through a
 * stream and compare the faces. The second test needs real images, made with the system's convert
 * program, and is skipped when that fails.
 */
#include "EngineTestSupport.h"

#include "engine/main/textures/NiSourceCubeMap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace
{
// A size of 0 stands for the whole buffer; another value makes the stream see just that many
// leading bytes, as if the file had been cut off.
NiObjectPtr LoadCubeMapBytes(const std::vector<std::uint8_t>& bytes, NiStream& stream, std::uint32_t size = 0)
{
    const auto length = size ? size : static_cast<std::uint32_t>(bytes.size());
    return stream.LoadFromBuffer(reinterpret_cast<const char*>(bytes.data()), length) ? stream.GetObjectAt(0) : nullptr;
}
} // namespace

TEST(SourceCubeMap, FacesOfPixelDataRoundTrip)
{
    NiPointer<NiSourceCubeMap> cube = static_cast<NiSourceCubeMap*>(NiSourceCubeMap::CreateObject());
    for (std::uint32_t face = 0; face < NiSourceCubeMap::FaceCount; ++face)
    {
        auto* pixels = new NiPixelData(2, 2, PixelFormat::STD_RGBA32);
        // The first byte is the face number plus one, so faces that come back in the wrong order
        // are noticed: face 5 must hold 6.
        pixels->GetPixels()[0] = static_cast<std::uint8_t>(face + 1);
        cube->SetFacePixelData(face, pixels);
    }
    // Face 3 has both a name and pixels, and both must come back. The plain file name of the cube
    // is that of face 0, which stays unset here.
    cube->SetFaceFileName(3, "side.tga");
    cube->SetPrefs({2, 1, 2});
    const std::vector<std::uint8_t> bytes = SaveToBytes({cube});

    NiStream stream;
    NiObjectPtr object = LoadCubeMapBytes(bytes, stream);
    auto* read = NiDynamicCast<NiSourceCubeMap>(object.Get());
    ASSERT_TRUE(read) << stream.GetLastErrorMessage();
    EXPECT_TRUE(read->IsEqualTo(cube));
    EXPECT_EQ(read->GetFacePixelData(5)->GetPixels()[0], 6);
    EXPECT_STREQ(read->GetFaceFileName(3), "side.tga");
    EXPECT_EQ(read->GetFileName(), nullptr) << "face 0 has no name";

    read->SetFacePixelData(2, nullptr);
    EXPECT_FALSE(read->IsEqualTo(cube));

    // One cut is three bytes before the end, the other in the middle. A new stream per cut keeps
    // an earlier failure from affecting the next load.
    for (std::uint32_t cut :
         {static_cast<std::uint32_t>(bytes.size() - 3), static_cast<std::uint32_t>(bytes.size() / 2)})
    {
        NiStream damaged;
        EXPECT_EQ(LoadCubeMapBytes(bytes, damaged, cut), nullptr) << cut;
    }
}

TEST(SourceCubeMap, ExternalFacesAreReadFromFiles)
{
    // Must come before the load, because the faces are decoded without a further call from the
    // test.
    InstallFullImageConverter();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "menagerie-cube-test";
    std::filesystem::create_directories(folder);
    const std::string right = (folder / "right.png").string();
    const std::string up = (folder / "up.tga").string();
    if (std::system(("/usr/bin/convert -size 4x4 xc:white '" + right + "' 2>/dev/null").c_str()) != 0 ||
        std::system(("/usr/bin/convert -size 4x4 xc:black '" + up + "' 2>/dev/null").c_str()) != 0)
    {
        // The skip leaves the test at once, so the folder has to be removed first.
        std::filesystem::remove_all(folder);
        GTEST_SKIP() << "/usr/bin/convert is not available";
    }
    NiPointer<NiSourceCubeMap> cube = static_cast<NiSourceCubeMap*>(NiSourceCubeMap::CreateObject());
    cube->SetFaceFileName(0, right.c_str());
    cube->SetFaceFileName(2, up.c_str());
    // This face names a file that is never made. The load must still succeed, with no pixels for
    // the face.
    cube->SetFaceFileName(4, (folder / "missing.bmp").string().c_str());
    const std::vector<std::uint8_t> bytes = SaveToBytes({cube});

    NiStream stream;
    NiObjectPtr object = LoadCubeMapBytes(bytes, stream);
    auto* read = NiDynamicCast<NiSourceCubeMap>(object.Get());
    ASSERT_TRUE(read) << stream.GetLastErrorMessage();
    EXPECT_STREQ(read->GetFileName(), right.c_str());
    ASSERT_TRUE(read->GetFacePixelData(0));
    ASSERT_TRUE(read->GetFacePixelData(2));
    EXPECT_EQ(read->GetFacePixelData(2)->GetWidth(), 4u);
    EXPECT_EQ(read->GetFacePixelData(4), nullptr);
    EXPECT_EQ(read->GetCurrentFace(), 2u) << "the last face found on disk";
    // Faces 0 and 2 are found and 4 is not, so the current face is 2 and the general pixel data
    // getter answers for that face.
    EXPECT_EQ(read->GetSourcePixelData(), read->GetFacePixelData(2));

    // Drops the pixels of the current face alone; face 0 keeps its own.
    read->DestroyPixelData();
    EXPECT_EQ(read->GetSourcePixelData(), nullptr);
    EXPECT_EQ(read->GetFacePixelData(2), nullptr);
    EXPECT_TRUE(read->GetFacePixelData(0));
    std::filesystem::remove_all(folder);
}
