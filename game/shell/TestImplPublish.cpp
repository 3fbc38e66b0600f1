// Publishing a level folder as a user-made content item, and the result box of the content
// system.
#include "base/Application/LanguageImpl.h"
#include "base/gui/components/Manager.h"
#include "base/gui/widgets/GuiMessageBox.h"
#include "base/utils/FileNameCheck.h"
#include "base/utils/LogFormat.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/StringConvert.h"
#include "game/screens/GuiFrontend.h"
#include "game/services/IUGCInterface.h"
#include "game/services/UGCSystem.h"
#include "game/shell/TestImpl.h"
#include "platform/win32/FileApi.h"

#include <map>
#include <string>
#include <vector>

namespace
{
// The level's files that take the item's name.
const wchar_t* const kTestImplLevelExtensions[] = {L".loc", L".png", L".qst"};

// SelectFolder sets the folder that the following GetText reads from, so each text is fetched
// right after its own folder is selected. Swapping these lines would look the label up in the
// wrong folder.
void ShowTestImplUgcBox(bool information, const wchar_t* textLabel)
{
    LanguageImpl* language = LANGUAGE();
    language->SelectFolder(information ? L"global" : L"error");
    const std::wstring caption = language->GetText(information ? L"info" : L"warning").textual;
    language->SelectFolder(L"ugcsystem");
    const std::wstring text = language->GetText(textLabel).textual;
    gui::GUIMANAGER()->ShowMessageBox(caption, text, gui::kMessageBoxNoButton, gui::kMessageBoxOk,
                                      gui::kMessageBoxNoButton, {}, {}, {}, L"notrans");
}

// True only for the OK button; any other result of the dialog counts as a refusal.
bool AskTestImplItemName(std::wstring& name)
{
    return gui::GUIMANAGER()->ShowTextEditDialog(name, L"captionitemname", L"textitemname", gui::kMessageBoxOk,
                                                 gui::kMessageBoxNoButton, gui::kMessageBoxCancel, {}, {}, {},
                                                 L"texteditdialog", -1, false) == gui::kMessageBoxOk;
}

// The moves that give the level's files the item's name: source path to target path. False when
// two files would get one name, or when another file already has it (the replacing move would
// lose one of them).
bool PlanTestImplRenames(const std::wstring& folder, const std::wstring& name,
                         std::vector<std::pair<std::wstring, std::wstring>>& moves)
{
    // Maps each lower-cased target to its source, because Windows file names ignore case. With the
    // name Park, a.loc and b.loc both lead to the key of park.loc, so the second one is refused.
    std::map<std::wstring, std::wstring> targets;
    for (const wchar_t* extension : kTestImplLevelExtensions)
    {
        std::vector<std::wstring> files;
        FindFilesByExtensionKeepingCase(folder, extension, true, files);
        for (const std::wstring& file : files)
        {
            std::wstring ownExtension;
            GetFileExtension(ownExtension, file);
            const std::wstring target = JoinPath(folder, name + ownExtension);
            const std::wstring key = LowerCase(target);
            // An existing target is accepted when it is the file itself, which lets park.loc
            // become Park.loc.
            if (targets.contains(key) || (FileExists(target) && key != LowerCase(file)))
            {
                LogConsoleFormat(LOGSOURCE(), L"TestImpl::PublishLevelFolder - # would replace #", file, target);
                // Nothing has been moved yet, but the list may already hold some moves, so the
                // caller must not use it after false.
                return false;
            }
            targets.emplace(key, file);
            moves.emplace_back(file, target);
        }
    }
    return true;
}
} // namespace

void TestImpl::ShowUgcResult(std::int32_t code)
{
    const wchar_t* label = L"error";
    // The range is checked before the cast; a code outside it keeps the general error label.
    if (code >= UGCSystemImpl::eAcceptAgreements && code <= UGCSystemImpl::eError)
    {
        label = UGCSystemImpl::GetResultLabel(static_cast<UGCSystemImpl::EResult>(code));
    }
    ShowTestImplUgcBox(code == UGCSystemImpl::eAcceptAgreements, label);
}

// Settles the name first, then makes sure there is an item, renames the files, renames the folder
// and publishes. With no content interface, a cancelled dialog or an invalid name it returns
// before anything on disk is renamed.
void TestImpl::PublishLevelFolder(const std::wstring& levelFolder)
{
    IUGCInterface* ugc = UGCSYSTEM()->GetInterface();
    if (!ugc)
    {
        return;
    }
    std::wstring folder = levelFolder;
    // Trailing separators go so that the last part of the path is the level folder itself when its
    // parent is taken further down. The size check keeps a path that is a lone separator from
    // becoming empty.
    while (folder.size() > 1 && (folder.back() == L'\\' || folder.back() == L'/'))
    {
        folder.pop_back();
    }
    std::wstring idText;
    std::wstring name;
    // A folder that already belongs to an item offers that item's name as the starting value;
    // otherwise the name starts out empty.
    if (ugc->ReadItemFile(folder, idText))
    {
        name = ugc->GetLocalCopyItemName(idText);
    }
    // A set askItemName takes the place of the dialog. Either one may change the name, so it is
    // not final before this point.
    const bool confirmed = askItemName ? askItemName(name) : AskTestImplItemName(name);
    if (!confirmed)
    {
        return;
    }
    // The name becomes a file and a folder name; it comes from the player or from the content
    // service, so it is checked before any path is made of it.
    if (!IsValidFileName(name))
    {
        LogConsoleFormat(LOGSOURCE(), L"TestImpl::PublishLevelFolder - not a valid file name: #", name);
        ShowUgcResult(UGCSystemImpl::eError);
        return;
    }
    // A folder that already has an item id keeps it, so publishing again does not create a second
    // item. The result eAcceptAgreements raises no box here.
    if (idText.empty())
    {
        const UGCSystemImpl::EResult created = ugc->CreateNewItem(folder, idText);
        if (created != UGCSystemImpl::eOK && created != UGCSystemImpl::eAcceptAgreements)
        {
            ShowUgcResult(created);
        }
    }
    std::vector<std::pair<std::wstring, std::wstring>> moves;
    // All the moves are planned before the first one is made, so a name conflict leaves every
    // level file as it was.
    if (!PlanTestImplRenames(folder, name, moves))
    {
        ShowTestImplUgcBox(false, L"targetexists");
        return;
    }
    for (const auto& [source, target] : moves)
    {
        // The comparison is case-sensitive: a file that differs from its target only in case is
        // still moved.
        if (source != target)
        {
            MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING);
        }
    }
    std::wstring parent;
    GetFileFolder(parent, folder, false);
    const std::wstring renamed = JoinPath(parent, name);
    // The folder is renamed after its files, because the planned moves hold paths inside the old
    // folder. On success the path and the frontend's save name both switch to the new name, so
    // that PublishItem gets a folder that exists.
    if (MoveFolder(folder, renamed))
    {
        folder = renamed;
        GUIFRONTEND()->saveName = name + L".loc";
    }
    const UGCSystemImpl::EResult published = ugc->PublishItem(folder, name, UGCSystemImpl::eLevel);
    if (published != UGCSystemImpl::eOK)
    {
        ShowUgcResult(published);
    }
    ugc->OpenItemPage(idText);
}
