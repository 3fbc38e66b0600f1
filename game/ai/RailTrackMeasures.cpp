// The track measurements of the rail station: walks over the pieces of a track, its length, the
// length its trains need, and its open ends.
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/LinkedObjects.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/utils/LogFormat.h"
#include "game/ai/RailHomeController.h"
#include "game/ai/RailTrack.h"
#include "game/economy/Inventory.h"

#include <algorithm>
#include <utility>

using railtrack::ObjectOf;

// A catwalk station is followed through a chain of links: station, linked fence with CATWALK set,
// jamb, rail. Other stations link straight to their piece.
std::uint32_t RailHomeController::GetTrackPiece(const GameObjectPtr& station)
{
    if (!station)
    {
        return 0;
    }
    if (!station->TestBool(CATWALK))
    {
        return FindLinkedObjectWithFlag(station, JAMBLESSRAIL, 0);
    }
    GameObjectPtr catwalk = ObjectOf(FindLinkedObjectWithFlag(station, FENCE, 0));
    if (!catwalk || !catwalk->TestBool(CATWALK))
    {
        return 0;
    }
    // Posts that are buildings are passed over. With a building at n = 0 and a plain post at n =
    // 1, the answer is the second post's rail, even if that is 0. Running out of posts makes the
    // lookup empty, which ends the loop.
    for (std::uint32_t n = 0;; ++n)
    {
        GameObjectPtr post = ObjectOf(FindLinkedObjectWithFlag(catwalk, JAMB, n));
        if (!post)
        {
            return 0;
        }
        if (!post->TestBool(BUILDING))
        {
            return FindLinkedObjectWithFlag(post, JAMBLESSRAIL, 0);
        }
    }
}

std::uint32_t RailHomeController::GetStationLink(const GameObjectPtr& vehicle)
{
    if (!vehicle)
    {
        return 0;
    }
    if (vehicle->TestBool(BOAT))
    {
        return FindLinkedObjectWithFlag(vehicle, JAMB, 0);
    }
    return vehicle->TestBool(VEHICLE) ? FindLinkedObjectWithFlag(vehicle, BUILDING, 0) : 0;
}

void RailHomeController::CollectVehiclesOnTrack(std::uint32_t pieceId, std::vector<std::uint32_t>& vehicles)
{
    std::uint32_t current = pieceId;
    for (int step = 0; step < railtrack::kMaxWalkPieces; ++step)
    {
        GameObjectPtr piece = ObjectOf(current);
        if (!piece)
        {
            return;
        }
        const std::uint32_t* holder = FindValue<VariableMap::ULong>(*piece, RAILVEHICLEID);
        // Several pieces can name the same vehicle, so an id is added only once, in the order met.
        // Ids the caller already had in the list count as met too.
        if (holder && *holder != 0 && std::find(vehicles.begin(), vehicles.end(), *holder) == vehicles.end())
        {
            vehicles.push_back(*holder);
        }
        current = railtrack::NextPiece(piece, true);
        // A loop ends on return to the first piece; a cycle that never comes back there is ended
        // by the step limit.
        if (current == 0 || current == pieceId)
        {
            return;
        }
    }
}

// The two sets are added to, not cleared, and pieces also marks what was visited. It should come
// in empty: a piece already in it stops a pass before its length is counted.
void RailHomeController::WalkTrack(const GameObjectPtr& piece, std::set<std::uint32_t>& pieces,
                                   std::set<std::uint32_t>& stations, float& length)
{
    length = 0.0f;
    if (!piece)
    {
        return;
    }
    const std::uint32_t start = piece->GetId();
    // One pass to a side; true when it came back to the start (a loop). A piece met a second time
    // ends the pass: links that disagree between two pieces would otherwise cycle without ever
    // reaching the start again.
    const auto pass = [&](GameObjectPtr current, bool forward)
    {
        for (int step = 0; current && step < railtrack::kMaxWalkPieces; ++step)
        {
            // Tracks are mostly laid in id order: the hint makes the common insertion cheap.
            const std::size_t before = pieces.size();
            pieces.emplace_hint(pieces.end(), current->GetId());
            if (pieces.size() == before)
            {
                return false;
            }
            // Only the first building linked to a piece is reported, so a piece adds at most one
            // station.
            railtrack::PieceLinks links = railtrack::ScanPieceLinks(*current, forward);
            if (links.station != 0)
            {
                stations.insert(links.station);
            }
            length += railtrack::PieceLength(*current);
            if (links.next == start)
            {
                return true;
            }
            current = std::move(links.nextObject);
        }
        return false;
    };
    // The forward pass counts the start, so the backward one begins at its neighbour. From B in a
    // track A-B-C with pieces 100 long, forwards gives B and C, backwards A: length 300. After a
    // loop, a second pass would only meet pieces already counted.
    if (!pass(piece, true))
    {
        pass(ObjectOf(railtrack::NextPiece(piece, false)), false);
    }
}

float RailHomeController::GetTrainLength(const GameObjectPtr& vehicle)
{
    constexpr float kLeastTrainLength = 1500.0f;
    if (!vehicle)
    {
        return kLeastTrainLength;
    }
    const Vec3f* front = FindValue<VariableMap::Vec3>(*vehicle, FRONTTRANSLATION);
    const Vec3f* back = FindValue<VariableMap::Vec3>(*vehicle, BACKTRANSLATION);
    std::vector<std::uint32_t> linked;
    CollectLinkedObjectsWithFlag(vehicle, TRAILER, linked);
    // The last linked trailer that still exists is taken as the end of the train; if it has no
    // back position, the vehicle's own is kept.
    for (auto it = linked.rbegin(); it != linked.rend(); ++it)
    {
        GameObjectPtr trailer = ObjectOf(*it);
        if (trailer && trailer->TestBool(TRAILER))
        {
            if (const Vec3f* trailerBack = FindValue<VariableMap::Vec3>(*trailer, BACKTRANSLATION))
            {
                back = trailerBack;
            }
            break;
        }
    }
    // A distance of 600 between the ends gives 1800; 400 would give 1200 and is raised to 1500.
    const float length = front && back ? 3.0f * (*front - *back).Length() : 0.0f;
    return std::max(length, kLeastTrainLength);
}

float RailHomeController::GetNeededTrackLength(const std::set<std::uint32_t>& stations, int extra)
{
    int count = 0;
    GameObjectPtr first;
    for (const std::uint32_t id : stations)
    {
        for (const std::uint32_t item : Inventory::GetItems(id))
        {
            GameObjectPtr vehicle = ObjectOf(item);
            if (vehicle && vehicle->TestBool(VEHICLE) && vehicle->TestBool(ACTIVE))
            {
                ++count;
                if (!first)
                {
                    first = vehicle;
                }
            }
        }
    }
    // One train stands for all: the first active vehicle found, by ascending station id, sets the
    // length. Three active vehicles and an extra of 1 at 1800 need 7200. With no active vehicle
    // the result is 0, whatever extra is.
    const float trainLength = first ? GetTrainLength(first) : 0.0f;
    return static_cast<float>(std::max(0, extra + count)) * trainLength;
}

bool RailHomeController::IsTrackLongEnough(const GameObjectPtr& station, int extra, float& needed)
{
    needed = 0.0f;
    // Without a building or a track piece there is nothing to measure, so the answer is true and
    // needed stays 0.
    if (!station || !station->TestBool(BUILDING))
    {
        return true;
    }
    GameObjectPtr piece = ObjectOf(GetTrackPiece(station));
    if (!piece)
    {
        return true;
    }
    std::set<std::uint32_t> pieces;
    std::set<std::uint32_t> stations;
    float length = 0.0f;
    WalkTrack(piece, pieces, stations, length);
    needed = GetNeededTrackLength(stations, extra);
    // The comparison is strict: a track of exactly the needed length is too short.
    return length > needed;
}

bool RailHomeController::CanTrackTakeVehicles(const GameObjectPtr& station, const std::vector<bool>& newFlags,
                                              const std::vector<bool>& oldFlags,
                                              const std::vector<std::uint32_t>& items)
{
    int added = 0;
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        GameObjectPtr item = ObjectOf(items[i]);
        if (!item || !item->TestBool(VEHICLE))
        {
            continue;
        }
        // Flags beyond either list count as clear.
        const bool wasOpen = i < oldFlags.size() && oldFlags[i];
        const bool isOpen = i < newFlags.size() && newFlags[i];
        if (wasOpen && !isOpen)
        {
            ++added;
        }
        else if (!wasOpen && isOpen)
        {
            --added;
        }
    }
    float needed = 0.0f;
    // Opposite changes cancel out in the count; when it ends below 1 the track is not walked at
    // all.
    return added < 1 || IsTrackLongEnough(station, added, needed);
}

float RailHomeController::GetTrackLength(std::uint32_t id)
{
    GameObjectPtr object = ObjectOf(id);
    if (!object)
    {
        return 0.0f;
    }
    std::uint32_t start = id;
    // An object that is both rail and building is measured as a piece. A station without a piece
    // gives start 0, for which WalkTrack leaves the length at 0.
    if (!object->TestBool(JAMBLESSRAIL) && object->TestBool(BUILDING))
    {
        start = GetTrackPiece(object);
    }
    std::set<std::uint32_t> pieces;
    return GetTrackLengthFromPiece(start, pieces);
}

float RailHomeController::GetTrackLengthFromPiece(std::uint32_t pieceId, std::set<std::uint32_t>& pieces)
{
    std::set<std::uint32_t> stations;
    float length = 0.0f;
    WalkTrack(ObjectOf(pieceId), pieces, stations, length);
    return length;
}

std::uint32_t RailHomeController::FindOpenTrackEnd(const GameObjectPtr& piece, bool forward)
{
    constexpr int kMaxEndSearch = 1000;
    if (!piece)
    {
        return 0;
    }
    const std::uint32_t start = piece->GetId();
    GameObjectPtr current = piece;
    for (int step = 0; step < kMaxEndSearch; ++step)
    {
        const std::uint32_t next = railtrack::NextPiece(current, forward);
        if (next == 0)
        {
            return current->GetId();
        }
        if (next == start)
        {
            return 0;
        }
        GameObjectPtr following = ObjectOf(next);
        // A link whose object cannot be found gives 0, as a building does, not the piece before
        // it.
        if (!following || following->TestBool(BUILDING))
        {
            return 0;
        }
        current = following;
    }
    // Reached when the step limit runs out, for example when the links cycle without passing the
    // start.
    return 0;
}

void RailHomeController::ResetTrackRidePeaks(const GameObjectPtr& piece)
{
    std::set<std::uint32_t> pieces;
    std::set<std::uint32_t> stations;
    float length = 0.0f;
    // The walk is done only for its stations; the set holds each once, however many pieces link to
    // it.
    WalkTrack(piece, pieces, stations, length);
    for (const std::uint32_t station : stations)
    {
        railtrack::ResetHomeRidePeaks(ObjectOf(station));
    }
}
