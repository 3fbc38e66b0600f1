/*
 * Builds a small economy around each test and answers the economy's hooks from the fixture's own
 * members. SetUp publishes the running fixture through a file-wide pointer, fills the code tables,
 * applies the account settings and then installs the hooks; TearDown undoes this in reverse. A
 * test registers item types, builds visitors, shops and facilities with the Make helpers and calls
 * the economy, whose questions come back through the hooks to the type table, the star values and
 * the roof flag.
 */
#include "VerdictFixture.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "game/economy/EcoSimImpl.h"

namespace
{
// The fixture of the running test: the hooks are plain functions that read it.
VerdictFixture* g_fixture = nullptr;
} // namespace

void VerdictFixture::SetUp()
{
    // Set before the hooks are installed, because they capture nothing and reach the fixture only
    // through this pointer.
    g_fixture = this;
    ERROR();
    SetLogFolder(folder.ProgramPath() + L"\\log\\");
    AnimCodes::InitializeTables();
    NeedCodes::InitializeTables();
    // The accounts the facilities and shops here book on, blocked below -1000 until above 0.
    EcoSimImpl::Settings settings;
    settings.accountTypes = {"toilet", "kiosk", "entrancefee"};
    // Both limit lists run parallel to accountTypes, so a further account type needs a value in
    // each of them.
    settings.limits = {-1000, -1000, -1000};
    settings.unblockLimits = {0, 0, 0};
    ECOSIM()->ApplySettings(settings);
    EconomyHooks hooks;
    hooks.findItemType = [](const std::string& key, EconomyItemType& out)
    {
        const auto found = g_fixture->types.find(key);
        if (found == g_fixture->types.end())
        {
            return false;
        }
        // The copy still points at the name held in typeNames, so it is valid only while the
        // fixture keeps that entry.
        out = found->second;
        return true;
    };
    // The star values are read at the moment of the call, so a test may change them after SetUp.
    hooks.computeAttractiveness = [](const GameObjectPtr&) { return g_fixture->stars; };
    hooks.computeNeedAttractiveness = [](const GameObjectPtr&, std::int32_t) { return g_fixture->needStars; };
    hooks.computeMaxNeedAttractiveness = [](const GameObjectPtr&, std::int32_t) { return g_fixture->maxNeedStars; };
    // The book keeps the label and the substitution as the hub's guest book does.
    hooks.addBlogEntry = [](const GameObjectPtr& object, const std::string& label, const std::wstring& substitution,
                            const std::wstring& author, float satisfaction, std::int32_t level)
    {
        g_fixture->blog.push_back({label, substitution, author, satisfaction, level});
        object->StringListAt(BLOGTEXTLABELLIST)->push_back(label);
        // Shops from MakeShop have this list and facilities from MakeFacility do not; for the
        // latter only the label is kept on the object, while the blog vector still records the
        // substitution.
        if (object->HasWStringList(BLOGTEXTSUBSTITUTIONLIST))
        {
            object->WStringListAt(BLOGTEXTSUBSTITUTIONLIST)->push_back(substitution);
        }
    };
    hooks.visitorNeedsRoofing = [](const GameObjectPtr&) { return g_fixture->wantsRoof; };
    EconomyHooks::Install(hooks);
}

void VerdictFixture::TearDown()
{
    // The hooks go first, since they would dereference the pointer that is cleared next.
    EconomyHooks::Reset();
    g_fixture = nullptr;
    DestroySingletons();
    NeedCodes::ReleaseTables();
    AnimCodes::ReleaseTables();
}

GameObjectPtr VerdictFixture::MakeObject(const std::wstring& name)
{
    GameObjectPtr object;
    GAMEOBJECTMANAGER()->CreateObject(object, name, L"test", 0);
    return object;
}

GameObjectPtr VerdictFixture::MakeVisitor(const std::wstring& name, std::int32_t money, float satisfaction)
{
    // Every visitor object is called "visitor"; the name passed in becomes the "objectname"
    // property.
    GameObjectPtr visitor = MakeObject(L"visitor");
    visitor->AddLong("money", money);
    visitor->AddLong("moneyexpensed", 0);
    visitor->AddBool("moneyrunout", false);
    visitor->AddFloat("satisfaction", satisfaction);
    // Need 36 is also what AddType gives its item types, so a visitor from here and an item from
    // there match.
    visitor->AddFloat(NeedCodes::MakeKeyName("need", 36).c_str(), 0.5f);
    visitor->AddWString("objectname", name);
    visitor->AddULongList("inventorylist", {});
    return visitor;
}

GameObjectPtr VerdictFixture::MakeShop(const std::vector<std::string>& items, const std::vector<std::int32_t>& prices)
{
    GameObjectPtr shop = MakeObject(L"kiosk");
    shop->AddString("accounttype", "kiosk");
    shop->AddLong("income", 0);
    shop->AddStringList("provideitemlist", items);
    shop->AddLongList("provideitemfeelist", prices);
    // Index i means the same item in every one of these lists. Two items give {true, true} and {0,
    // 0}; prices is stored as passed and must be just as long.
    shop->AddBoolList("provideitemopenlist", std::vector<bool>(items.size(), true));
    shop->AddLongList("provideitemincomelist", std::vector<std::int32_t>(items.size(), 0));
    shop->AddInt64List("provideitemincometotallist", std::vector<std::int64_t>(items.size(), 0));
    shop->AddBool("blog", true);
    shop->AddStringList("blogtextlabellist", {});
    shop->AddWStringList("blogtextsubstitutionlist", {});
    return shop;
}

GameObjectPtr VerdictFixture::MakeFacility(std::int32_t fee, std::int32_t maxFee)
{
    GameObjectPtr facility = MakeObject(L"toilet");
    facility->AddString("accounttype", "toilet");
    facility->AddLong("fee", fee);
    facility->AddLong("maxfee", maxFee);
    facility->AddLong("income", 0);
    facility->AddBool("open", true);
    facility->AddBool("blog", true);
    facility->AddStringList("blogtextlabellist", {});
    return facility;
}

void VerdictFixture::AddType(const std::string& key, const std::wstring& name, std::int32_t maxFee, std::int32_t price,
                             float attractiveness)
{
    // The name is stored first so that the type can point at it; entries of a std::map stay in
    // place when others are added. Calling this again for a key replaces the whole type, which
    // resets flags a test has set on it.
    typeNames[key] = name;
    EconomyItemType type;
    type.name = &typeNames[key];
    type.maxFee = maxFee;
    type.price = price;
    type.need = 36;
    type.attractiveness = attractiveness;
    types[key] = type;
}

std::vector<std::string> VerdictFixture::Labels(const GameObjectPtr& object)
{
    return object->HasStringList(BLOGTEXTLABELLIST) ? *object->StringListAt(BLOGTEXTLABELLIST)
                                                    : std::vector<std::string>();
}
