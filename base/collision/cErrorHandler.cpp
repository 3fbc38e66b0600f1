/*
 * Builds one log line from a complaint's type, description and attributes, and picks the log by
 * the type. The texts are widened from code page 1252, with null read as empty, and then fill the
 * '#' marks of a template.
 */
#include "base/collision/cErrorHandler.h"

#include "base/utils/ErrorImpl.h"
#include "platform/win32/TextEncoding.h"

#include <cstring>
#include <string>

namespace
{
std::wstring Wide(const char* text)
{
    return text ? win32::Cp1252ToWide(std::string(text)) : std::wstring();
}

// Fills the template's '#' marks in one pass, so a '#' inside a filled value stays as it is.
std::wstring Fill(const std::wstring& format, const std::wstring (&values)[3])
{
    std::wstring out;
    std::size_t next = 0;
    for (wchar_t ch : format)
    {
        // Marks beyond the third value are copied as they are.
        if (ch == L'#' && next < 3)
        {
            out += values[next++];
        }
        else
        {
            out += ch;
        }
    }
    return out;
}
} // namespace

int cErrorHandler::Report(const char* type, const char* description, const char* const* attributes)
{
    std::string attributeText;
    // Takes name and value pairs up to the first null, so a name without a value is dropped.
    for (int i = 0; attributes && attributes[i] && attributes[i + 1]; i += 2)
    {
        attributeText += std::string("name=") + attributes[i] + ";value=" + attributes[i + 1];
    }
    const std::wstring values[3] = {Wide(type), Wide(description), Wide(attributeText.c_str())};
    ErrorImpl* log = ERROR();
    if (type && std::strcmp(type, "Assertion") == 0)
    {
        log->SetSource("CollisionSystem", 79);
        log->WriteConsoleLine(Fill(L"pathengine assertion:#;#;#", values));
    }
    else
    {
        std::wstring format = L"pathengine error:#;#;#";
        // Translated before filling, so the lookup sees the fixed template and not the inserted
        // values.
        TranslateLogText(format);
        log->SetSource("CollisionSystem", 83);
        log->WriteErrorLine(Fill(format, values));
    }
    return 0;
}

cErrorHandler* PathErrorHandler()
{
    // Shared by all callers, who must not delete it.
    static cErrorHandler handler;
    return &handler;
}
