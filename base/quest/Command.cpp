/*
 * Loads and saves a command's "onload" flag, then passes the document on to LoadParameters or
 * SaveParameters, which here do nothing and report success.
 */
#include "base/quest/Command.h"

#include "base/utils/LogFormat.h"
#include "base/utils/XMLDocument.h"

Command::~Command() = default;

bool Command::Load(XMLDocument* document)
{
    if (document)
    {
        bool onLoad = false;
        // When the read fails, the flag keeps its earlier value and loading goes on.
        if (document->GetBool("onload", onLoad, true))
        {
            m_bExecuteOnLoad = onLoad;
        }
    }
    return LoadParameters(document);
}

bool Command::Save(XMLDocument* document)
{
    // Unlike Load, saving fails without a document.
    if (!document || !document->SetBool("onload", m_bExecuteOnLoad))
    {
        LogConsoleFormat(LOGSOURCE(), L"Could not save command m_bExecuteOnLoad");
        return false;
    }
    return SaveParameters(document);
}

void Command::Notify(XMLDocument*) {}

bool Command::LoadParameters(XMLDocument*)
{
    return true;
}

bool Command::SaveParameters(XMLDocument*)
{
    return true;
}
