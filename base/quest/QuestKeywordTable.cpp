/*
 * Turns quest-file keywords into numeric codes and back, for quest kinds, objectives and commands.
 * The constructor fills a hash map for keyword lookups, an ordered map for code lookups and a code
 * list drawn from the ordered map; nothing changes them afterwards. Each accessor function builds
 * its table on the first call and returns the same one from then on. A code has meaning only
 * together with its table: 101 is "presskey" among the objectives but "systemdeletequest" among
 * the commands.
 */
#include "base/quest/QuestKeywordTable.h"

namespace
{
// GetKeyword returns a reference, so its fallback must be a string that outlives the call. No
// table has a row for "none" or for code 0, so the two fallbacks map to each other.
const std::string g_none = "none";
} // namespace

// Both maps keep the first entry of a key, so a repeated keyword or code would be dropped without
// a message and the two directions would disagree. With rows {5, "a"} and {5, "b"}, "b" would
// still give 5, but 5 would give "a". Keep both columns unique within a table.
QuestKeywordTable::QuestKeywordTable(std::initializer_list<Row> rows)
{
    for (const auto& [code, keyword] : rows)
    {
        m_codes.emplace(keyword, code);
        m_keywords.emplace(code, keyword);
    }
    // The ordered map yields ascending codes whatever the row order: the objective table lists 405
    // before 404, yet 404 comes first here.
    for (const auto& entry : m_keywords)
    {
        m_sortedCodes.push_back(entry.first);
    }
}

std::int32_t QuestKeywordTable::GetCode(std::string_view keyword) const
{
    const auto found = m_codes.find(std::string(keyword));
    // 0 doubles as the answer for an unknown keyword, so no row may use it as its code.
    return found != m_codes.end() ? found->second : 0;
}

const std::string& QuestKeywordTable::GetKeyword(std::int32_t code) const
{
    // The returned reference points into the map or at g_none, so callers need no copy while the
    // table lives.
    const auto found = m_keywords.find(code);
    return found != m_keywords.end() ? found->second : g_none;
}

const QuestKeywordTable& QuestKindTable()
{
    // A function-local static is initialized once, even if several threads make the first call
    // together.
    static const QuestKeywordTable table{
        {1, "default"},  {10, "tutorial"},  {11, "notice"},   {12, "message"},
        {13, "primary"}, {14, "secondary"}, {15, "optional"}, {16, "mission"},
    };
    return table;
}

// QuestSystem::CreateAllObjectives walks the codes of this table, so a new row also reaches the
// objective editor once a creator is registered under its code.
const QuestKeywordTable& ObjectiveKeywordTable()
{
    // Gaps are allowed: 411 has no row, so GetKeyword(411) gives "none". Lookups are exact, so
    // respelling a keyword such as "fullfilled" would make quest files that use the present
    // spelling resolve to 0.
    static const QuestKeywordTable table{
        {101, "presskey"},
        {201, "guipressbutton"},
        {202, "guicontainerstate"},
        {301, "itemequipped"},
        {302, "itemunequipped"},
        {303, "itemsininventory"},
        {304, "itempurchased"},
        {305, "itemfee"},
        {401, "actormount"},
        {402, "actordismount"},
        {403, "actorchangelocation"},
        {405, "actorstartaction"},
        {404, "actornearobject"},
        {406, "actorlinked"},
        {407, "actorinstateandlocation"},
        {408, "staffemployed"},
        {409, "skillisset"},
        {410, "lookatnearobject"},
        {412, "objectparametercompare"},
        {413, "objparamcompareextended"},
        {414, "objectgetattractiveness"},
        {415, "objectsatisfyneed"},
        {416, "objectstartaction"},
        {417, "objectlinked"},
        {418, "objectdestroyed"},
        {419, "objectnearobject"},
        {420, "objectinstateandlocation"},
        {421, "objectselected"},
        {422, "isring"},
        {423, "containsgate"},
        {424, "countdown"},
        {425, "daychange"},
        {426, "monthchange"},
        {427, "datereached"},
        {428, "income"},
        {429, "entranceincome"},
        {430, "serviceprofit"},
        {431, "deposit"},
        {432, "parkvalue"},
        {433, "parkadrenalinlevelreached"},
        {434, "parklevelreached"},
        {435, "outgoreached"},
        {436, "profit"},
        {437, "satisfactionreached"},
        {438, "happyvisitors"},
        {439, "happyspecies"},
        {441, "births"},
        {440, "happyanimals"},
        {442, "visitorneedsatisfaction"},
        {443, "animalneedsatisfaction"},
        {444, "plantneedsatisfaction"},
        {445, "amountreached"},
        {446, "visitors"},
        {447, "animals"},
        {448, "facilityincome"},
        {449, "facilityprofit"},
        {450, "timeacceleration"},
        {451, "fullfilled"},
        {452, "highestparklevel"},
        {453, "test"},
        {454, "airlinesbankrupt"},
        {455, "airlinevaluecheck"},
        {456, "airlineimagecheck"},
        {457, "routepassengers"},
        {458, "routecapacity"},
        {459, "routeimage"},
        {460, "routesupremacy"},
        {461, "routeelimination"},
        {462, "routerent"},
        {463, "flightentryadded"},
        {464, "depositcheck"},
        {465, "depositdisplay"},
        {466, "globalpassengers"},
        {467, "vipname_inprogress"},
        {468, "playerhasnumstaff"},
        {469, "playerhasnoidlestaff"},
        {470, "flighthaslanded"},
        {471, "playerhasnumplanes"},
        {1000, "reachshowscore"},
        {1001, "equipshowitems"},
        {1002, "nextfurcaretool"},
        {1100, "objectreturntowild"},
        {1101, "executecommands"},
    };
    return table;
}

const QuestKeywordTable& CommandKeywordTable()
{
    // A new row needs a code and a keyword not yet used in this table. Sharing them with another
    // table causes no clash, as each table has its own maps: 1000 is "setavailibleshopitems" here
    // and "reachshowscore" among the objectives.
    static const QuestKeywordTable table{
        {101, "systemdeletequest"},
        {102, "systemgivequest"},
        {103, "systemecosimsetdeposit"},
        {104, "systemecosimtransaction"},
        {105, "systemsetplayerdeposit"},
        {106, "systemweathersim"},
        {107, "setparklevel"},
        {108, "setmaxparklevel"},
        {109, "setmissionavailable"},
        {110, "setmusiclist"},
        {111, "playmusiclist"},
        {113, "playmusic"},
        {112, "playnextmusic"},
        {114, "playsound"},
        {115, "cameralock"},
        {116, "restartmission"},
        {117, "nextmission"},
        {118, "setcategories"},
        {119, "setstateandlocation"},
        {120, "quittingtime"},
        {121, "setmastercamera"},
        {122, "manipulatebalance"},
        {123, "activatecontroller"},
        {124, "plansabotage"},
        {125, "endmission"},
        {126, "startgame"},
        {127, "initializeplayer"},
        {128, "vipname_start"},
        {129, "generateorder"},
        {130, "lockunlockroute"},
        {131, "leavelocation"},
        {132, "activatenpcs"},
        {133, "startrandomevent"},
        {134, "copyairplane"},
        {135, "raiserouteimage"},
        {136, "postinitplayer"},
        {137, "playerrentroute"},
        {138, "playerwinmission"},
        {139, "playergiveshares"},
        {201, "objectsetparameter"},
        {202, "objectaddparameter"},
        {203, "objectcreate"},
        {204, "objectdestroy"},
        {205, "objectoperation"},
        {206, "objectlink"},
        {207, "objectenterlocation"},
        {208, "introducedisease"},
        {209, "useraddobject"},
        {211, "marketaddobject"},
        {210, "marketoperation"},
        {212, "marketsetenabled"},
        {213, "marketsetdisposal"},
        {214, "setlockedparklevel"},
        {215, "camerachase"},
        {216, "setanimationobject"},
        {217, "setmaintenancecondition"},
        {218, "objectdeselect"},
        {301, "itemgive"},
        {302, "itemremove"},
        {303, "itemequip"},
        {304, "unlockachievement"},
        {305, "itemininventorymessage"},
        {401, "locationloadlightsetting"},
        {402, "locationchange"},
        {403, "locationloadobjectset"},
        {501, "guidisplaynotice"},
        {502, "guihighlightbutton"},
        {503, "guisetbuttonstate"},
        {504, "guisetcontainerpos"},
        {505, "openinstructionpanel"},
        {506, "multiplechoicedialog"},
        {507, "openmenu"},
        {508, "rentedroutelistswitchtype"},
        {509, "openlistfordialog"},
        {510, "undochangesforlist"},
        {600, "actorincrementquestlevel"},
        {601, "actorlink"},
        {602, "actoraddobject"},
        {603, "actorremoveobject"},
        {604, "setskill"},
        {605, "setanimationavatar"},
        {606, "actorgointeractor"},
        {1000, "setavailibleshopitems"},
        {1001, "setnextshow"},
        {1100, "createrandomanimal"},
        {1101, "createtutor"},
        {1102, "createrandomvisitor"},
        {1103, "setrandomdisease"},
    };
    return table;
}
