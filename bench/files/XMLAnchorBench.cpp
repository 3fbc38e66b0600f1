// The typed document parse beside pugixml on the same bytes: pugixml's bare parse, and its
// parse followed by a walk that converts every leaf to the type its code names (numbers,
// texts with "%20" for blanks, wide texts and vectors from hexadecimal), as a program on
// pugixml would have to. Ratios are project / anchor.
#include "bench/files/BenchDocuments.h"
#include "bench/support/PairedTimer.h"

#include "base/utils/XML.h"

#include <benchmark/benchmark.h>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <pugixml.hpp>
#include <string>
#include <string_view>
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

void BM_ParseAgainstPugixml(benchmark::State& state)
{
    const std::string& text = benchdocs::HundredThousandLeaves();
    benchsupport::PairedTimer timer({"pugixml_parse", "pugixml_typed"});
    for (auto _ : state)
    {
        timer.Run(
            state,
            [&]
            {
                XML tree;
                benchmark::DoNotOptimize(tree.ReadText(text));
            },
            [&]
            {
                pugi::xml_document document;
                benchmark::DoNotOptimize(document.load_buffer(text.data(), text.size()));
            },
            [&]
            {
                pugi::xml_document document;
                document.load_buffer(text.data(), text.size());
                WalkSums sums;
                Walk(document, sums);
                benchmark::DoNotOptimize(sums);
            });
    }
    timer.Report(state);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseAgainstPugixml)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
} // namespace
