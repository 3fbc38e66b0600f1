// The manager's message boxes: the pool of GUI boxes and the system box that stands in before
// the GUI exists or when no box can be loaded.
#include "base/gui/components/Manager.h"
#include "base/gui/widgets/GuiMessageBox.h"
#include "platform/win32/MessageBox.h"

#include <algorithm>

namespace gui
{
namespace
{
// Kinds that belong to the same system box share a style, so Yes and No both give MB_YESNO. A kind
// without a case of its own falls back to a plain OK box.
UINT SystemBoxStyle(std::int32_t kind)
{
    switch (kind)
    {
    case kMessageBoxIgnore:
        return MB_ABORTRETRYIGNORE;
    case kMessageBoxCancel:
        return MB_OKCANCEL;
    case kMessageBoxYes:
    case kMessageBoxNo:
        return MB_YESNO;
    case kMessageBoxRetry:
    case kMessageBoxAbort:
        return MB_RETRYCANCEL;
    default:
        return MB_OK;
    }
}

// The way back from the pressed system button to a kind. The default takes IDCANCEL and also the 0
// that MessageBoxW returns when it fails, so a box that never appeared counts as cancelled.
std::int32_t KindOfSystemAnswer(int answer)
{
    switch (answer)
    {
    case IDOK:
        return kMessageBoxOk;
    case IDABORT:
        return kMessageBoxAbort;
    case IDRETRY:
        return kMessageBoxRetry;
    case IDIGNORE:
        return kMessageBoxIgnore;
    case IDYES:
        return kMessageBoxYes;
    case IDNO:
        return kMessageBoxNo;
    default:
        return kMessageBoxCancel;
    }
}
} // namespace

int Manager::ShowSystemMessageBox(std::int32_t kind1, std::int32_t kind2, std::int32_t kind3,
                                  const std::wstring& caption, const std::wstring& text)
{
    // The three kinds must share one system style, and the numerically largest wins: OK, Cancel
    // and an unlisted kind give max(0, 1, 0) = 1, which is MB_OKCANCEL.
    const UINT style = std::max({SystemBoxStyle(kind1), SystemBoxStyle(kind2), SystemBoxStyle(kind3)});
    return KindOfSystemAnswer(::MessageBoxW(nullptr, text.c_str(), caption.c_str(), style));
}

int Manager::ShowMessageBox(const std::wstring& caption, const std::wstring& text, std::int32_t kind1,
                            std::int32_t kind2, std::int32_t kind3, const std::wstring& buttonText1,
                            const std::wstring& buttonText2, const std::wstring& buttonText3,
                            const std::wstring& folder)
{
    if (!loaded)
    {
        // Nobody could see a system box over the full screen.
        return fullScreen ? kind1 : ShowSystemMessageBox(kind1, kind2, kind3, caption, text);
    }
    GuiMessageBox* box = nullptr;
    // A box in the foreground is still asking its question, so a message raised meanwhile needs
    // another one; the pool grows only when every box in it is busy.
    for (GuiMessageBox* pooled : messageBoxPool)
    {
        if (!IsForeground(pooled))
        {
            box = pooled;
            break;
        }
    }
    if (!box)
    {
        box = new GuiMessageBox(this);
        if (!box->Init(false))
        {
            RemoveChildEntries(box);
            delete box;
            return ShowSystemMessageBox(kind1, kind2, kind3, caption, text);
        }
        // Only a box whose Init succeeded joins the pool, so later searches never meet a
        // half-built one.
        messageBoxPool.push_back(box);
    }
    box->SetRelRect(0.0f, 0.0f, 1.0f, 1.0f, true);
    // A reused box still holds the labels of its last question, so all three are overwritten, even
    // with empty texts.
    box->customLabel1 = buttonText1;
    box->customLabel2 = buttonText2;
    box->customLabel3 = buttonText3;
    return box->ShowMessage(caption, text, kind1, kind2, kind3, true, folder);
}
} // namespace gui
