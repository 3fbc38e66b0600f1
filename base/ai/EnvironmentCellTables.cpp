/*
 * Sizes, empties and measures the environment cells' parallel tables, which share one grid point
 * index. Agents are held as plain pointers and are not released here, so the owner must release
 * them before either emptying call.
 */
#include "base/ai/EnvironmentCellTables.h"

void EnvironmentCellTables::Reset(std::size_t count)
{
    for (auto& table : agents)
    {
        table.assign(count, nullptr);
    }
    for (auto& table : headings)
    {
        table.assign(count, 0.0f);
    }
    depths.assign(count, 0.0f);
    mud.assign(count, false);
    lawn.assign(count, false);
}

void EnvironmentCellTables::Clear()
{
    for (auto& table : agents)
    {
        // Swapping with an empty temporary gives the storage back, whereas clear() would keep the
        // capacity that MemoryBytes counts.
        std::vector<iAgent*>().swap(table);
    }
    for (auto& table : headings)
    {
        std::vector<float>().swap(table);
    }
    std::vector<float>().swap(depths);
    std::vector<bool>().swap(mud);
    std::vector<bool>().swap(lawn);
}

std::size_t EnvironmentCellTables::MemoryBytes() const
{
    std::size_t bytes = 0;
    for (const auto& table : agents)
    {
        bytes += table.capacity() * sizeof(iAgent*);
    }
    for (const auto& table : headings)
    {
        bytes += table.capacity() * sizeof(float);
    }
    bytes += depths.capacity() * sizeof(float);
    bytes += (mud.capacity() + lawn.capacity()) / 8;
    return bytes;
}
