// The dialog calls that start from templates: registered ones by id, in-memory ones by bytes.
#include "platform/dialogs/ControlState.h"
#include "platform/dialogs/DialogApi.h"

#include <map>
#include <mutex>
#include <optional>

namespace
{
// The mutex guards the map, and the functions below hold it for each access.
struct Registry
{
    std::mutex mutex;
    std::map<int, dialogs::DialogTemplate> templates;
};

Registry& Templates()
{
    // Built on first use, which C++ makes thread-safe, so a registration made during static
    // initialisation of another source file still finds a constructed registry.
    static Registry registry;
    return registry;
}

// Fills `name` only once an id has been read, then answers a copy of the template. On failure the
// reason is logged and the last error set, so callers just pass on null or -1.
std::optional<dialogs::DialogTemplate> Registered(const wchar_t* templateName, std::string& name)
{
    // A resource id travels as a pointer whose value fits in 16 bits. Null would pass that test as
    // id 0, so it is refused separately.
    if (!templateName || !IS_INTRESOURCE(templateName))
    {
        dialogs::LogLine("dialog templates are registered by number; a template by name is not found");
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return std::nullopt;
    }
    const int id = static_cast<int>(reinterpret_cast<std::uintptr_t>(templateName));
    name = "dialog template " + std::to_string(id);
    std::lock_guard<std::mutex> lock(Templates().mutex);
    const auto found = Templates().templates.find(id);
    if (found == Templates().templates.end())
    {
        dialogs::LogLine(name + " is not registered");
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return std::nullopt;
    }
    // The copy is made before the lock is released. The dialog is then created without the lock,
    // so its procedure may register or open other templates without deadlocking on this
    // non-recursive mutex.
    return found->second;
}

// Parses the bytes into an owned template, so creation works on the parsed form; `reason` is only
// used for the log line.
std::optional<dialogs::DialogTemplate> FromMemory(const DLGTEMPLATE* dialogTemplate, std::size_t size)
{
    dialogs::DialogTemplate parsed;
    std::string reason;
    if (!dialogs::ParseDialogTemplate(dialogTemplate, size, parsed, &reason))
    {
        dialogs::LogLine("in-memory dialog template refused: " + reason);
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return std::nullopt;
    }
    return parsed;
}
} // namespace

namespace dialogs
{
void RegisterDialogTemplate(int id, DialogTemplate dialogTemplate)
{
    std::lock_guard<std::mutex> lock(Templates().mutex);
    // Dialogs being created from an older template under this id are unaffected, as they work on
    // their own copy.
    Templates().templates[id] = std::move(dialogTemplate);
}

void ClearDialogTemplates()
{
    std::lock_guard<std::mutex> lock(Templates().mutex);
    Templates().templates.clear();
}
} // namespace dialogs

HWND CreateDialogParamW(HINSTANCE instance, const wchar_t* templateName, HWND parent, DLGPROC procedure, LPARAM param)
{
    std::string name;
    const auto dialogTemplate = Registered(templateName, name);
    return dialogTemplate
               ? dialogs::CreateDialogFromTemplate(*dialogTemplate, instance, parent, procedure, param, false, name)
               : nullptr;
}

HWND CreateDialogIndirectParamW(HINSTANCE instance, const DLGTEMPLATE* dialogTemplate, std::size_t templateSize,
                                HWND parent, DLGPROC procedure, LPARAM param)
{
    const auto parsed = FromMemory(dialogTemplate, templateSize);
    return parsed ? dialogs::CreateDialogFromTemplate(*parsed, instance, parent, procedure, param, false,
                                                      "in-memory dialog template")
                  : nullptr;
}

INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, const DLGTEMPLATE* dialogTemplate, std::size_t templateSize,
                                HWND owner, DLGPROC procedure, LPARAM param)
{
    const auto parsed = FromMemory(dialogTemplate, templateSize);
    return parsed ? dialogs::RunModalDialog(*parsed, instance, owner, procedure, param, "in-memory dialog template")
                  : -1;
}

INT_PTR DialogBoxParamW(HINSTANCE instance, const wchar_t* templateName, HWND owner, DLGPROC procedure, LPARAM param)
{
    std::string name;
    const auto dialogTemplate = Registered(templateName, name);
    // -1 stands for a template that was not found as well as for a dialog that could not be
    // created.
    return dialogTemplate ? dialogs::RunModalDialog(*dialogTemplate, instance, owner, procedure, param, name) : -1;
}
