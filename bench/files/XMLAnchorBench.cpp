// The typed document parse beside pugixml on the same bytes: pugixml's bare parse, and its
// parse followed by a walk that converts every leaf to the type its code names (numbers,
// texts with "%20" for blanks, wide texts and vectors from hexadecimal), as a program on
// pugixml would have to. Ratios are project / anchor.
//
// The project's tree lives in huge pages (one first-touch fault per 2 MB), pugixml as shipped
// in the C heap; where fresh pages are dear (a loaded virtual machine: tens of microseconds per
// 4 KB page) that alone can decide the ratio. So pugixml also runs on the project's memory
// (the "_hugepages" anchors: its pages taken from the same large memory, fresh per document),
// which leaves the parsing work alone to compare.
#include "bench/files/BenchDocuments.h"
#include "bench/support/PairedTimer.h"

#include "base/utils/XML.h"
#include "platform/win32/LargeMemory.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace
{
int HexDigit(char ch)
{
    if (ch >= '0' && ch <= '9')
    {
        return ch - '0';
    }
    if (ch >= 'a' && ch <= 'f')
    {
        return ch - 'a' + 10;
    }
    return ch >= 'A' && ch <= 'F' ? ch - 'A' + 10 : -1;
}

std::vector<std::uint8_t> HexBytes(std::string_view text)
{
    std::vector<std::uint8_t> bytes(text.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        bytes[i] = static_cast<std::uint8_t>(HexDigit(text[2 * i]) * 16 + HexDigit(text[2 * i + 1]));
    }
    return bytes;
}

template <class V> V Number(std::string_view text)
{
    V value{};
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// What the walk made of the leaves, so none of the work can be left out.
struct WalkSums
{
    double numbers = 0;
    std::size_t bytes = 0;
};

void ConvertLeaf(std::string_view code, std::string_view text, WalkSums& sums)
{
    if (code.size() > 1 && code[0] == 'v')
    {
        sums.bytes += HexBytes(text).size();
    }
    else if (code == "f")
    {
        sums.numbers += Number<float>(text);
    }
    else if (code == "d")
    {
        sums.numbers += Number<double>(text);
    }
    else if (code == "st")
    {
        std::string value;
        value.reserve(text.size());
        for (std::size_t at = 0; at < text.size(); ++at)
        {
            const bool blank = text.compare(at, 3, "%20") == 0;
            value.push_back(blank ? ' ' : text[at]);
            at += blank ? 2 : 0;
        }
        sums.bytes += value.size();
    }
    else if (code == "wst")
    {
        const std::vector<std::uint8_t> units = HexBytes(text);
        std::wstring value;
        value.reserve(units.size() / 2);
        for (std::size_t i = 0; i + 1 < units.size(); i += 2)
        {
            value.push_back(static_cast<wchar_t>(units[i] | units[i + 1] << 8));
        }
        sums.bytes += value.size();
    }
    else if (code == "b")
    {
        sums.numbers += text == "1";
    }
    else if (code == "ull" || code == "ul" || code == "ui" || code == "us" || code == "uc")
    {
        sums.numbers += static_cast<double>(Number<std::uint64_t>(text));
    }
    else
    {
        sums.numbers += static_cast<double>(Number<std::int64_t>(text));
    }
}

void Walk(const pugi::xml_node& element, WalkSums& sums)
{
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling())
    {
        if (child.type() != pugi::node_element)
        {
            continue;
        }
        const std::string_view name = child.name();
        const std::size_t point = name.find('.');
        if (point == std::string_view::npos)
        {
            Walk(child, sums);
        }
        else
        {
            ConvertLeaf(name.substr(point + 1), child.child_value(), sums);
        }
    }
}

// pugixml's allocations carved from 2 MB blocks of the project's large memory, all given back
// when the last is freed (when the document goes), so each document starts on fresh pages as the
// project's tree does.
namespace pugihuge
{
struct Arena
{
    std::vector<std::pair<std::byte*, std::size_t>> blocks;
    std::byte* next = nullptr;
    std::byte* end = nullptr;
    std::size_t live = 0;
};
Arena arena;

void* Allocate(std::size_t size)
{
    size = (size + 15) & ~std::size_t{15};
    if (static_cast<std::size_t>(arena.end - arena.next) < size)
    {
        const std::size_t bytes = std::max(size, win32::kLargeMemoryAlignment);
        auto* block = static_cast<std::byte*>(win32::AllocateLargeMemory(bytes));
        if (!block)
        {
            return nullptr;
        }
        arena.blocks.emplace_back(block, bytes);
        arena.next = block;
        arena.end = block + bytes;
    }
    void* memory = arena.next;
    arena.next += size;
    ++arena.live;
    return memory;
}

void Deallocate(void* memory)
{
    if (memory && --arena.live == 0)
    {
        for (const auto& [block, bytes] : arena.blocks)
        {
            win32::FreeLargeMemory(block, bytes);
        }
        arena = Arena{};
    }
}

// pugixml on the arena for as long as it lives.
struct Scope
{
    pugi::allocation_function previousAllocate = pugi::get_memory_allocation_function();
    pugi::deallocation_function previousDeallocate = pugi::get_memory_deallocation_function();
    Scope() { pugi::set_memory_management_functions(Allocate, Deallocate); }
    ~Scope() { pugi::set_memory_management_functions(previousAllocate, previousDeallocate); }
};
} // namespace pugihuge

void PugixmlParse(const std::string& text)
{
    pugi::xml_document document;
    benchmark::DoNotOptimize(document.load_buffer(text.data(), text.size()));
}

void PugixmlTyped(const std::string& text)
{
    pugi::xml_document document;
    document.load_buffer(text.data(), text.size());
    WalkSums sums;
    Walk(document, sums);
    benchmark::DoNotOptimize(sums);
}

void BM_ParseAgainstPugixml(benchmark::State& state)
{
    const std::string& text = benchdocs::HundredThousandLeaves();
    benchsupport::PairedTimer timer(
        {"pugixml_parse", "pugixml_typed", "pugixml_parse_hugepages", "pugixml_typed_hugepages"});
    for (auto _ : state)
    {
        timer.Run(
            state,
            [&]
            {
                XML tree;
                benchmark::DoNotOptimize(tree.ReadText(text));
            },
            [&] { PugixmlParse(text); }, [&] { PugixmlTyped(text); },
            [&]
            {
                pugihuge::Scope scope;
                PugixmlParse(text);
            },
            [&]
            {
                pugihuge::Scope scope;
                PugixmlTyped(text);
            });
    }
    timer.Report(state);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseAgainstPugixml)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
} // namespace
