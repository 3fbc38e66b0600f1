// Feeds arbitrary bytes to the dialog template reader: every input is read or refused with a
// reason, never read past its end, and what is read writes back to bytes that read the same.
#include "platform/dialogs/DialogTemplate.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A copy of exactly `size` bytes, so that AddressSanitizer sees any read past the end.
    std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[size ? size : 1]);
    if (size)
    {
        std::memcpy(bytes.get(), data, size);
    }
    dialogs::DialogTemplate parsed;
    std::string reason;
    if (!dialogs::ParseDialogTemplate(bytes.get(), size, parsed, &reason))
    {
        if (reason.empty())
        {
            std::abort();
        }
        return 0;
    }
    const std::vector<std::uint8_t> written = dialogs::EncodeDialogTemplate(parsed);
    dialogs::DialogTemplate again;
    if (!dialogs::ParseDialogTemplate(written.data(), written.size(), again) || !(again == parsed))
    {
        std::abort();
    }
    return 0;
}
