#pragma once
// Layout tables for the loader's tests: written as UTF-16LE byte by byte here (ASCII tables
// only), independently of the project's own text conversion, and a GUI whose host names a
// temporary folder's layout and cast folders. The console log of the test is kept.
#include "DrawFixture.h"
#include "TempFolder.h"

#include <string>
#include <vector>

// Each ASCII character as its two UTF-16LE bytes, optionally after FF FE.
inline std::string Utf16LeBytes(const std::string& ascii, bool bom = true)
{
    std::string bytes = bom ? std::string("\xFF\xFE", 2) : std::string();
    for (char c : ascii)
    {
        bytes.push_back(c);
        bytes.push_back('\0');
    }
    return bytes;
}

class FolderScreen : public TestScreen
{
public:
    std::vector<std::wstring> GetLayoutFolders() const override { return layoutFolders; }
    std::vector<std::wstring> GetTextureFolders() const override { return castFolders; }

    std::vector<std::wstring> layoutFolders;
    std::vector<std::wstring> castFolders;
};

class LayoutTest : public GuiDrawTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The table "<relative>" in the temporary folder, and its program path.
    std::wstring WriteTable(const std::string& relative, const std::string& ascii, bool bom = true);
    // An empty file at "<relative>" and its program path (the texture files the loader looks for).
    std::wstring Touch(const std::string& relative);
    std::wstring ProgramPathOf(const std::string& relative) const;
    // Console lines holding the text.
    std::size_t ConsoleLinesWith(const std::wstring& text) const;

    testsupport::TempFolder temp;
    FolderScreen folders;
    std::vector<std::wstring> console;
};
