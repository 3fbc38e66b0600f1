#pragma once
// The toolkit's modal file dialog (layout "loadsavemenu"): lists one folder's files of one
// extension (compared without regard to case; "\" lists the sub-folders instead, empty lists
// every file), lets the player pick or type a name, and answers load (0), save (1) or cancel (2)
// with the chosen name. It asks before it overwrites or deletes. In developer mode the folder's
// sub-folders are listed as "\<name>" entries to move through ("\.." goes up).
// Names that do not name one entry of the folder (empty, ".", "..", separators) are neither
// loaded, saved nor deleted.
#include "base/gui/widgets/GuiWindow.h"

#include <cstdint>
#include <string>

namespace gui
{
class Button;
class EditText;
class ScrollBar;
class ScrollableContainer;
class Text;

class LoadSave : public GuiWindow
{
public:
    static constexpr std::int32_t kResultLoad = 0;
    static constexpr std::int32_t kResultSave = 1;
    static constexpr std::int32_t kResultCancel = 2;

    // Transparent, not raised by presses, centred on show; not loaded.
    explicit LoadSave(Container* parent);
    ~LoadSave() override;

    // Escape cancels; Return loads or saves as the buttons allow (and is passed on); other keys
    // go to the active name edit; Delete deletes while the edit is not active.
    bool KeyPress(std::uint16_t key, bool handled) override;
    // The container's update, then a list refresh a navigation entry asked for.
    void Update() override;
    // Typing re-evaluates the buttons; then the parent hears of it.
    void ChildrenChanged() override;
    // Wires the layout's parts and builds the list's scroll bar; false when a part is missing.
    bool OnInit() override;

    // The modal run: folder, extension and caption given, the name edit holding defaultName.
    // Answers 0 (load) or 1 (save) with outName the chosen name (see GetFileName), or 2 (cancel,
    // also for a dialog that is not loaded) with outName empty. folder receives the folder the
    // player ended in.
    std::int32_t Run(std::wstring& outName, std::wstring& folder, const std::wstring& extension,
                     const std::wstring& caption, bool allowLoad, bool allowSave, const std::wstring& defaultName);
    // The edit's text with the caret at its end and the edit active; then the buttons.
    void SetFileName(const std::wstring& name);
    // The edit's text, with "." + extension appended outside folder mode unless it holds it.
    std::wstring GetFileName() const;
    // folder + "\" + GetFileName().
    std::wstring GetFilePath() const;
    // Whether the edit's text names one entry of the folder (see IsValidFileName).
    bool HasValidName() const;
    // The list rebuilt from the folder (a missing or unreadable folder lists nothing).
    void RefreshFileList();
    // Load visible with allowLoad, enabled when the path exists; save visible with allowSave,
    // enabled for a valid name; delete enabled when the path exists.
    void UpdateButtons();

    // What the buttons, the keys and the entries run.
    void Load();
    void Save();
    void Cancel();
    void Delete();

    // Whether the dialog lists folders.
    bool IsFolderMode() const { return extension == L"\\"; }
    // Whether the path names an existing entry of the current kind (folder or file).
    bool PathExists(const std::wstring& path) const;

    Text* captionText = nullptr;
    EditText* fileName = nullptr;
    Button* loadButton = nullptr;
    Button* saveButton = nullptr;
    Button* cancelButton = nullptr;
    Button* deleteButton = nullptr;
    Text* loadButtonText = nullptr;
    Text* saveButtonText = nullptr;
    Text* cancelButtonText = nullptr;
    Text* deleteButtonText = nullptr;
    ScrollableContainer* fileList = nullptr;
    ScrollBar* scrollBar = nullptr;
    std::int32_t result = kResultCancel;
    // Without a closing separator; empty is the top of the developer's navigation.
    std::wstring folder;
    // Without its dot.
    std::wstring extension;
    bool refreshRequested = false;
    bool allowLoad = true;
    bool allowSave = true;

private:
    // Asks the overwrite or delete question; true for Yes.
    bool Confirm(const wchar_t* captionLabel, const wchar_t* textLabel);
    // One list entry showing the name; navigation entries move through folders.
    void AddEntry(const std::wstring& name, bool navigation);
    void OnEntryClicked(Component* entry);
    void OnEntryDoubleClicked(Component* entry);
    void OnNavigationDoubleClicked(Component* entry);
    bool InitButtons();
    bool InitScrollBar();
};
} // namespace gui
