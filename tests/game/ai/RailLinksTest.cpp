// Rail ends and catwalk rails found over the object links: a track followed either way, a ring
// that never ends, and the rail piece a catwalk's jambs carry.
#include "HubFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectLinks.h"
#include "game/ai/RailLinks.h"

#include <set>
#include <vector>

namespace
{
class RailLinksTest : public HubFixture
{
protected:
    GameObjectPtr Piece(std::uint32_t id, const char* flag = "jamblessrail")
    {
        GameObjectPtr piece = MakeObject(id);
        piece->AddBool(flag, true);
        piece->AddULongList("linkedobjects", std::vector<std::uint32_t>());
        piece->AddBoolList("linkeddirections", std::vector<bool>());
        return piece;
    }
    static std::uint32_t EndOf(const GameObjectPtr& piece, int direction)
    {
        GameObjectPtr end;
        FindRailEnd(end, piece, direction);
        return end ? end->GetId() : 0;
    }
};
} // namespace

TEST_F(RailLinksTest, TheEndIsTheLastPieceOfTheTrackInTheDirection)
{
    // 1 - 2 - 3 - 4, each linked to the next; a jamb hangs on 2 and is no rail.
    std::vector<GameObjectPtr> track;
    for (std::uint32_t id = 1; id <= 4; ++id)
    {
        track.push_back(Piece(id));
    }
    for (std::size_t i = 0; i + 1 < track.size(); ++i)
    {
        LinkObjectPtrs(track[i], track[i + 1]);
    }
    LinkObjectPtrs(track[1], Piece(9, "jamb"));
    const std::uint32_t towardsFour = EndOf(track[0], 0) == 4 ? 0 : 1;
    const struct
    {
        std::size_t from;
        int direction;
        std::uint32_t end;
    } cases[] = {
        {0, static_cast<int>(towardsFour), 4},     {1, static_cast<int>(towardsFour), 4},
        {3, static_cast<int>(towardsFour), 4},     {3, static_cast<int>(1 - towardsFour), 1},
        {2, static_cast<int>(1 - towardsFour), 1},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(EndOf(track[c.from], c.direction), c.end) << "from " << c.from + 1 << " way " << c.direction;
    }
    EXPECT_EQ(EndOf(GameObjectPtr(), 1), 0u);
}

TEST_F(RailLinksTest, ARingOfRailsEndsAfterTheStepLimit)
{
    const GameObjectPtr a = Piece(1);
    const GameObjectPtr b = Piece(2);
    const GameObjectPtr c = Piece(3);
    LinkObjectPtrs(a, b);
    LinkObjectPtrs(b, c);
    LinkObjectPtrs(c, a);
    // kMaxRailEndSteps steps from 1 around a ring of three (1000 = 3 x 333 + 1) end one piece on:
    // on 2 one way, on 3 the other.
    static_assert(kMaxRailEndSteps == 1000);
    const std::set<std::uint32_t> ends = {EndOf(a, 0), EndOf(a, 1)};
    EXPECT_EQ(ends, (std::set<std::uint32_t>{2, 3}));
}

TEST_F(RailLinksTest, ACatwalksRailIsThePieceItsJambsCarry)
{
    const GameObjectPtr catwalk = Piece(1, "catwalk");
    catwalk->AddBool("building", true);
    const GameObjectPtr bareJamb = Piece(2, "jamb");
    const GameObjectPtr jamb = Piece(3, "jamb");
    const GameObjectPtr rail = Piece(4);
    const GameObjectPtr fence = Piece(5, "fence");
    EXPECT_EQ(GetCatwalkRailId(catwalk), 0u);
    LinkObjectPtrs(catwalk, fence);
    LinkObjectPtrs(catwalk, bareJamb);
    LinkObjectPtrs(catwalk, jamb);
    EXPECT_EQ(GetCatwalkRailId(catwalk), 0u);
    LinkObjectPtrs(jamb, rail);
    EXPECT_EQ(GetCatwalkRailId(catwalk), 4u);
    EXPECT_EQ(GetCatwalkRailId(GameObjectPtr()), 0u);
}
