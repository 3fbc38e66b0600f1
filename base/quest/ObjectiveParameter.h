#pragma once
// One declared parameter of an objective: its name (also the key of its leaf in quest files),
// the value type, the objective's member that holds the value, the flags that say when it is
// loaded, saved and listed, and the limits and options the objective editor offers.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class XMLDocument;

enum ObjectiveParameterType : std::int32_t
{
    ParamShort = 0,
    ParamInt = 1,
    ParamLong = 2,
    ParamInt64 = 3,
    ParamUShort = 4,
    ParamULong = 5,
    ParamFloat = 6,
    ParamDouble = 7,
    ParamBool = 8,
    ParamWString = 9,
    ParamString = 10,
};

enum ObjectiveParameterFlags : std::uint32_t
{
    ParamInDefinition = 0x01,
    ParamInState = 0x02,
    ParamDebugOnly = 0x04,
    ParamOptional = 0x08,
    ParamEditable = 0x10,
};

inline constexpr std::uint32_t kParamDefaultFlags = ParamInDefinition | ParamInState | ParamEditable;

enum ObjectiveParameterKind : std::int32_t
{
    ParamKindInteger = 0,
    ParamKindReal = 1,
    ParamKindBool = 2,
    ParamKindText = 3,
};

// A drop-down choice of a text parameter: what the member receives and what the editor shows.
struct ParameterOption
{
    std::wstring value;
    std::wstring label;

    bool operator==(const ParameterOption&) const = default;
};

// One row of the objective editor.
struct ObjectiveParameterEntry
{
    bool changed = false;
    std::int32_t kind = ParamKindInteger;
    std::string name;
    std::wstring valueText;
    std::int64_t minInteger = 0;
    std::int64_t maxInteger = 0;
    double minReal = 0.0;
    double maxReal = 1.0;
    std::vector<ParameterOption> options;
};

using ObjectiveParameterEntries = std::map<std::string, ObjectiveParameterEntry>;

class ObjectiveParameter
{
public:
    ObjectiveParameter(std::string name, ObjectiveParameterType type, void* member);

    std::string GetName() const { return name; }
    // The editor kind of the type; -1 for a type outside 0..10.
    std::int32_t GetKind() const;

    // Reads the leaf of the parameter's name and type into the member. A missing leaf or one of
    // another type fails unless the parameter is optional (the member then stays as it was).
    bool Read(XMLDocument& document);
    // Writes the member as one leaf of its type; a failed write of an optional parameter passes.
    bool Write(XMLDocument& document) const;
    // The member as the editor shows it (numbers in the classic locale, floating values in the
    // shortest text that reads back exactly, bool as "1" or "0").
    std::wstring FormatValue() const;
    // Sets the member from an editor text; a text that does not parse, or a number outside the
    // member's range, leaves the member unchanged (false).
    bool ParseValue(const std::wstring& text);

    ObjectiveParameterType type;
    std::string name;
    void* member;
    std::uint32_t flags = kParamDefaultFlags;
    std::int64_t minInteger = 0;
    std::int64_t maxInteger = 0;
    double minReal = 0.0;
    double maxReal = 1.0;
    std::vector<ParameterOption> options;
};
