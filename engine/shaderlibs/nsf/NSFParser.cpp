/*
 * Turns one text shader file into binary shaders held by the context. The path variant reads the
 * bytes into memory and hands them to the text variant, which loads the context's scanner, runs
 * the parser over it, reports a scanner failure and the error total, and then resets the scanner.
 */
#include "engine/shaderlibs/nsf/NSFParser.h"

#include "engine/main/render/NiShaderFactory.h"
#include "engine/shaderlibs/nsf/NSFParseContext.h"
#include "engine/shaderlibs/nsf/NSFScanner.h"
#include "platform/win32/FileApi.h"
#include "platform/win32/TextEncoding.h"

#include <cstdio>

std::int32_t NSFParseText(NSFParseContext& context, const std::string& sourceName, std::vector<char> bytes)
{
    NSFScanner& scanner = context.Scanner();
    context.ClearParsedShaders();
    scanner.SetInput(sourceName, std::move(bytes));
    NSFRunParser(context);
    if (scanner.HasFailed())
    {
        // The scanner could not go on (an unterminated comment, a buffer that cannot grow): the
        // file fails, the run goes on.
        context.Error(scanner.GetFailure().c_str());
    }
    const std::int32_t errors = context.GetErrorCount();
    if (errors > 0)
    {
        std::printf("*FAILURE! %d errors found.\n", errors);
        ShaderErrorReport(1, 0, "* PARSE ERROR: %s\n    FAILED - %d errors found\n", sourceName.c_str(), errors);
    }
    // Resetting also erases the failure text, so it has to follow the report above.
    scanner.Reset();
    return errors;
}

std::int32_t NSFParseFile(NSFParseContext& context, const std::wstring& path)
{
    if (path.empty())
    {
        return -1;
    }
    // Emptied before the open, so that a file that cannot be opened leaves no shaders of an
    // earlier one behind.
    context.ClearParsedShaders();
    std::FILE* file = _wfopen(path.c_str(), L"rb");
    if (!file)
    {
        return -1;
    }
    std::vector<char> bytes;
    char buffer[16384];
    for (std::size_t got = 0; (got = std::fread(buffer, 1, sizeof(buffer), file)) > 0;)
    {
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    std::fclose(file);
    return NSFParseText(context, win32::WideToUtf8(path), std::move(bytes));
}
