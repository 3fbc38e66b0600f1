#pragma once
// Small rail tracks for the rail ride tests: straight or closed chains of jambless pieces linked
// forwards on side 1, stations linked to a piece, and vehicles standing on the track.
#include "NavigationFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectLinks.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

class RailTrackFixture : public NavigationFixture
{
public:
    // A piece from back to front.
    GameObjectPtr Piece(std::uint32_t id, const Vec3f& back, const Vec3f& front)
    {
        GameObjectPtr piece = MakeObject(id);
        piece->AddBool("jamblessrail", true);
        piece->AddVec3("backtranslation", back);
        piece->AddVec3("fronttranslation", front);
        piece->AddVec3("translation", (front + back) * 0.5f);
        const Vec3f along = front - back;
        float heading = std::atan2(-along.y, along.x);
        if (heading < 0.0f)
        {
            heading += 2.0f * std::numbers::pi_v<float>;
        }
        piece->AddVec3("rotation", Vec3f(0.0f, 0.0f, heading));
        piece->AddVec3("dimension", Vec3f(along.Length() * 0.5f, 10.0f, 5.0f));
        piece->AddULong("railvehicleid", 0);
        Linkable(piece);
        return piece;
    }
    static void Linkable(const GameObjectPtr& object)
    {
        object->AddULongList("linkedobjects", {});
        object->AddBoolList("linkeddirections", {});
    }
    // next lies forwards of piece.
    static void Chain(const GameObjectPtr& piece, const GameObjectPtr& next) { LinkObjectPtrs(next, piece); }
    // n straight pieces of the length along x from the origin, ids first, first + 1, ...
    std::vector<GameObjectPtr> Line(std::uint32_t first, int n, float length)
    {
        std::vector<GameObjectPtr> pieces;
        for (int i = 0; i < n; ++i)
        {
            pieces.push_back(Piece(first + static_cast<std::uint32_t>(i), Vec3f(length * static_cast<float>(i), 0, 0),
                                   Vec3f(length * static_cast<float>(i + 1), 0, 0)));
            if (i > 0)
            {
                Chain(pieces[static_cast<std::size_t>(i - 1)], pieces.back());
            }
        }
        return pieces;
    }
    // n pieces around a circle (counter-clockwise seen from above), closed.
    std::vector<GameObjectPtr> Loop(std::uint32_t first, int n, float radius)
    {
        std::vector<GameObjectPtr> pieces;
        const auto at = [&](int i)
        {
            const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(n);
            return Vec3f(radius * std::cos(angle), radius * std::sin(angle), 0.0f);
        };
        for (int i = 0; i < n; ++i)
        {
            pieces.push_back(Piece(first + static_cast<std::uint32_t>(i), at(i), at(i + 1)));
            if (i > 0)
            {
                Chain(pieces[static_cast<std::size_t>(i - 1)], pieces.back());
            }
        }
        Chain(pieces.back(), pieces.front());
        return pieces;
    }
    // An open station of that half length serving the piece, with a guest book.
    GameObjectPtr Station(std::uint32_t id, const GameObjectPtr& piece, float halfLength = 200.0f)
    {
        GameObjectPtr station = MakeObject(id);
        station->AddBool("building", true);
        station->AddBool("open", true);
        station->AddVec3("dimension", Vec3f(halfLength, 50.0f, 50.0f));
        station->AddVec3("translation", *piece->Vec3At(TRANSLATION) + Vec3f(0.0f, 200.0f, 0.0f));
        station->AddVec3("rotation", Vec3f(0.0f, 0.0f, 0.0f));
        station->AddULongList("inventorylist", {});
        station->AddBool("blog", true);
        station->AddULong("blogsize", 20);
        station->AddStringList("blogtextlabellist", {});
        station->AddWString("indicationobjectvisualisation", L"");
        station->AddFloat("maxmountedvelocity", 0.0f);
        station->AddFloat("maxmountedacceleration", 0.0f);
        Linkable(station);
        LinkObjectPtrs(station, piece);
        return station;
    }
    // An active, open vehicle of the half length with its axles on the piece around the point,
    // facing along the piece, state and speed given.
    GameObjectPtr Vehicle(std::uint32_t id, const GameObjectPtr& piece, const Vec3f& middle, float halfLength,
                          std::int32_t state, float speed)
    {
        GameObjectPtr vehicle = MakeObject(id);
        const float heading = piece->Vec3At(ROTATION)->z;
        vehicle->AddBool("vehicle", true);
        vehicle->AddBool("open", true);
        vehicle->AddBool("active", true);
        vehicle->AddVec3("translation", middle);
        vehicle->AddVec3("rotation", Vec3f(0.0f, 0.0f, heading));
        vehicle->AddVec3("dimension", Vec3f(halfLength, 20.0f, 20.0f));
        vehicle->AddVec3("standspace", Vec3f(halfLength * 2.0f, 0.0f, 0.0f));
        const Vec3f offset = Vec3f(std::cos(heading), -std::sin(heading), 0.0f) * halfLength;
        vehicle->AddVec3("fronttranslation", middle + offset);
        vehicle->AddVec3("backtranslation", middle - offset);
        vehicle->AddULong("frontinteractor", piece->GetId());
        vehicle->AddULong("backinteractor", piece->GetId());
        vehicle->AddULong("railvehicleid", 0);
        vehicle->AddLong("movestate", state);
        vehicle->AddVec3("movetranslation", Vec3f(speed, 0.0f, 0.0f));
        vehicle->AddFloat("movetime", 0.0f);
        vehicle->AddAnimCode("animation", 110);
        vehicle->AddAnimCode("targetanim", state == 0 ? 110 : 114);
        vehicle->AddULong("interactorid", 0);
        Linkable(vehicle);
        return vehicle;
    }
};
