/*
 * Adds layout files and console capture to the drawing fixture. Tables and empty files are written
 * under the test's temporary folder, and the path returned is the one the program would use. The
 * log's hook is a plain function, so it reaches the running test's line list through a file-level
 * pointer.
 */
#include "LayoutTestSupport.h"

#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"

namespace
{
std::vector<std::wstring>* g_console = nullptr;

void KeepConsoleLine(std::wstring line)
{
    // Outside a test the pointer is null and the line is dropped.
    if (g_console)
    {
        g_console->push_back(std::move(line));
    }
}
} // namespace

void LayoutTest::SetUp()
{
    GuiDrawTest::SetUp();
    folders.width = screen.width;
    folders.height = screen.height;
    // This must follow the base SetUp, which installs its own screen as the application.
    gui::SetGuiApplication(&folders);
    g_console = &console;
    ERROR()->consoleEnabled = true;
    ERROR()->SetConsoleHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(&KeepConsoleLine));
}

void LayoutTest::TearDown()
{
    // Unhook before the base TearDown destroys the log with the other singletons.
    ERROR()->SetConsoleHook(nullptr);
    g_console = nullptr;
    GuiDrawTest::TearDown();
}

std::wstring LayoutTest::WriteTable(const std::string& relative, const std::string& ascii, bool bom)
{
    temp.Write(relative, Utf16LeBytes(ascii, bom));
    return ProgramPathOf(relative);
}

std::wstring LayoutTest::Touch(const std::string& relative)
{
    temp.Write(relative, "");
    return ProgramPathOf(relative);
}

std::wstring LayoutTest::ProgramPathOf(const std::string& relative) const
{
    // Widening char by char is right for ASCII names only.
    std::wstring path = temp.ProgramPath() + L"\\" + std::wstring(relative.begin(), relative.end());
    for (wchar_t& c : path)
    {
        if (c == L'/')
        {
            c = L'\\';
        }
    }
    return path;
}

std::size_t LayoutTest::ConsoleLinesWith(const std::wstring& text) const
{
    std::size_t count = 0;
    for (const std::wstring& line : console)
    {
        // A line counts once, however often it holds the text.
        count += line.find(text) != std::wstring::npos ? 1 : 0;
    }
    return count;
}
