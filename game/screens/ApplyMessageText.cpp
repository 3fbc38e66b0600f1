#include "game/screens/ApplyMessageText.h"

#include "base/Application/LanguageImpl.h"
#include "game/screens/GuiNotice.h"

void ApplyMessageText(GuiNotice& notice, GuiNoticeEntry entry, const std::wstring& value)
{
    // Loaded before the folder is chosen: the layout's load selects the screen's own folder.
    notice.LoadOnDemand();
    LanguageImpl* language = LANGUAGE();
    language->SelectFolder(L"message");
    entry.text = language->GetTextWithValue(std::wstring(entry.name.begin(), entry.name.end()), value);
    notice.Enqueue(entry);
}
