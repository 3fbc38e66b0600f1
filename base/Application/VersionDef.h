#pragma once
// What the version file says: the first data file of a run, packed ("COMP") in the working
// folder and named after the program. It names the language, the data folder lists, the user
// folder variant, scrambling, developer mode and the start state. Application::ReadVersionDef
// reads it without showing or changing anything; Application::Initialize applies what was read
// (user folders, content packs, folder indexes) and shows a fault in a message box.
#include "base/Application/StartFault.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class IniFile;

// Why the start cannot use the version file: the caption and text of the message box.
struct VersionDefFault
{
    // A file that is missing, unreadable or names no language stops the start before anything
    // of it is used; a later fault only after the user-documents folders were set up and
    // "Reading file paths" was logged.
    bool beforeFolders = false;
    std::wstring caption;
    std::wstring text;
    // What is wrong with the file beyond the box's text (a console line); empty when the text
    // says it all.
    std::wstring reason;
    // The file, what is wrong with it and what happens next, for the player.
    StartFault fault;
};

struct VersionDef
{
    VersionDef();
    VersionDef(VersionDef&&) noexcept;
    VersionDef& operator=(VersionDef&&) noexcept;
    ~VersionDef();

    // The open file, kept by the application ("companyname" names the user folders).
    std::unique_ptr<IniFile> file;
    // Its name in the working folder.
    std::wstring fileName;
    std::wstring languageCode;
    std::optional<std::wstring> applicationName;
    std::optional<std::wstring> applicationVersion;
    bool useDocuments = false;
    bool developer = false;
    std::vector<std::wstring> ancestors;
    // Folder lists in priority order, with the content folders of "dlcsubfolder" and
    // "appdatasubfolder" already framed around the listed ones.
    std::vector<std::wstring> initFolders;
    std::vector<std::wstring> castFolders;
    std::vector<std::wstring> audioFolders;
    std::vector<std::wstring> textFolders;
    std::vector<std::wstring> saveFolders;
    std::vector<std::wstring> levelFolders;
    std::vector<std::wstring> shaderFolders;
    std::vector<std::wstring> objectSetFolders;
    bool scramble = false;
    std::string scrambleKey;
    std::vector<std::wstring> scrambledTypes;
    // "activedlclist" as written; the application lower-cases the names when it adds them.
    std::vector<std::wstring> contentPacks;
    std::optional<std::string> startState;
    std::optional<std::string> startLevel;
    // "perftest_burn" when the key is there: milliseconds, 0 without a usable value.
    std::optional<float> busyWaitMilliseconds;
    // Set when the file cannot be used; what follows it in the file was not read.
    std::optional<VersionDefFault> fault;
};
