// The GUI texture pool's bookkeeping: lookups in list order, releases with the last reference,
// device notices and memory figures.
#include "GuiFixture.h"

#include "base/gui/drawing/GuiTexture.h"
#include "base/gui/drawing/GuiTextureManager.h"

#include <map>
#include <memory>

using namespace gui;
using List = GuiTextureManager::List;

namespace
{
// What happened to the test textures, kept outside them so it outlives them.
struct TextureLog
{
    // Keyed by name, so textures that share a name also share one entry.
    std::map<std::wstring, int> deviceStates;
    // Names in the order in which the textures were destroyed.
    std::vector<std::wstring> destroyed;
};

// A texture that counts its references and reports to the log. The destructor is private, so
// outside code can end it only through Release. It keeps a reference to the log, which must
// outlive it.
class TestTexture : public GuiTexture
{
public:
    TestTexture(std::wstring name, std::wstring key, std::uint32_t bytes, TextureLog& log)
        : m_name(std::move(name)), m_key(std::move(key)), m_bytes(bytes), m_log(log)
    {
    }
    void Release() override
    {
        if (--m_references == 0)
        {
            // The name has to be logged before the delete, since no member may be touched after
            // it.
            m_log.destroyed.push_back(m_name);
            delete this;
        }
    }
    void OnDeviceChange(std::int32_t state) override { m_log.deviceStates[m_name] = state; }
    // An empty key matches nothing, not even an empty search, so textures made without a key stay
    // invisible to Find.
    bool AcceptsKey(const std::wstring& key) const override { return !m_key.empty() && key == m_key; }
    std::uint32_t GetMemorySize() const override { return m_bytes; }
    void AddReference() override { ++m_references; }
    std::int32_t GetReferenceCount() const override { return m_references; }
    const std::wstring& GetName() const override { return m_name; }
    std::uint32_t GetWidth() const override { return 0; }
    std::uint32_t GetHeight() const override { return 0; }
    bool IsOpaqueAt(std::int32_t, std::int32_t) override { return false; }

private:
    ~TestTexture() override = default;

    std::wstring m_name;
    std::wstring m_key;
    std::uint32_t m_bytes;
    TextureLog& m_log;
    // Starts with the creator's reference. A pool takes this one over in Add, without counting
    // another.
    std::int32_t m_references = 1;
};

class GuiTextureManagerTest : public GuiTest
{
protected:
    // The result belongs to the test until a pool takes it. A texture that is not added must be
    // released by hand.
    TestTexture* Make(const wchar_t* name, const wchar_t* key = L"", std::uint32_t bytes = 0)
    {
        return new TestTexture(name, key, bytes, log);
    }
    // A fixture member, so it outlives the pools, which are local to the tests and still release
    // textures as they end.
    TextureLog log;
};
} // namespace

TEST_F(GuiTextureManagerTest, LookupsSearchTheFirstListThenTheSecond)
{
    GuiTextureManager pool;
    auto* second = Make(L"button", L"", 64);
    auto* first = Make(L"button", L"", 16);
    auto* keyed = Make(L"keyed", L"white4x4", 1024);
    // The second list is filled first, so finding the other button shows that the order of the
    // lists decides and not the order of adding.
    pool.Add(second, List::Second);
    pool.Add(first, List::First);
    pool.Add(keyed, List::Second);
    pool.Add(nullptr, List::First);
    EXPECT_EQ(pool.GetList(List::First).size(), 1u);

    EXPECT_EQ(pool.FindByName(L"button"), first);
    EXPECT_EQ(first->GetReferenceCount(), 1) << "counting is off";
    pool.countReferences = true;
    EXPECT_EQ(pool.FindByName(L"button"), first);
    EXPECT_EQ(first->GetReferenceCount(), 2);
    EXPECT_EQ(pool.FindByName(L"missing"), nullptr);

    // Find takes no reference, even with counting on: keyed still has just one, and ReleaseAll
    // below destroys it.
    EXPECT_EQ(pool.Find(L"white4x4"), keyed);
    EXPECT_EQ(pool.Find(L"nothing accepts this"), nullptr);
    EXPECT_EQ(pool.GetMemoryUsage(), 64u + 16u + 1024u);

    pool.NotifyDevice(3);
    // Three textures were notified, but the two buttons share one name and so one entry.
    EXPECT_EQ(log.deviceStates.size(), 2u);
    EXPECT_EQ(log.deviceStates[L"keyed"], 3);

    pool.ReleaseAll();
    EXPECT_TRUE(pool.GetList(List::First).empty());
    EXPECT_TRUE(pool.GetList(List::Second).empty());
    // The button logged here is the one from the second list. The first one went from two
    // references to one and lives on.
    EXPECT_EQ(log.destroyed, (std::vector<std::wstring>{L"button", L"keyed"}))
        << "the first list's button holds a second reference";
    // Gives back the reference that the counting FindByName took. The pool has already let go of
    // its own.
    first->Release();
}

TEST_F(GuiTextureManagerTest, TheLastReleaseTakesEveryEntryOutOfBothLists)
{
    GuiTextureManager pool;
    auto* shared = Make(L"shared");
    // Two references, so the first release leaves one and both entries stay. The second reaches
    // zero and must clear both lists.
    shared->AddReference();
    pool.Add(shared, List::First);
    pool.Add(shared, List::Second);

    pool.Release(shared);
    EXPECT_EQ(shared->GetReferenceCount(), 1);
    EXPECT_EQ(pool.GetList(List::First).size(), 1u);
    EXPECT_EQ(pool.GetList(List::Second).size(), 1u);

    pool.Release(shared);
    EXPECT_EQ(log.destroyed, std::vector<std::wstring>{L"shared"});
    EXPECT_TRUE(pool.GetList(List::First).empty());
    EXPECT_TRUE(pool.GetList(List::Second).empty()) << "no entry may point at the destroyed texture";

    // Null and textures the pool does not hold are ignored.
    pool.Release(nullptr);
    auto* stranger = Make(L"stranger");
    // The count stays at 1, because the pool does not release what it does not hold.
    pool.Release(stranger);
    EXPECT_EQ(stranger->GetReferenceCount(), 1);
    stranger->Release();

    // A pool that ends releases what it holds, once per texture even when listed twice.
    {
        GuiTextureManager ending;
        auto* twice = Make(L"twice");
        ending.Add(twice, List::First);
        // One reference but two entries: releasing once per entry would call a texture that has
        // already been destroyed.
        ending.Add(twice, List::Second);
    }
    EXPECT_EQ(log.destroyed.back(), L"twice");
}
