#pragma once
// A list of irrigation ranges, each naming the ground surface a soluble cell switches to while its
// irrigation lies in the range. Wet lists climb from 0.5 to 1, dry lists fall from 1 to 0.5;
// adding a node re-spaces every range of the list evenly. Single precision throughout, so the
// bounds are exactly those the stored levels were made with.
#include <cstdint>
#include <memory>

struct SurfaceRange
{
    static constexpr std::uint8_t kNone = 255;

    float low = 0.0f;
    float high = 0.0f;
    std::uint8_t surface = 0;
    std::uint8_t count = 1; // kept current on the head only
    bool ascending = true;
    std::unique_ptr<SurfaceRange> next;

    // Appends a node for the surface to the list that starts at head and re-spaces the list.
    static void Add(std::uint8_t surface, SurfaceRange& head);
    // The surface of the first node with low <= value <= high; kNone when no node holds it.
    static std::uint8_t Find(const SurfaceRange& head, float value);
    // A head as the cell layer makes it: {0, 0, surface, 1, ascending}.
    static std::unique_ptr<SurfaceRange> MakeHead(std::uint8_t surface, bool ascending);
};
