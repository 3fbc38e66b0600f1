// Every typed reader on arbitrary text, wide and narrow: no crash, nothing read outside the text,
// and whatever value comes out is written as a text that reads back to the same value.
#include "base/GameObject/ValueText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

void QuietFuzzLogs();

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietFuzzLogs();
    return 0;
}

namespace
{
template <VariableMap M> void Check(const std::wstring& wide, const std::string& narrow)
{
    const VariableValue<M> value = FromWString<M>(wide);
    bool complete = false;
    (void)FromText<M>(narrow, &complete);
    if constexpr (M != VariableMap::String && M != VariableMap::WString)
    {
        // The text forms of numbers are exact: what is written reads back bit for bit.
        const VariableValue<M> back = FromWString<M>(ToWString<M>(value));
        const VariableValue<M> backNarrow = FromText<M>(ToText<M>(value));
        if (std::memcmp(&back, &value, sizeof(value)) != 0 || std::memcmp(&backNarrow, &value, sizeof(value)) != 0)
        {
            std::abort();
        }
    }
    else if (FromWString<VariableMap::WString>(wide) != wide)
    {
        std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Narrow: the bytes as they are. Wide: pairs of bytes as characters, so texts beyond one byte
    // per character appear too.
    const std::string narrow(reinterpret_cast<const char*>(data), size);
    std::wstring wide;
    const std::wstring* texts[2] = {&wide, nullptr};
    for (std::size_t i = 0; i + 1 < size; i += 2)
    {
        wide.push_back(static_cast<wchar_t>(data[i] | (data[i + 1] << 8)));
    }
    const std::wstring bytesWide(narrow.begin(), narrow.end());
    texts[1] = &bytesWide;
    for (const std::wstring* text : texts)
    {
        Check<VariableMap::Long>(*text, narrow);
        Check<VariableMap::Short>(*text, narrow);
        Check<VariableMap::Char>(*text, narrow);
        Check<VariableMap::ULong>(*text, narrow);
        Check<VariableMap::UShort>(*text, narrow);
        Check<VariableMap::UChar>(*text, narrow);
        Check<VariableMap::Float>(*text, narrow);
        Check<VariableMap::Double>(*text, narrow);
        Check<VariableMap::String>(*text, narrow);
        Check<VariableMap::WString>(*text, narrow);
        Check<VariableMap::Bool>(*text, narrow);
        Check<VariableMap::Int64>(*text, narrow);
        Check<VariableMap::Vec3>(*text, narrow);
        Check<VariableMap::Int>(*text, narrow);
        Check<VariableMap::AnimCode>(*text, narrow);
        Check<VariableMap::NeedCode>(*text, narrow);
        Check<VariableMap::Color3>(*text, narrow);
        Check<VariableMap::Color4>(*text, narrow);
        Check<VariableMap::Position>(*text, narrow);
    }
    return 0;
}
