/*
 * Sets up a small data store and object schema for the game document tests and builds document
 * text for them by hand. SetUp installs the object hooks, writes the type files and only then
 * initialises the store from them. The text helpers fit into each other: Entry makes one object,
 * Objects wraps entries with a size, and WriteDocument puts a header before the body and writes
 * the file that OpenDocument reads. The master camera id 77 is shared by SetUp and Header and must
 * stay the same in both.
 */
#include "GameDocumentFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/graphic/cameras/CameraSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/XMLDocument.h"
#include "game/services/ServicesHooks.h"

namespace
{
// The game variables the schema would give every object; the data store has no int, 64-bit or
// wide-string types, and data-store parameters are not saved.
bool TestSchema(GameObject& object)
{
    // The running result stands on the right of each &&, so a failed addition does not keep the
    // later ones from being tried. Asking first whether the object has the variable keeps a value
    // that is already there.
    bool ok = true;
    ok = (object.HasLong(PRICE) || object.AddLong("price", 0)) && ok;
    ok = (object.HasFloat(WEIGHT) || object.AddFloat("weight", 1.0f)) && ok;
    ok = (object.HasWString(OBJECTNAME) || object.AddWString("objectname", L"")) && ok;
    ok = (object.HasBool(OBJECTNAMEUSERDEFINED) || object.AddBool("objectnameuserdefined", false)) && ok;
    ok = (object.HasBool(NOSAVE) || object.AddBool("nosave", false)) && ok;
    ok = (object.HasULong(USERID) || object.AddULong("userid", 0)) && ok;
    ok = (object.HasLong(AISTATE) || object.AddLong("aistate", 0)) && ok;
    ok = (object.HasLong(TEXTUREINDEX) || object.AddLong("textureindex", 0)) && ok;
    ok = (object.HasInt(CELL) || object.AddInt("cell", -1)) && ok;
    ok = (object.HasInt64(LIFECOUNT) || object.AddInt64("lifecount", 0)) && ok;
    ok = (object.HasULongList(LINKEDOBJECTS) || object.AddULongList("linkedobjects", std::vector<std::uint32_t>())) &&
         ok;
    ok = (object.HasBoolList(LINKEDDIRECTIONS) || object.AddBoolList("linkeddirections", std::vector<bool>())) && ok;
    ok = (object.HasFloatList(LISTHERDVALUE) || object.AddFloatList("listherdvalue", std::vector<float>())) && ok;
    ok = (object.HasStringList(UPGRADELIST) || object.AddStringList("upgradelist", std::vector<std::string>())) && ok;
    return ok;
}
} // namespace

void GameDocumentFixture::SetUp()
{
    QuestFixture::SetUp();
    GameObjectHooks hooks;
    AddDataStoreHooks(hooks);
    // Set after AddDataStoreHooks has filled the struct, so that the test's schema is the one
    // installed.
    hooks.registerVariables = &TestSchema;
    GameObjectHooks::Install(hooks);
    ServicesHooks::Reset();

    folder.Write("init/datatypes.ini", "animal = bool\nvisitor = bool\ntexturelist = string_vector\ncamera = bool\n"
                                       "comfort = long\nkind = string\n");
    folder.Write("init/animals/lion.ini", "animal = 1\nkind = lion\n");
    folder.Write("init/visitors/guest.ini", "visitor = 1\ntexturelist = a, b, c\n");
    folder.Write("init/test/bench.ini", "comfort = 3\n");
    folder.Write("init/camera/master.ini", "camera = 1\n");
    DataImpl* store = DATA();
    store->SetProgramFolder(folder.ProgramPath());
    store->AddObjectFolder(L"init");
    store->AddTypeFolder(L"init");
    ASSERT_TRUE(store->Init());
    CAMERASYSTEM()->SetMaster(77);
}

void GameDocumentFixture::TearDown()
{
    ServicesHooks::Reset();
    GameObjectHooks::Reset();
    QuestFixture::TearDown();
}

// An empty game name leaves the identifier leaf out altogether, while a blank one still writes it.
// The master camera leaf must stay last, since a test cuts the header off from there.
std::string GameDocumentFixture::Header(const std::string& game, std::int32_t version, bool levelName)
{
    std::string text;
    if (!game.empty())
    {
        text += "<game.st>" + game + "</game.st>\n";
    }
    text += "<version.l>" + std::to_string(version) + "</version.l>\n";
    if (levelName)
    {
        text += "<levelname.wst>" + WideHex("stored.sav") + "</levelname.wst>\n";
    }
    return text + "<mastercamera.ul>77</mastercamera.ul>\n";
}

// The size is taken as given and not counted from the entries, so a test can write one that
// contradicts them.
std::string GameDocumentFixture::Objects(const std::string& entries, std::int32_t size)
{
    return "<objects>\n" + entries + "<size.l>" + std::to_string(size) + "</size.l>\n</objects>\n";
}

// The index becomes the tag name. The variables are inserted as they are, so the caller supplies
// complete leaves with their type suffixes.
std::string GameDocumentFixture::Entry(std::int32_t index, std::uint32_t id, const std::string& name,
                                       const std::string& objectFolder, const std::string& variables)
{
    const std::string tag = std::to_string(index);
    return "<" + tag + ">\n<id.ul>" + std::to_string(id) + "</id.ul>\n<name.st>" + name + "</name.st>\n<folder.st>" +
           objectFolder + "</folder.st>\n" + variables + "</" + tag + ">\n";
}

void GameDocumentFixture::WriteDocument(const std::string& name, const std::string& body,
                                        const std::string& header) const
{
    // An empty header means the default one, so this cannot write a document that has no header at
    // all.
    folder.Write(name, (header.empty() ? Header() : header) + body);
}

bool GameDocumentFixture::OpenDocument(XMLDocument& document, const std::string& name) const
{
    return document.Open(Path(name), XMLDocument::kRead);
}
