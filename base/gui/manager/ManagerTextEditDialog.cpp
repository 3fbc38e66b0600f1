// The manager's text-input question: a fresh dialog per question, deleted after the answer, so
// no hidden full-screen dialog stays behind among the manager's children.
#include "base/gui/components/Manager.h"
#include "base/gui/manager/TextEditDialog.h"
#include "base/gui/widgets/EditText.h"
#include "base/utils/LogFormat.h"

namespace gui
{
namespace
{
// What becomes a file name must not hold a separator, a drive colon, a wildcard or a dot.
constexpr wchar_t kFileNameForbidden[] = L"\\/:*?\"<>|.";
} // namespace

int Manager::ShowTextEditDialog(std::wstring& input, const std::wstring& caption, const std::wstring& text,
                                std::int32_t kind1, std::int32_t kind2, std::int32_t kind3,
                                const std::wstring& buttonText1, const std::wstring& buttonText2,
                                const std::wstring& buttonText3, const std::wstring& folder, std::int32_t maxLength,
                                bool allowEmpty)
{
    auto* dialog = new TextEditDialog(this);
    if (!dialog->Init(false))
    {
        LogDebugFormat(LOGSOURCE(), L"edit dialog could not be initialized");
        RemoveChildEntries(dialog);
        delete dialog;
        return kTextEditDialogFailed;
    }
    dialog->SetRelRect(0.0f, 0.0f, 1.0f, 1.0f, true);
    dialog->customLabel1 = buttonText1;
    dialog->customLabel2 = buttonText2;
    dialog->customLabel3 = buttonText3;
    dialog->editText->AddForbiddenChars(kFileNameForbidden);
    LifeGuard dialogAlive(dialog->lifeMark);
    const int answer =
        dialog->ShowTextEdit(input, caption, text, kind1, kind2, kind3, true, folder, 1, maxLength, allowEmpty);
    // An unload meanwhile (the program ending inside the question) deleted it with the children.
    if (!dialogAlive.Destroyed())
    {
        RemoveChildEntries(dialog);
        delete dialog;
    }
    return answer;
}
} // namespace gui
