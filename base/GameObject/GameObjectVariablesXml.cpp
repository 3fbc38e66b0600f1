/*
 * Writes the variables of a game object to a document and reads them back, driven by constant
 * tables of maps instead of code for each type. Both directions handle a first table, then the
 * path, then a second table. The path is bytes in memory and hexadecimal text in the document,
 * converted here.
 */
#include "base/GameObject/GameObjectVariablesXml.h"

#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/VariableSerialisation.h"
#include "base/utils/XMLDocument.h"

namespace
{
using M = VariableMap;

// Order of writing: scalars, the three-float vector and the codes, the mesh position, the path,
// the matrix, the colour, then the lists.
constexpr VariableMap kSaveOrderBeforePath[] = {M::Long,    M::Short, M::Char,     M::Float,    M::Double,  M::String,
                                                M::WString, M::Bool,  M::ULong,    M::UShort,   M::UChar,   M::Int64,
                                                M::Vec3,    M::Int,   M::AnimCode, M::NeedCode, M::Position};
// A map listed in neither save table is silently left out of the document, so a new kind of
// variable needs an entry in a save table and in a load table.
constexpr VariableMap kSaveOrderAfterPath[] = {
    M::Matrix,     M::Color4,     M::LongList, M::Int64List,    M::ShortList,   M::CharList,
    M::FloatList,  M::DoubleList, M::BoolList, M::StringList,   M::WStringList, M::ULongList,
    M::UShortList, M::UCharList,  M::IntList,  M::AnimCodeList, M::NeedCodeList};

// Order of reading; leaves are found by name, so it need not follow the writing.
constexpr VariableMap kLoadOrderBeforePath[] = {
    M::Long,  M::Short, M::Char, M::Float, M::Double,   M::String,   M::WString, M::Bool,   M::ULong,   M::UShort,
    M::UChar, M::Int64, M::Vec3, M::Int,   M::AnimCode, M::NeedCode, M::Matrix,  M::Color4, M::Position};
constexpr VariableMap kLoadOrderAfterPath[] = {M::LongList,  M::Int64List,    M::ShortList,   M::CharList,
                                               M::FloatList, M::DoubleList,   M::StringList,  M::WStringList,
                                               M::BoolList,  M::ULongList,    M::UShortList,  M::UCharList,
                                               M::IntList,   M::AnimCodeList, M::NeedCodeList};

// Lower case, as HexValue accepts no other letters.
const char kHexDigits[] = "0123456789abcdef";

// Gives 0 to 15, or -1 for any other character, upper-case A to F included.
int HexValue(wchar_t ch)
{
    if (ch >= L'0' && ch <= L'9')
    {
        return ch - L'0';
    }
    if (ch >= L'a' && ch <= L'f')
    {
        return ch - L'a' + 10;
    }
    return -1;
}

bool SavePath(const GameObject& object, XMLDocument& document)
{
    std::vector<std::uint8_t> bytes;
    // Having no path is no error: the leaf is left out and saving goes on.
    if (!SaveObjectPathBytes(object, bytes))
    {
        return true;
    }
    std::string text;
    text.reserve(bytes.size() * 2);
    for (std::uint8_t byte : bytes)
    {
        // High half first: the byte 0x2F becomes "2f", the order LoadPath expects.
        text.push_back(kHexDigits[byte >> 4]);
        text.push_back(kHexDigits[byte & 0x0F]);
    }
    return document.SetString("path", text);
}

void LoadPath(XMLDocument& document, GameObject& object)
{
    std::string text;
    if (!document.GetString("path", text, true))
    {
        return;
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 2);
    // An unpaired last digit is ignored: "2f1" yields the one byte 0x2F. Comparing i + 1 with the
    // size also avoids the wrap that size() - 1 would have on an empty text.
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
    {
        // The cast keeps characters above 127 from turning negative when they are widened.
        const int high = HexValue(static_cast<unsigned char>(text[i]));
        const int low = HexValue(static_cast<unsigned char>(text[i + 1]));
        if (high < 0 || low < 0)
        {
            // A damaged path is dropped rather than handed to the mesh half decoded.
            return;
        }
        // For "2f": 2 << 4 is 32, and 32 | 15 gives 47, which is 0x2F.
        bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    LoadObjectPathBytes(object, bytes);
}
} // namespace

bool SaveGameObjectVariables(const GameObject& object, XMLDocument& document)
{
    for (VariableMap map : kSaveOrderBeforePath)
    {
        if (!SaveVariablesOfType(map, object, document))
        {
            // What was written before the failure stays in the document.
            return false;
        }
    }
    if (!SavePath(object, document))
    {
        return false;
    }
    for (VariableMap map : kSaveOrderAfterPath)
    {
        if (!SaveVariablesOfType(map, object, document))
        {
            return false;
        }
    }
    return true;
}

bool LoadGameObjectVariables(XMLDocument& document, GameObject& object, std::int32_t fileVersion)
{
    for (VariableMap map : kLoadOrderBeforePath)
    {
        LoadVariablesOfType(map, object, document);
    }
    if (fileVersion >= kFirstVersionWithPaths)
    {
        LoadPath(document, object);
    }
    for (VariableMap map : kLoadOrderAfterPath)
    {
        LoadVariablesOfType(map, object, document);
    }
    return true;
}
