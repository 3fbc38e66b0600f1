#pragma once
// Which corners of a corner graph a point sees. The graph's cells are walked outward from the
// point; every obstacle found in the way throws a shadow (the directions it covers, beyond its
// farthest vertex), and corners and whole cells lying in shadows are not looked at again.
// Shadows are kept in buckets of direction; every test that decides is exact, the buckets only
// choose which tests to make. Corners whose line would cut into the corner's own obstacle or
// into the point's (when the point is a corner itself) are left out: no shortest path takes such
// a line.
//
// A search needs only the corners that could lie on a way cheaper than the best it has open, so
// the walk can be told a focus: cells are then taken in the order of a lower bound on
//   base + near * |point - corner| + far * |corner - focus|
// (an ellipse around the point and the focus that grows as the limit does), and each step walks
// only the cells below the limit it is given, nearest first.
#include "platform/pathfinding/Geometry.h"

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

namespace pathfinding
{
class CornerGraph;
struct CellCorner;

class SightSweep
{
public:
    struct Focus
    {
        Vec point;
        double base = 0.0;
        double near = 1.0;
        double far = 0.0;
    };

    // Starts looking from `from`: `own` is the graph corner standing there (or the graph's
    // kNoCorner for a bare point); with `behind`, only the directions in which that box lies are
    // looked at.
    void Start(const CornerGraph& graph, Vec from, std::uint32_t own, const Box* behind = nullptr);
    // Starts looking from a corner of an obstacle the graph does not hold, between that
    // obstacle's corners prev and next.
    void StartAtCorner(const CornerGraph& graph, Vec from, Vec prev, Vec next);
    // Looks no more at the directions d with Cross(d, along) * side > 0 (the half turn on one
    // side of a line): a path that came along `along` and bends here around the obstacle on
    // `side` goes on only into the other half.
    void KeepTurn(Vec along, int side);
    // Lets the obstacle throw its shadow before the walk finds it (it counts as found in the way).
    void Seed(std::uint32_t obstacle);
    // Orders the walk by the bound above (set right after Start; base may change later, when
    // the point is reached at another cost).
    void SetFocus(const Focus& focus);
    void SetBase(double base) { m_focus.base = base; }
    // Looks at every cell whose bound is at most `limit`.
    void Advance(double limit);
    void Finish() { Advance(std::numeric_limits<double>::infinity()); }
    bool Done() const { return m_queue.empty(); }
    // The least bound among the cells not looked at yet (infinite when all were).
    double NextBound() const;
    Vec From() const { return m_from; }
    // The corners seen so far, in the order found.
    const std::vector<std::uint32_t>& Seen() const { return m_seenCorners; }
    // The obstacles found in the way of a look (each once).
    const std::vector<std::uint32_t>& Blockers() const { return m_blockers; }

    // Directions fall into kSectors sectors (counterclockwise from +x). After a walk, a squared
    // distance per sector beyond which every direction of the sector was hidden by the obstacles
    // found in the way (or closed from the start); kOpen where some was not.
    static constexpr int kSectors = 32;
    std::int64_t SectorReach(int sector) const { return m_groupFar[std::size_t(sector)]; }
    // The sectors a direction, or a box seen from `from`, falls into: first..last (last may run
    // past kSectors - 1 into the next turn; take it modulo kSectors). False for a box holding
    // `from` or filling about half a turn or more.
    static void SectorsOf(Vec d, int& first, int& last);
    static bool SectorsOf(Vec from, const Box& box, int& first, int& last);

private:
    static constexpr int kBuckets = 512;
    static constexpr int kGroup = kBuckets / kSectors;
    static constexpr std::int64_t kOpen = std::numeric_limits<std::int64_t>::max();

    struct Shadow
    {
        Vec first; // the directions strictly between first and last (counterclockwise) ...
        Vec last;
        std::int64_t far2; // ... beyond this squared distance are hidden
    };
    // A square of 4^level x 4^level cells waiting to be looked at; `bound` leaves out the base,
    // `distance` is the nearest the square comes to the point.
    struct Pending
    {
        double bound;
        double distance;
        std::int32_t x;
        std::int32_t y;
        int level;
    };

    void Begin(const CornerGraph& graph, Vec from, std::uint32_t own, const Vec* prev, const Vec* next,
               const Box* behind);
    Pending Make(std::int64_t x, std::int64_t y, int level) const;
    Box BoxOf(const Pending& p) const;
    void Look(const Pending& p, double bound);
    void Candidate(const CellCorner& corner);
    void AddShadow(std::uint32_t obstacle);
    // Closes the buckets lying wholly inside the open pseudo-angle range (lo, hi), hi > lo.
    void Close(double lo, double hi, std::int64_t far2);
    // Closes buckets first..last (may run past a full turn) within far2.
    void CloseBuckets(int first, int last, std::int64_t far2);
    // The buckets lying wholly inside (lo, hi): first..last (none when last < first).
    static void FullBuckets(double lo, double hi, int& first, int& last);
    // Brings the group maxima of buckets b0..b1 (may run past a full turn) up to date.
    void RegroupBuckets(int b0, int b1);
    bool Shadowed(Vec d) const;
    // Whether every direction to the box (not holding the point) is closed nearer than the box.
    bool Hidden(const Box& box) const;
    // The pseudo-angle range of a box not holding the point; false when it cannot be told.
    static bool RangeOf(Vec from, const Box& box, double& lo, double& hi);

    const CornerGraph* m_graph = nullptr;
    // The grid of the graph's corners: cells and the lowest cell's lower corner.
    std::int64_t m_width = 0;
    std::int64_t m_height = 0;
    int m_shift = 0;
    std::int64_t m_originX = 0;
    std::int64_t m_originY = 0;
    Vec m_from;
    std::uint32_t m_own = 0;
    bool m_hasOwn = false;
    bool m_hasWedge = false;
    Vec m_ownPrev;
    Vec m_ownNext;
    Focus m_focus;

    // Waiting squares by bound (a heap), and those taken for the present step by distance.
    std::vector<Pending> m_queue;
    std::vector<Pending> m_step;
    // Per bucket: within which squared distance it is open (kOpen: all the way), and the shadows
    // covering part of it (a list threaded through m_links).
    std::array<std::int64_t, kBuckets> m_closed{};
    std::array<std::int64_t, kSectors> m_groupFar{};
    std::array<std::int32_t, kBuckets> m_partial{};
    struct Link
    {
        std::uint32_t shadow;
        std::int32_t next;
    };
    std::vector<Link> m_links;
    std::vector<Shadow> m_shadows;
    std::vector<std::uint32_t> m_seenCorners;
    std::vector<std::uint32_t> m_blockers;
};
} // namespace pathfinding
