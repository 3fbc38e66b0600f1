// The terrain block of level files: what the saver writes, what the reader refuses before the
// running game changes, and what it fixes.
#include "LocationFixture.h"
#include "SafeWriteCalls.h"
#include "WideHex.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/LoadPathEngine.h"
#include "base/graphic/environment/ExteriorAreaImpl.h"
#include "base/graphic/environment/PlantSystem.h"
#include "base/graphic/environment/RadarMap.h"
#include "base/terrain/SurfaceData.h"
#include "base/terrain/TerrainImpl.h"
#include "base/time/AITime.h"
#include "base/time/CDateImpl.h"
#include "base/utils/XMLDocument.h"
#include "base/utils/XMLLeaf.h"
#include "game/location/AppTerrain.h"
#include "game/location/CUndoSystemImpl.h"
#include "game/location/TerrainBlock.h"

#include "platform/pathfinding/PathFindingModule.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace
{
// Hexadecimal bytes of values in memory order, as the document keeps vectors.
template <class T> std::string Hex(std::initializer_list<T> values)
{
    // Values are written back to back, two digits a byte with the high half first. On a
    // little-endian machine Hex<std::int32_t>({6, -4}) gives "06000000fcffffff".
    std::string out;
    for (T value : values)
    {
        // The bytes are read as unsigned char so that the shift yields 0 to 15. With a signed
        // char, a byte such as 0xfc would shift to a negative number and index before the digits.
        const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
        for (std::size_t i = 0; i < sizeof(T); ++i)
        {
            static const char digits[] = "0123456789abcdef";
            out += digits[bytes[i] >> 4];
            out += digits[bytes[i] & 15];
        }
    }
    return out;
}
// Follows the names down from the root and returns the document's own value, so a caller can
// damage it in place. The answer is null when a name is missing, when a name on the way has no
// children, and for an empty path, because the root is a node map and not a value.
XMLValue* Leaf(XMLDocument& document, std::initializer_list<std::string_view> path)
{
    XMLNodeMap* map = &document.Tree().Root();
    XMLValue* value = nullptr;
    for (std::string_view name : path)
    {
        if (!map)
        {
            return nullptr;
        }
        auto found = map->find(name);
        if (found == map->end())
        {
            return nullptr;
        }
        value = &found->value;
        // The last name may be a plain value without children: a null map matters only when
        // another name follows, and the next pass checks for it.
        map = value->Children();
    }
    return value;
}

// Both the parent and the name must exist, since neither lookup is checked here. An empty parent
// list means the root, which Leaf cannot return.
void Erase(XMLDocument& document, std::initializer_list<std::string_view> parent, std::string_view name)
{
    XMLNodeMap* map = parent.size() ? Leaf(document, parent)->Children() : &document.Tree().Root();
    map->erase(map->find(name));
}
} // namespace

// Fixture for tests that take the terrain through a document and back. Paint gives the running
// singletons recognisable values, SaveInto turns them into a block, and a test then damages that
// block or hands it to Read, which only parses, or to AppTerrain::Load, which changes the game.
// CellValues takes the snapshots compared before and after.
class TerrainBlockTest : public LocationFixture
{
protected:
    // A 10 x 10 terrain with a value of its own in every field the block carries.
    void Paint()
    {
        // The terrain must already have its 100 grid points, because the loop counts to a fixed
        // 100. The fields repeat with different periods, so two swapped arrays would show: cell 20
        // gets surface 4, snow 6/7, irrigation 9/11 and decay 7/13.
        TerrainImpl* terrain = TERRAIN();
        GroundGrid& grid = terrain->GetGroundGrid();
        for (std::int32_t i = 0; i < 100; ++i)
        {
            // The small offset keeps cell 0 from being zero and gives the heights no short decimal
            // form, so rounding on the way through the file would show in a comparison of bits.
            grid.Heights()[i] = 0.001f * static_cast<float>(i) + 1e-7f;
            SurfaceData& data = grid.Surfaces()[i];
            data.baseSurface = data.currentSurface = i % 16;
            data.snow = static_cast<float>(i % 7) / 7.0f;
            data.irrigation = static_cast<float>(i % 11) / 11.0f;
            data.flags = static_cast<std::uint32_t>(i % 32) & ~SurfaceData::touched;
            data.decay = static_cast<float>(i % 13) / 13.0f;
        }
        terrain->SetTerrainHeightLimits(-123.456f, 9876.54f);
        // The count is larger than 32 bits can hold, so a save or load that narrowed it would be
        // noticed.
        AITIME()->m_Count = 1234567890123;
        GLOBALDATE()->SetStartDate(2012, 3, 17);
        GameObjectManager::SetIdCounter(4711);
    }

    // The block of the terrain as it stands, in a document of its own (not written anywhere).
    void SaveInto(XMLDocument& document) { ASSERT_TRUE(APPTERRAIN()->Save(document)); }

    // The 10 is the grid size of the running terrain, which the reader reports when the block has
    // no "ground".
    bool Read(XMLDocument& document, TerrainBlock& block) { return ReadTerrainBlock(document, 10, block); }

    // The path-finding library and the collision settings a location's mesh needs, so that the
    // load builds the environment cells with their lawn bits.
    void SetUp() override
    {
        LocationFixture::SetUp();
        RegisterPathFindingModule();
        CollisionSystemImpl* collision = COLLISIONSYSTEM();
        collision->SetLadder(50, 10.0f, 500.0f);
        for (const char* name : {"animal", "visitor", "staff"})
        {
            collision->SetPassUnderHeight(name);
            collision->SetStepOverHeight(name);
        }
    }
    void TearDown() override
    {
        // Objects go while the fixture's systems still stand. The path-finding module is
        // unregistered after the base teardown, so it outlives whatever that teardown still
        // releases.
        GAMEOBJECTMANAGER()->Clear();
        LocationFixture::TearDown();
        UnregisterPathFindingModule();
    }

    // Heights (bits), painted surfaces, snow, irrigation, flags, decay, overlay of every cell (the
    // shown surface follows the slopes).
    static std::vector<std::uint32_t> CellValues()
    {
        // Each cell adds seven entries, five floats as bits and then two integers, so a 10 x 10
        // terrain gives 700. Comparing bits is stricter than comparing floats: 0 and -0 differ,
        // and a NaN equals itself.
        std::vector<std::uint32_t> values;
        TerrainImpl* terrain = TERRAIN();
        GroundGrid& grid = terrain->GetGroundGrid();
        const std::int32_t n = terrain->GetNumGridPoints();
        for (std::int32_t i = 0; i < n * n; ++i)
        {
            const SurfaceData& data = grid.Surfaces()[i];
            for (float value : {grid.Heights()[i], data.snow, data.irrigation, data.decay, data.overlay})
            {
                std::uint32_t bits;
                std::memcpy(&bits, &value, sizeof(bits));
                values.push_back(bits);
            }
            values.push_back(static_cast<std::uint32_t>(data.baseSurface));
            values.push_back(data.flags);
        }
        return values;
    }
};

TEST_F(TerrainBlockTest, SaveWritesTheBlocksElementsWithTheirTypes)
{
    Paint();
    XMLDocument document;
    SaveInto(document);
    struct Expected
    {
        // The names behind each list live as long as the array below, because brace initialization
        // of an aggregate extends them like a temporary bound to a reference. An Expected returned
        // from a helper would hold a dangling list.
        std::initializer_list<std::string_view> path;
        XMLType type;
        bool vector;
    };
    const Expected expected[] = {
        {{"aicount"}, XMLType::Int64, false},
        {{"idxsurfacetable", "numsurfacelabels"}, XMLType::UInt, false},
        {{"idxsurfacetable", "surface00"}, XMLType::WString, false},
        {{"idxsurfacetable", "surface15"}, XMLType::WString, false},
        {{"ground", "numtiles"}, XMLType::Long, false},
        {{"ground", "numcellspertileside"}, XMLType::Long, false},
        {{"ground", "cellsize"}, XMLType::Float, false},
        {{"ground", "numcells"}, XMLType::Long, false},
        {{"ground", "gh"}, XMLType::Float, true},
        {{"ground", "st"}, XMLType::Long, true},
        {{"ground", "sw"}, XMLType::Float, true},
        {{"ground", "ir"}, XMLType::Float, true},
        {{"ground", "sflgs"}, XMLType::ULong, true},
        {{"ground", "dec"}, XMLType::Float, true},
        {{"ground", "minterrainheight"}, XMLType::Float, false},
        {{"ground", "maxterrainheight"}, XMLType::Float, false},
        {{"numcells"}, XMLType::Long, false},
        {{"terrain", "maxid"}, XMLType::ULong, false},
        {{"collisionsystem", "la"}, XMLType::Bool, true},
        {{"date"}, XMLType::ULong, false},
    };
    for (const Expected& entry : expected)
    {
        const XMLValue* value = Leaf(document, entry.path);
        // The assertion guards the dereferences that follow. The message prints the last name of
        // the path, so a path here must not be empty.
        ASSERT_NE(value, nullptr) << *std::prev(entry.path.end());
        EXPECT_EQ(value->type, entry.type) << *std::prev(entry.path.end());
        EXPECT_EQ(value->isVector, entry.vector) << *std::prev(entry.path.end());
        if (entry.vector)
        {
            // Elements holds raw bytes, not values: 100 cells of a four-byte Float make 400 bytes.
            EXPECT_EQ(value->Elements()->size(), 100u * XMLVectorElementSize(entry.type))
                << *std::prev(entry.path.end());
        }
    }
    // A date packs year, month and day with eight bits each for month and day: 17 March 2012 is
    // (2012 * 256 + 3) * 256 + 17 = 131,859,217.
    EXPECT_EQ(LoadScalar<XMLType::ULong>(*Leaf(document, {"date"})), (2012u * 256 + 3) * 256 + 17);
    EXPECT_EQ(*Leaf(document, {"idxsurfacetable", "surface06"})->WideText(), L"grass");
    EXPECT_EQ(LoadScalar<XMLType::Long>(*Leaf(document, {"numcells"})), 100);
    // The table has 16 surfaces, numbered from 0, so surface15 is the last label.
    EXPECT_EQ(Leaf(document, {"idxsurfacetable", "surface16"}), nullptr);
}

TEST_F(TerrainBlockTest, SurfaceLabelsHaveAtLeastTwoDigits)
{
    // Two digits are a minimum width and not a limit: 7 is padded to "07", while 123 keeps its
    // three digits.
    EXPECT_EQ(SurfaceLabelName(0), "surface00");
    EXPECT_EQ(SurfaceLabelName(7), "surface07");
    EXPECT_EQ(SurfaceLabelName(12), "surface12");
    EXPECT_EQ(SurfaceLabelName(123), "surface123");
}

TEST_F(TerrainBlockTest, SaveAnswersFalseWhenAWriteFails)
{
    // An array that cannot be opened (its name is taken) stops the save: nothing after it is
    // written, and the caller learns that the block is broken.
    {
        XMLDocument document;
        ASSERT_TRUE(document.Enter("ground"));
        ASSERT_TRUE(document.SetLong("sw", 5));
        // Leaving returns to the root, so the save enters this same "ground" element and meets the
        // scalar where it wants to open its "sw" array.
        document.Leave();
        EXPECT_FALSE(APPTERRAIN()->Save(document));
        // "st" is written before "sw" and "ir" after it, so these two checks pin down where the
        // save stopped. "date", outside "ground", shows that the failure ends the whole save and
        // not just this element.
        EXPECT_NE(Leaf(document, {"ground", "st"}), nullptr);
        EXPECT_EQ(Leaf(document, {"ground", "ir"}), nullptr);
        EXPECT_EQ(Leaf(document, {"date"}), nullptr);
    }
    // A stream whose disk refuses a write: the values written after it fail, and so does the save.
    {
        // With 129 x 129 = 16,641 cells a single float array takes 66,564 bytes. The block has to
        // be large enough for the stream to write during Save, because the test expects Save
        // itself, and not just Close, to report the refused write.
        ASSERT_TRUE(MakeTerrain(129));
        testsupport::SafeWriteCalls calls;
        calls.FailNext("write", ENOSPC);
        XMLDocument document;
        ASSERT_TRUE(document.Open(folder.ProgramPath() + L"\\level.loc", XMLDocument::kStream));
        EXPECT_FALSE(APPTERRAIN()->Save(document));
        // Close still reports the earlier failure, and no rename follows, so the incomplete output
        // does not take the place of a level under the final name.
        EXPECT_FALSE(document.Close());
        EXPECT_EQ(calls.Count("rename"), 0);
    }
}

TEST_F(TerrainBlockTest, ReaderRefusesDamagedBlocks)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* what;
        std::function<void(XMLDocument&)> damage;
    };
    const Case cases[] = {
        {"no numsurfacelabels", [](XMLDocument& d) { Erase(d, {"idxsurfacetable"}, "numsurfacelabels"); }},
        {"absurd numsurfacelabels",
         [](XMLDocument& d) {
             // About a billion labels: the count has to be refused before a name table of that
             // size is allocated.
             StoreScalar<XMLType::UInt>(*Leaf(d, {"idxsurfacetable", "numsurfacelabels"}), 1u << 30);
         }},
        {"no numtiles", [](XMLDocument& d) { Erase(d, {"ground"}, "numtiles"); }},
        {"no numcellspertileside", [](XMLDocument& d) { Erase(d, {"ground"}, "numcellspertileside"); }},
        {"no cellsize", [](XMLDocument& d) { Erase(d, {"ground"}, "cellsize"); }},
        {"no numcells", [](XMLDocument& d) { Erase(d, {"ground"}, "numcells"); }},
        {"numcells not N squared",
         [](XMLDocument& d) {
             StoreScalar<XMLType::Long>(*Leaf(d, {"ground", "numcells"}), 99);
         }},
        {"numtiles 0",
         [](XMLDocument& d) {
             StoreScalar<XMLType::Long>(*Leaf(d, {"ground", "numtiles"}), 0);
         }},
        {"numtiles negative",
         [](XMLDocument& d) {
             StoreScalar<XMLType::Long>(*Leaf(d, {"ground", "numtiles"}), -3);
         }},
        {"grid points 0",
         [](XMLDocument& d) {
             StoreScalar<XMLType::Long>(*Leaf(d, {"ground", "numcellspertileside"}), 0);
         }},
        {"grid points most negative",
         [](XMLDocument& d) {
             // Subtracting 1 from this value overflows a signed 32-bit integer, so the case also
             // covers the step from points per tile to grid points.
             StoreScalar<XMLType::Long>(*Leaf(d, {"ground", "numcellspertileside"}),
                                        std::numeric_limits<std::int32_t>::min());
         }},
        // 65,536 x 65,536 points would overflow N x N in 32 bits.
        {"sizes overflowing N squared",
         [](XMLDocument& d)
         {
             StoreScalar<XMLType::Long>(*Leaf(d, {"ground", "numtiles"}), 4096);
             StoreScalar<XMLType::Long>(*Leaf(d, {"ground", "numcellspertileside"}), 17);
             // The grid has 4096 * (17 - 1) + 1 = 65,537 points a side. Its square is
             // 4,295,098,369, which wraps to 131,073 in 32 bits, and that is exactly the number
             // stored here. A check done in 32 bits would find the sizes consistent, so the
             // refusal depends on wider arithmetic or a limit on N.
             StoreScalar<XMLType::Long>(*Leaf(d, {"ground", "numcells"}), static_cast<std::int32_t>(65537u * 65537u));
         }},
        {"cell size 0",
         [](XMLDocument& d) {
             StoreScalar<XMLType::Float>(*Leaf(d, {"ground", "cellsize"}), 0.0f);
         }},
        {"cell size negative",
         [](XMLDocument& d) {
             StoreScalar<XMLType::Float>(*Leaf(d, {"ground", "cellsize"}), -100.0f);
         }},
        {"cell size NaN",
         [nan](XMLDocument& d) {
             // Every ordered comparison with NaN is false, so a test for "zero or less" alone
             // would let this value through.
             StoreScalar<XMLType::Float>(*Leaf(d, {"ground", "cellsize"}), nan);
         }},
        {"cell size beyond an integer mesh",
         [](XMLDocument& d) {
             // One cell of 1e12 is already far beyond the largest 32-bit integer, about 2.1e9.
             StoreScalar<XMLType::Float>(*Leaf(d, {"ground", "cellsize"}), 1e12f);
         }},
        {"numtiles of another type",
         [](XMLDocument& d) {
             Leaf(d, {"ground", "numtiles"})->type = XMLType::ULong;
         }},
        {"heights as longs",
         [](XMLDocument& d) {
             // Just the type tag changes. Longs and floats both take four bytes, so the array
             // still has the right length for 100 cells and the type is the sole thing wrong with
             // it.
             Leaf(d, {"ground", "gh"})->type = XMLType::Long;
         }},
        {"surfaces as floats",
         [](XMLDocument& d) {
             Leaf(d, {"ground", "st"})->type = XMLType::Float;
         }},
        {"flags as a scalar",
         [](XMLDocument& d)
         {
             // The array is removed first so that its name is free. The scalar keeps the element
             // type ULong, which leaves "not a vector" as the one reason for refusal.
             Erase(d, {"ground"}, "sflgs");
             d.Enter("ground");
             d.SetULong("sflgs", 1);
             d.Leave();
         }},
        {"lawn bits as floats",
         [](XMLDocument& d) {
             Leaf(d, {"collisionsystem", "la"})->type = XMLType::Float;
         }},
    };
    for (const Case& entry : cases)
    {
        // Each case damages a freshly saved block, so its refusal has a single cause.
        XMLDocument document;
        SaveInto(document);
        entry.damage(document);
        TerrainBlock block;
        // Clearing right before the read makes sure that a logged reason comes from the reader and
        // not from the save or an earlier case.
        debug.clear();
        EXPECT_FALSE(Read(document, block)) << entry.what;
        EXPECT_FALSE(debug.empty()) << entry.what << ": no reason logged";
    }
}

TEST_F(TerrainBlockTest, ReaderTakesAHandWrittenBlock)
{
    // Two tiles of three points (N = 5): arrays shorter than N x N fill the highest indices; an
    // "st" beyond the table is the load's to clamp; the name table is informational.
    const std::string text = "<level>\n"
                             "<aicount.ll>777</aicount.ll>\n"
                             "<idxsurfacetable><numsurfacelabels.ui>124</numsurfacelabels.ui>"
                             "<surface07.wst>" +
                             WideHex("grass01") + "</surface07.wst><surface123.wst>" + WideHex("last") +
                             "</surface123.wst></idxsurfacetable>\n"
                             "<ground><numtiles.l>2</numtiles.l><numcellspertileside.l>3</numcellspertileside.l>"
                             "<cellsize.f>0.1</cellsize.f><numcells.l>25</numcells.l>"
                             "<gh.vf>" +
                             Hex<float>({9.0f, 1.0f, 2.0f}) + "</gh.vf><st.vl>" + Hex<std::int32_t>({6, 123, -4}) +
                             "</st.vl>" + "<sflgs.vul>" + Hex<std::uint32_t>({16}) + "</sflgs.vul>" +
                             "</ground>\n"
                             "<terrain><note.l>1</note.l></terrain>\n"
                             "<date.ul>" +
                             std::to_string((2012u * 256 + 1) * 256 + 1) + "</date.ul>\n</level>\n";
    XMLDocument document;
    ASSERT_TRUE(document.Tree().ReadText(text));
    // The reader looks for its elements below the current one. Blocks made by SaveInto lie at the
    // root, but here they are inside "level", which has to be entered first.
    ASSERT_TRUE(document.Enter("level"));
    TerrainBlock block;
    ASSERT_TRUE(Read(document, block));
    EXPECT_EQ(block.aiCount, 777);
    ASSERT_EQ(block.surfaceNames.size(), 124u);
    EXPECT_EQ(block.surfaceNames[7], L"grass01");
    EXPECT_EQ(block.surfaceNames[123], L"last");
    EXPECT_EQ(block.surfaceNames[8], L"");
    ASSERT_TRUE(block.hasGround);
    EXPECT_EQ(block.gridPoints, 5);
    EXPECT_EQ(block.cellSize, 0.1f);
    // N = 2 * (3 - 1) + 1 = 5 gives 25 cells, so three heights begin at cell 25 - 3 = 22. At
    // counts within the array: At(0) belongs to cell 22 and At(2) to cell 24. The single flag
    // likewise begins at 24.
    EXPECT_EQ(block.heights.firstIndex, 22u);
    EXPECT_EQ(block.heights.At<float>(0), 9.0f);
    EXPECT_EQ(block.heights.At<float>(2), 2.0f);
    EXPECT_EQ(block.surfaces.At<std::int32_t>(2), -4);
    EXPECT_EQ(block.flags.firstIndex, 24u);
    EXPECT_FALSE(block.snow.Present());
    EXPECT_FALSE(block.hasMinHeight);
    // "terrain" is present without a "maxid", so the element counts as found while maxId stays 0.
    EXPECT_TRUE(block.hasTerrain);
    EXPECT_EQ(block.maxId, 0u);
    EXPECT_FALSE(block.hasCollision);
    ASSERT_TRUE(block.hasDate);
    EXPECT_EQ(block.year, 2012);
    EXPECT_EQ(block.month, 1);
    EXPECT_EQ(block.day, 1);
}

TEST_F(TerrainBlockTest, ReaderClampsCountsAndDates)
{
    // Every logged row has exactly one value out of range, which is why one line is expected. A
    // month or day is moved to the nearest valid one, and the day limit depends on the month: 31
    // April becomes 30 April, while 30 December stays.
    struct Case
    {
        std::int64_t aiCount;
        std::uint32_t date;
        std::int64_t expectedCount;
        std::int32_t year, month, day;
        bool logged;
    };
    const Case cases[] = {
        {5, (2012u * 256 + 12) * 256 + 30, 5, 2012, 12, 30, false},
        {-1, (2012u * 256 + 1) * 256 + 1, 0, 2012, 1, 1, true},
        {std::numeric_limits<std::int64_t>::max(), (1u * 256 + 1) * 256 + 1, TerrainBlock::kMaxAICount, 1, 1, 1, true},
        {0, (2012u * 256 + 0) * 256 + 5, 0, 2012, 1, 5, true},
        {0, (2012u * 256 + 13) * 256 + 5, 0, 2012, 12, 5, true},
        {0, (2012u * 256 + 4) * 256 + 0, 0, 2012, 4, 1, true},
        {0, (2012u * 256 + 4) * 256 + 31, 0, 2012, 4, 30, true},
    };
    for (const Case& entry : cases)
    {
        XMLDocument document;
        ASSERT_TRUE(document.SetInt64("aicount", entry.aiCount));
        ASSERT_TRUE(document.SetULong("date", entry.date));
        TerrainBlock block;
        debug.clear();
        ASSERT_TRUE(Read(document, block));
        EXPECT_EQ(block.aiCount, entry.expectedCount) << entry.aiCount;
        EXPECT_EQ(block.year, entry.year) << entry.date;
        EXPECT_EQ(block.month, entry.month) << entry.date;
        EXPECT_EQ(block.day, entry.day) << entry.date;
        EXPECT_EQ(CountDebug(L"Terrain data invalid"), entry.logged ? 1 : 0) << entry.aiCount << " " << entry.date;
        // Without "ground" the running terrain's size stays.
        EXPECT_FALSE(block.hasGround);
        EXPECT_EQ(block.gridPoints, 10);
    }
}

TEST_F(TerrainBlockTest, SavedThenLoadedLocationsAreEqual)
{
    TerrainImpl* terrain = TERRAIN();
    ASSERT_TRUE(terrain->Initialize(1, 10, 100.3f, 1));
    AppTerrain* layer = SetUpCells();
    Paint();
    // Flags as a loaded cell has them: free set (the load sets it on every cell it fills), and
    // the overlay of exterior cells.
    for (std::int32_t i = 0; i < 100; ++i)
    {
        Cell(i).flags |= SurfaceData::free;
        // The overlay is not among the saved arrays; the load derives it from the exterior flag.
        // CellValues includes it, so it must have its derived value before the snapshot is taken.
        Cell(i).overlay = (Cell(i).flags & SurfaceData::exterior) ? 1.0f : 0.0f;
    }
    // The location's mesh, so that it has lawn bits to save.
    ASSERT_TRUE(LoadPathEngine(1, *COLLISIONSYSTEM(), 10, 100));
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    ASSERT_TRUE(collision->IsLoaded());
    for (std::int32_t i = 0; i < 100; ++i)
    {
        // The bits need a loaded mesh, hence the check above. Every third cell is set, so a
        // shifted or inverted array would not match after the load.
        collision->SetLawnBit(i, i % 3 == 0);
    }
    const std::vector<std::uint32_t> saved = CellValues();
    const std::wstring file = folder.ProgramPath() + L"\\level.loc";
    {
        XMLDocument document;
        ASSERT_TRUE(document.Open(file, XMLDocument::kCreate));
        ASSERT_TRUE(document.Enter("level"));
        ASSERT_TRUE(layer->Save(document));
        ASSERT_TRUE(document.Close());
    }

    // Another location meanwhile: other size, values, clock, calendar and history.
    ASSERT_TRUE(terrain->Initialize(2, 7, 50.0f, 1));
    // Two tiles of seven points give N = 13 and 169 cell objects, so the load has to resize the
    // grid and rebuild the cells rather than overwrite values in place.
    layer->InitializeCells(true);
    AITIME()->m_Count = 3;
    GLOBALDATE()->SetStartDate(1999, 9, 9);
    GameObjectManager::SetIdCounter(5);
    terrain->SetTerrainHeightLimits(0.0f, 1.0f);
    // A cell index means something else once the grid changes, so this entry must not survive the
    // load.
    layer->heatedCells.insert(3);
    UNDOSYSTEM()->BeginStep();
    UNDOSYSTEM()->RecordHeights({1, 2});
    UNDOSYSTEM()->EndStep();
    ASSERT_TRUE(UNDOSYSTEM()->CanUndo());

    XMLDocument document;
    ASSERT_TRUE(document.Open(file, XMLDocument::kRead));
    ASSERT_TRUE(document.Enter("level"));
    debug.clear();
    ASSERT_TRUE(layer->Load(document));
    EXPECT_EQ(CountDebug(L"Terrain data invalid"), 0);

    ASSERT_EQ(terrain->GetNumGridPoints(), 10);
    EXPECT_EQ(terrain->GetCellSize(), 100.3f);
    EXPECT_EQ(CellValues(), saved);
    for (std::int32_t i = 0; i < 100; ++i)
    {
        EXPECT_EQ(collision->GetLawnBit(i), i % 3 == 0) << i;
    }
    EXPECT_EQ(terrain->GetMinTerrainHeight(), -123.456f);
    EXPECT_EQ(terrain->GetMaxTerrainHeight(), 9876.54f);
    EXPECT_EQ(AITIME()->m_Count, 1234567890123);
    const CDateImpl* date = GLOBALDATE();
    EXPECT_EQ(date->m_StartYear, 2012);
    EXPECT_EQ(date->m_StartMonth, 3);
    EXPECT_EQ(date->m_StartDay, 17);
    EXPECT_EQ(GameObjectManager::GetIdCounter(), 4711u);
    // The systems that depend on the terrain were rebuilt for it.
    EXPECT_TRUE(layer->CellsInitialised());
    EXPECT_EQ(layer->CellObjects().size(), 100u);
    EXPECT_TRUE(layer->heatedCells.empty());
    EXPECT_FALSE(UNDOSYSTEM()->CanUndo());
    EXPECT_EQ(RADARMAP()->GetSize(), 10);
    EXPECT_EQ(PLANTSYSTEM()->GetRendererCellCount(), 100u);
    EXPECT_TRUE(EXTERIORAREA()->HasGeometry());
}

TEST_F(TerrainBlockTest, ARefusedBlockLeavesTheRunningGameAsItWas)
{
    // The damage reaches from the surface table at the front to the last ground array and the lawn
    // bits. The late ones show that the whole block is checked before the first part of it is
    // applied.
    const std::function<void(XMLDocument&)> damages[] = {
        [](XMLDocument& d) { Erase(d, {"idxsurfacetable"}, "numsurfacelabels"); },
        [](XMLDocument& d) {
            StoreScalar<XMLType::Long>(*Leaf(d, {"ground", "numcells"}), 99);
        },
        [](XMLDocument& d) {
            StoreScalar<XMLType::Long>(*Leaf(d, {"ground", "numtiles"}), -1);
        },
        [](XMLDocument& d) {
            StoreScalar<XMLType::Float>(*Leaf(d, {"ground", "cellsize"}), 0.0f);
        },
        [](XMLDocument& d) {
            Leaf(d, {"ground", "dec"})->type = XMLType::ULong;
        },
        [](XMLDocument& d) {
            Leaf(d, {"collisionsystem", "la"})->type = XMLType::UChar;
        },
    };
    AppTerrain* layer = SetUpCells();
    Paint();
    int index = 0;
    for (const auto& damage : damages)
    {
        XMLDocument document;
        // The first document comes from the painted 10 x 10 terrain, the later ones from the 12 x
        // 12 terrain left by the previous pass. The damage works for both sizes: 99 cells match
        // neither 100 nor 144.
        SaveInto(document);
        damage(document);
        // The running game: another terrain, an object, a history, a clock and a calendar.
        ASSERT_TRUE(MakeTerrain(12));
        layer->InitializeCells(true);
        GameObjectPtr object;
        GAMEOBJECTMANAGER()->CreateObject(object, L"bench", L"test", 0);
        UNDOSYSTEM()->BeginStep();
        UNDOSYSTEM()->RecordHeights({1, 2});
        UNDOSYSTEM()->EndStep();
        AITIME()->m_Count = 99;
        GLOBALDATE()->SetStartDate(2000, 2, 2);
        const std::vector<std::uint32_t> before = CellValues();

        EXPECT_FALSE(layer->Load(document)) << index;
        EXPECT_EQ(TERRAIN()->GetNumGridPoints(), 12) << index;
        EXPECT_EQ(CellValues(), before) << index;
        // The pointer is compared, not just the id, so an object destroyed and created again under
        // its old id would fail.
        EXPECT_EQ(GAMEOBJECTMANAGER()->ObjectOrNull(object->GetId()), object) << index;
        EXPECT_TRUE(UNDOSYSTEM()->CanUndo()) << index;
        EXPECT_EQ(AITIME()->m_Count, 99) << index;
        EXPECT_EQ(GLOBALDATE()->m_StartYear, 2000) << index;
        EXPECT_EQ(layer->CellObjects().size(), 144u) << index;
        ++index;
    }
}

TEST_F(TerrainBlockTest, AHandWrittenLevelLoads)
{
    // Two tiles of three points (N = 5). The arrays are shorter than N x N: their values fill
    // the highest indices, the lowest keep what the new terrain gave them. Surface 123 and -4 are
    // beyond the table of 16 (one logged line), a height is not a number, one flag marks the
    // exterior, "maxid" is missing.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::string text = "<level>\n"
                             "<aicount.ll>777</aicount.ll>\n"
                             "<idxsurfacetable><numsurfacelabels.ui>124</numsurfacelabels.ui>"
                             "<surface07.wst>" +
                             WideHex("grass01") + "</surface07.wst><surface123.wst>" + WideHex("last") +
                             "</surface123.wst></idxsurfacetable>\n"
                             "<ground><numtiles.l>2</numtiles.l><numcellspertileside.l>3</numcellspertileside.l>"
                             "<cellsize.f>0.1</cellsize.f><numcells.l>25</numcells.l>"
                             "<gh.vf>" +
                             Hex<float>({nan, 1.0f, 2.0f}) + "</gh.vf><st.vl>" + Hex<std::int32_t>({6, 123, -4}) +
                             "</st.vl>" + "<sflgs.vul>" + Hex<std::uint32_t>({16, 0}) + "</sflgs.vul>" +
                             "</ground>\n"
                             "<terrain><note.l>1</note.l></terrain>\n"
                             "<date.ul>" +
                             std::to_string((2012u * 256 + 1) * 256 + 1) + "</date.ul>\n</level>\n";
    AppTerrain* layer = SetUpCells();
    // A counter away from zero makes the reset visible in the check near the end.
    GameObjectManager::SetIdCounter(300);
    XMLDocument document;
    ASSERT_TRUE(document.Tree().ReadText(text));
    ASSERT_TRUE(document.Enter("level"));
    debug.clear();
    ASSERT_TRUE(layer->Load(document));

    TerrainImpl* terrain = TERRAIN();
    ASSERT_EQ(terrain->GetNumGridPoints(), 5);
    // Heights are stored as fractions of the terrain size, so the product is the height in world
    // units. Values from "gh" are already such fractions and go in unchanged, as cells 23 and 24
    // show.
    const float size = terrain->GetTerrainSize();
    GroundGrid& grid = terrain->GetGroundGrid();
    EXPECT_EQ(grid.Heights()[22] * size, 0.0f); // not a number: the default height
    EXPECT_EQ(grid.Heights()[23], 1.0f);
    EXPECT_EQ(grid.Heights()[24], 2.0f);
    EXPECT_EQ(grid.Heights()[21] * size, 0.0f);
    EXPECT_EQ(Cell(22).baseSurface, 6);
    // Both bad indices end on the last surface, 15. For -4 this means the top of the table and not
    // surface 0.
    EXPECT_EQ(Cell(23).baseSurface, 15);
    EXPECT_EQ(Cell(24).baseSurface, 15);
    EXPECT_EQ(CountDebug(L"Ground surface type index out of range"), 1);
    EXPECT_EQ(CountDebug(L"values of gh are not numbers"), 1);
    // Two flags fill cells 23 and 24, since 25 - 2 = 23. The load adds the free bit to both, and
    // the exterior cell also gets its overlay.
    EXPECT_EQ(Cell(23).flags, SurfaceData::exterior | SurfaceData::free);
    EXPECT_EQ(Cell(23).overlay, 1.0f);
    EXPECT_EQ(Cell(24).flags, SurfaceData::free);
    EXPECT_EQ(AITIME()->m_Count, 777);
    EXPECT_EQ(GLOBALDATE()->m_StartYear, 2012);
    EXPECT_EQ(GLOBALDATE()->m_StartMonth, 1);
    EXPECT_EQ(GLOBALDATE()->m_StartDay, 1);
    // No "maxid": the counter starts from the ids in use (none after the reset).
    EXPECT_EQ(GameObjectManager::GetIdCounter(), 0u);
    EXPECT_EQ(layer->CellObjects().size(), 25u);
}

TEST_F(TerrainBlockTest, ABlockWithoutGroundKeepsTheTerrainAndRebuildsTheRest)
{
    AppTerrain* layer = SetUpCells();
    Paint();
    const std::vector<std::uint32_t> before = CellValues();
    XMLDocument document;
    // A block may consist of "aicount" alone. A missing surface table is accepted, whereas a table
    // without its count is refused.
    ASSERT_TRUE(document.SetInt64("aicount", 5));
    UNDOSYSTEM()->BeginStep();
    UNDOSYSTEM()->RecordHeights({1, 2});
    UNDOSYSTEM()->EndStep();
    ASSERT_TRUE(layer->Load(document));
    EXPECT_EQ(TERRAIN()->GetNumGridPoints(), 10);
    EXPECT_EQ(CellValues(), before);
    // The history is dropped even though the terrain stays, because the load resets the game
    // around it.
    EXPECT_FALSE(UNDOSYSTEM()->CanUndo());
    EXPECT_EQ(AITIME()->m_Count, 5);
    // Without a "date" the calendar keeps what the reset gave it.
    EXPECT_EQ(GLOBALDATE()->m_StartYear, 1);
    EXPECT_EQ(GLOBALDATE()->m_StartMonth, 1);
    EXPECT_EQ(GLOBALDATE()->m_StartDay, 1);
    EXPECT_EQ(RADARMAP()->GetSize(), 10);
}
