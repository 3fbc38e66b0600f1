// The message log in a saved game: the block "messagesystem".
#include "game/services/MessageSystem.h"

#include "base/utils/XMLDocument.h"
#include "base/utils/XMLEnteredElement.h"

#include <algorithm>
#include <string>

// Writes the log front to back, with the node names counting up from "0", so that Load can put
// entry i back at position i. The first failed write ends both loops through ok and makes the
// result false. Running numbers and the quest fields are not written; loaded messages get fresh
// numbers and the default quest values.
bool MessageSystem::Save(XMLDocument& document) const
{
    XMLEnteredElement block(document, "messagesystem", false);
    if (!block)
    {
        return false;
    }
    bool ok = document.SetULong("size", static_cast<std::uint32_t>(m_log.size()));
    std::uint32_t i = 0;
    for (auto message = m_log.begin(); ok && message != m_log.end(); ++message, ++i)
    {
        XMLEnteredElement entry(document, std::to_string(i), false);
        ok = entry && document.SetWString("label", message->label) &&
             document.SetULong("objectid", message->objectId) && document.SetBool("camerajump", message->cameraJump) &&
             document.SetULong("size", static_cast<std::uint32_t>(message->parameters.size()));
        for (std::size_t j = 0; ok && j < message->parameters.size(); ++j)
        {
            ok = document.SetWString(std::to_string(j), message->parameters[j]);
        }
    }
    return ok;
}

bool MessageSystem::Load(XMLDocument& document)
{
    // Emptied before anything is read, so a missing block leaves an empty log and not the previous
    // game's news.
    Clear();
    XMLEnteredElement block(document, "messagesystem", true);
    std::uint32_t size = 0;
    if (!block || !document.GetULong("size", size))
    {
        return false;
    }
    // A "size" larger than the entries present makes no longer log than the file holds.
    const std::size_t present = document.CurrentElementSize();
    // With "size" 10 and an element size of 4, only 4 messages are created, and the final
    // comparison of count with size still reports failure.
    const std::size_t count = std::min<std::size_t>(size, present);
    m_log.resize(count);
    bool ok = true;
    for (std::size_t i = 0; ok && i < count; ++i)
    {
        tMessage& message = m_log[i];
        XMLEnteredElement entry(document, std::to_string(i), false);
        ok = static_cast<bool>(entry);
        if (!ok)
        {
            break;
        }
        std::uint32_t parameters = 0;
        ok = document.GetWString("label", message.label);
        if (ok)
        {
            // The result is not checked: a missing object id does not fail the load.
            document.GetULong("objectid", message.objectId);
            ok = document.GetBool("camerajump", message.cameraJump) && document.GetULong("size", parameters);
        }
        if (ok)
        {
            const std::size_t leaves = document.CurrentElementSize();
            // The count is compared with what the entry holds before the resize, so a damaged
            // number cannot demand a huge list.
            ok = parameters <= leaves;
            if (ok)
            {
                message.parameters.resize(parameters);
            }
            for (std::uint32_t j = 0; ok && j < parameters; ++j)
            {
                ok = document.GetWString(std::to_string(j), message.parameters[j]);
            }
        }
    }
    return ok && count == size;
}
