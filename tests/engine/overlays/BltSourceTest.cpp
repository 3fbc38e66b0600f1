/*
 * Covers a blit source's place in the global list, where its size comes from, and what survives
 * saving and loading. The list test compares snapshots taken under the list's lock and counts
 * relative to the sources that were there before. The streaming tests turn sources into bytes with
 * SaveToBytes and read them back, from memory through LoadBytes or from a real scene file when
 * names have to be resolved against its folder. The saved bytes are also cut short and altered to
 * check that damage is refused as corrupt.
 */
#include "OverlayTestSupport.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <mutex>

namespace
{
// The lock is held for the whole walk, so no thread that takes the same lock can link or unlink a
// source meanwhile. The pointers do not keep the sources alive: once a source is released, its
// entry in an older snapshot may be compared but not followed.
std::vector<const NiBltSource*> ListedSources()
{
    std::lock_guard<std::recursive_mutex> lock(NiBltSource::ListLock());
    std::vector<const NiBltSource*> sources;
    for (const NiBltSource* source = NiBltSource::GetListHead(); source; source = source->GetListNext())
    {
        sources.push_back(source);
    }
    return sources;
}

// Reports 7 by 9, unlike the 16 by 8 pixel data used beside it, so a test can tell which of the
// two answered. The destructor writes through the caller's pointer, so the flag has to outlive the
// source that holds this object.
class FixedBltData : public NiBltSource::RendererData
{
public:
    explicit FixedBltData(bool* deleted) : m_pbDeleted(deleted) {}
    ~FixedBltData() override { *m_pbDeleted = true; }
    std::uint32_t GetWidth() const override { return 7; }
    std::uint32_t GetHeight() const override { return 9; }

private:
    bool* m_pbDeleted;
};
} // namespace

TEST(BltSource, EverySourceStandsInTheListFromCreationToDestruction)
{
    // New sources join at the end, so with before = 0 the three land at indexes 0, 1 and 2.
    const std::size_t before = ListedSources().size();
    NiBltSourcePtr a = new NiBltSource;
    NiBltSourcePtr b = new NiBltSource;
    NiBltSourcePtr c = new NiBltSource;
    std::vector<const NiBltSource*> listed = ListedSources();
    ASSERT_EQ(listed.size(), before + 3);
    EXPECT_EQ(listed[before], a.Get());
    EXPECT_EQ(listed[before + 2], c.Get());

    // Null drops the only reference, so b is destroyed and must unlink itself; c then moves up
    // from before + 2 to before + 1.
    b = nullptr; // middle
    listed = ListedSources();
    ASSERT_EQ(listed.size(), before + 2);
    EXPECT_EQ(listed[before + 1], c.Get());
    c = nullptr; // tail
    // Adding right after the tail has gone shows that the end of the list went back to a; a stale
    // end would lose d.
    NiBltSourcePtr d = new NiBltSource;
    listed = ListedSources();
    ASSERT_EQ(listed.size(), before + 2);
    EXPECT_EQ(listed.back(), d.Get());
    a = nullptr; // head, when nothing was there before
    d = nullptr;
    EXPECT_EQ(ListedSources().size(), before);
}

TEST(BltSource, SizeComesFromRendererDataThenPixelData)
{
    NiBltSourcePtr source = new NiBltSource;
    EXPECT_EQ(source->GetWidth(), 0u);
    source->SetPixelData(new NiPixelData(16, 8, PixelFormat::STD_RGBA32));
    EXPECT_EQ(source->GetWidth(), 16u);
    EXPECT_EQ(source->GetHeight(), 8u);
    bool deleted = false;
    // Both kinds of data are present from here on, and the renderer's size takes precedence.
    source->SetRendererData(new FixedBltData(&deleted));
    EXPECT_EQ(source->GetWidth(), 7u);
    EXPECT_EQ(source->GetHeight(), 9u);
    source = nullptr;
    EXPECT_TRUE(deleted);
}

TEST(BltSource, InternalSourcesStreamTheirPixelDataLink)
{
    // The guard's smart pointer keeps the renderer alive, so this raw pointer stays usable until
    // the test ends.
    auto* renderer = new RecordingRenderer(800, 600);
    CurrentRenderer current(renderer);

    // Without pixel data: the bytes 0, 0 and no link taken when resolved.
    NiBltSourcePtr empty = new NiBltSource;
    std::vector<std::uint8_t> bytes = SaveToBytes({empty});
    const std::size_t at = FirstBlockOffset(bytes);
    // The block is just the 2 bytes; the 8 others follow the last block, so there is no room for a
    // link.
    ASSERT_EQ(bytes.size(), at + 2 + 8);
    EXPECT_EQ(bytes[at], 0);
    EXPECT_EQ(bytes[at + 1], 0);
    LoadResult loaded = LoadBytes(bytes);
    ASSERT_TRUE(loaded.m_bLoaded);
    // Borrowed from loaded, so it goes stale when loaded is assigned again below and has to be
    // fetched anew.
    auto* copy = NiDynamicCast<NiBltSource>(loaded.m_kTops[0].Get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetPixelData(), nullptr);
    EXPECT_EQ(copy->GetFileName(), nullptr);
    EXPECT_TRUE(copy->IsEqualTo(empty));
    // The renderer is asked for its data once the links are resolved.
    EXPECT_EQ(renderer->Count("create blt"), 1u);
    // The copy has no pixel data, so this width can only come from the data that MakeBltSourceData
    // attached.
    EXPECT_EQ(copy->GetWidth(), renderer->m_uiImageWidth);

    NiBltSourcePtr pixels = new NiBltSource;
    pixels->SetPixelData(new NiPixelData(4, 2, PixelFormat::STD_RGBA32));
    bytes = SaveToBytes({pixels});
    loaded = LoadBytes(bytes);
    ASSERT_TRUE(loaded.m_bLoaded);
    copy = NiDynamicCast<NiBltSource>(loaded.m_kTops[0].Get());
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->GetPixelData(), nullptr);
    EXPECT_TRUE(copy->GetPixelData()->IsEqualTo(pixels->GetPixelData()));

    EXPECT_EQ(CountAcceptedTruncations(bytes, FirstBlockOffset(bytes)), 0u);
    // The pixel-data link names the blit source itself.
    std::memset(bytes.data() + FirstBlockOffset(bytes) + 2, 0, 4);
    // The link follows the block's first two bytes. As 0 it points at object 0, the blit source,
    // which cannot serve as pixel data.
    EXPECT_EQ(LoadBytes(bytes).m_iError, NiStream::ERROR_CORRUPT);
}

TEST(BltSource, ExternalSourcesFindTheirFileNextToTheSceneFile)
{
    testsupport::TempFolder folder;
    folder.Write("cursor.bmp", "BM");
    NiBltSourcePtr found = new NiBltSource;
    // The file lies directly in the folder and not under art, so finding it shows that the
    // directory part is dropped for the search.
    found->SetFileName("art\\cursor.bmp");
    NiBltSourcePtr missing = new NiBltSource;
    missing->SetFileName("art\\absent.bmp");
    missing->SetPixelData(new NiPixelData(4, 2, PixelFormat::STD_RGBA32)); // not written: the name wins
    const std::vector<std::uint8_t> bytes = SaveToBytes({found, missing});
    {
        // The inner scope closes the file, and so writes it out, before LoadFile opens it.
        std::ofstream file(folder.Path() / "scene.nif", std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    NiStream stream;
    ASSERT_TRUE(stream.LoadFile((folder.Path() / "scene.nif").string().c_str())) << stream.GetLastErrorMessage();
    ASSERT_EQ(stream.GetObjectCount(), 2u);
    auto* readFound = NiDynamicCast<NiBltSource>(stream.GetObjectAt(0));
    auto* readMissing = NiDynamicCast<NiBltSource>(stream.GetObjectAt(1));
    ASSERT_TRUE(readFound && readMissing);
    // Only the platform name takes the resolved path; the stored name stays as it was saved.
    EXPECT_STREQ(readFound->GetFileName(), "art\\cursor.bmp");
    const std::string platform = readFound->GetPlatformFileName();
    // Joining an empty name leaves a trailing separator, so the whole folder name has to match and
    // not just the start of a longer one.
    EXPECT_NE(platform.find((folder.Path() / "").string()), std::string::npos) << platform;
    EXPECT_EQ(platform.substr(platform.size() - 10), "cursor.bmp");
    EXPECT_STREQ(readMissing->GetPlatformFileName(), "art\\absent.bmp") << "not found: name kept";
    EXPECT_EQ(readMissing->GetPixelData(), nullptr);

    NiViewerStringsArray strings;
    readFound->AddViewerStrings(strings);
    EXPECT_EQ(strings.back(), MakeViewerHeaderString("NiBltSource"));
}
