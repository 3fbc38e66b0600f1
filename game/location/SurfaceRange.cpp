/*
 * Builds and searches the linked irrigation ranges: MakeHead starts a list with the empty span 0
 * to 0, Add lays the spans out afresh, and Find walks from the head, so a value held by two nodes
 * goes to the earlier one.
 */
#include "game/location/SurfaceRange.h"

void SurfaceRange::Add(std::uint8_t surface, SurfaceRange& head)
{
    head.count = static_cast<std::uint8_t>(head.count + 1);
    const int n = head.count;
    // n already counts the new node. With n = 2 the step is 0.5 / 3, about 0.167, so a wet head
    // gets 0.667 to 0.833 and the new node 0.833 to 1, while values from 0.5 to 0.667 belong to no
    // node.
    const float step = 0.5f / static_cast<float>(n + 1);
    SurfaceRange* last = &head;
    int k = 1;
    for (SurfaceRange* node = &head; node; node = node->next.get(), ++k)
    {
        if (head.ascending)
        {
            node->low = 0.5f + static_cast<float>(k) * step;
            node->high = node->low + step;
        }
        else
        {
            node->high = 1.0f - static_cast<float>(k) * step;
            node->low = node->high - step;
        }
        last = node;
    }
    auto added = std::make_unique<SurfaceRange>();
    added->surface = surface;
    added->ascending = head.ascending;
    if (head.ascending)
    {
        added->low = 0.5f + static_cast<float>(n) * step;
        added->high = added->low + step;
        if (added->high > 0.99f)
        {
            added->high = 1.0f;
        }
    }
    else
    {
        added->high = 1.0f - static_cast<float>(n) * step;
        added->low = added->high - step;
        if (added->low < 0.51f)
        {
            added->low = 0.5f;
        }
    }
    last->next = std::move(added);
}

std::uint8_t SurfaceRange::Find(const SurfaceRange& head, float value)
{
    for (const SurfaceRange* node = &head; node; node = node->next.get())
    {
        if (node->low <= value && value <= node->high)
        {
            return node->surface;
        }
    }
    return kNone;
}

std::unique_ptr<SurfaceRange> SurfaceRange::MakeHead(std::uint8_t surface, bool ascending)
{
    auto head = std::make_unique<SurfaceRange>();
    head->surface = surface;
    head->ascending = ascending;
    return head;
}
