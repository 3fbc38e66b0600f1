/*
 * Builds the document in order: each Enter opens a nested level that the Set calls fill until its
 * Leave, so the pairs must stay balanced.
 */
#include "tools/defaultuser/DefaultUserFile.h"

#include "base/utils/XMLDocument.h"

std::string DefaultUserFileText()
{
    XMLDocument document;
    document.SetString("game", "qm");
    document.SetLong("version", 1);
    document.Enter("objects");
    document.Enter("0");
    document.SetString("name", "default");
    document.SetString("folder", "user");
    document.SetULong("globalid", 1);
    document.SetULong("parentglobalid", 0);
    document.SetULong("interactorglobalid", 0);
    document.Leave();
    // Written after the entry's Leave, so it belongs to "objects".
    document.SetLong("size", 1);
    document.Leave();
    document.Enter("unlockedachievements");
    document.SetUInt("size", 0);
    document.Leave();
    return document.Tree().WriteText();
}
