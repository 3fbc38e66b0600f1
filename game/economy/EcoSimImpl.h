#pragma once
// The park's bank: one signed 64-bit deposit and the account types the data object "ecosim"
// names. Every booking of the game goes through Transaction, which moves the deposit, keeps each
// account type's income and outgo since the month began, and blocks spending on an account type
// while the deposit is below the type's limit (until it rises above the type's unblock limit).
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class GameObject;
class GameObjectPtr;
class XMLDocument;
struct EconomyItemType;

class EcoSimImpl
{
public:
    // What Init reads from the data object "ecosim" (folder "."); lists by account type.
    struct Settings
    {
        std::vector<std::string> accountTypes;
        std::vector<std::int32_t> limits;
        std::vector<std::int32_t> unblockLimits;
        float interestRate = 0.0f;
    };

    struct AccountSums
    {
        std::int32_t income = 0;
        std::int32_t outgo = 0;
    };

    EcoSimImpl() = default;
    ~EcoSimImpl();
    EcoSimImpl(const EcoSimImpl&) = delete;
    EcoSimImpl& operator=(const EcoSimImpl&) = delete;

    // Reads the settings of the data object "ecosim"; false (logged) when it does not exist.
    bool Init();
    // Takes the settings as Init does after reading them: deposit 0, every sum 0, nothing
    // blocked. Lists of different lengths are kept (logged): bookings and sums work, blocking
    // is never evaluated. A rate that is negative or not a number becomes 0 (logged).
    void ApplySettings(const Settings& settings);
    // Deposit 0 (the panel redrawn), every account type's sums 0, the blocked flags emptied
    // (nothing blocked until the next Init or Load).
    void Reset();

    // Books round(amount x factor) (as a float, plus 0.5, truncated toward zero, saturated to 32
    // bits) on the deposit: down for an expense (the type's outgo rises, or with refund its
    // income falls), up for income (the income rises, or with refund the outgo falls). A name
    // that is not an account type moves the deposit only. Unless forced, nothing is booked while
    // an editor dialog is open or the state "editor" runs. Then the account types are blocked and
    // unblocked against the new deposit, with their notices, unless the location has an
    // unlimited credit line.
    void Transaction(const std::string& accountType, std::int32_t amount, float factor, bool isExpense, bool refund,
                     bool force);
    // Moves the deposit to value (by the full 64-bit difference) through a forced booking on no
    // account type: no sum changes.
    void SetDeposit(std::int64_t value);
    // Puts the deposit at value with no booking at all: no sum, block pass or notice (a new
    // game starts from nothing).
    void OverwriteDeposit(std::int64_t value) { m_deposit = value; }
    // Whether spending on the type is blocked; unblockLimit receives the deposit above which it
    // is unblocked (0 when it is not blocked). Never while an editor dialog is open or the
    // location has an unlimited credit line.
    bool IsAccountBlocked(const std::string& accountType, std::int32_t& unblockLimit) const;
    bool IsAccountBlocked(const std::string& accountType) const;
    // Sets the blocked flag of an account type by hand (editor and finance screens); false when
    // the name is not an account type or blocking is not evaluated (lists of different lengths).
    bool SetAccountBlocked(const std::string& accountType, bool blocked);

    // Books an object's value: an expense costs its purchase price (its sell value with
    // otherPrice), an income brings its sell value (its purchase price with otherPrice). An
    // amount of 0 books nothing.
    void BookObjectValue(const GameObjectPtr& object, const std::string& accountType, float factor, bool isExpense,
                         bool otherPrice, bool force);
    // The daily interest on a negative deposit: (-deposit) x rate / 360, truncated, booked as an
    // unforced expense on "interest". Nothing for a deposit of 0 or more.
    void BookInterest();
    // The daily interest that BookInterest would book now (0 for a deposit of 0 or more).
    std::int32_t ComputeDailyInterest() const;

    std::int64_t GetDeposit() const { return m_deposit; }
    const std::vector<std::string>& GetAccountTypes() const { return m_accountTypes; }
    const std::vector<std::int32_t>& GetLimits() const { return m_limits; }
    const std::vector<std::int32_t>& GetUnblockLimits() const { return m_unblockLimits; }
    const std::vector<std::int32_t>& GetBlockedFlags() const { return m_blockedFlags; }
    float GetInterestRate() const { return m_interestRate; }
    void SetInterestRate(float rate);
    // The sums of an account type (zeros for a name that is not one).
    AccountSums GetAccountSums(const std::string& accountType) const;
    std::int32_t GetIncome(const std::string& accountType) const { return GetAccountSums(accountType).income; }
    std::int32_t GetOutgo(const std::string& accountType) const { return GetAccountSums(accountType).outgo; }
    // A new month starts: every account type's sums become 0.
    void ClearMonthSums();

    // The saved-game node "ecosim". Load never fails: what is missing keeps its reset state, sums
    // follow their account type by name, blocked flags go by position.
    bool Save(XMLDocument& document) const;
    bool Load(XMLDocument& document);

    // ---- Prices and payments ----
    // The size factor of a price: the length of a linear piece (fence, rail, bridge, catwalk,
    // bridgeway) in hundreds, 1 for everything else, jambs and gates included.
    float PriceScale(const GameObjectPtr& object) const;
    float PriceScale(GameObject& object) const;
    // What the object costs: PRICE times the size factor, rounded (0 without PRICE).
    std::int32_t PurchasePrice(const GameObjectPtr& object) const;
    // What the object is worth when sold: its SALEOFFER, else a share of PRICE (a fifth for
    // animals and plants, half for buildings, 0.8 for the rest) lowered by SATISFACTION and by
    // DECAY (not for waste containers) and scaled like the price, at least 1; 0 for a PRICE of 0
    // or less. hasPrice (when given) tells whether the object has SALEOFFER or PRICE.
    std::int32_t SellValue(const GameObjectPtr& object, bool* hasPrice = nullptr) const;
    // The same for an object known to exist (the park's valuation walks raw objects).
    std::int32_t SellValue(GameObject& object, bool* hasPrice = nullptr) const;
    // The value by the rules alone, whatever SALEOFFER says: what the market would offer for the
    // object (the offer is refreshed from it); 0 for a null object.
    std::int32_t RuleSellValue(const GameObjectPtr& object) const;
    // A staff member's monthly salary: BASESALARY plus the salary of every active skill (only
    // while the skill salary and skill activity lists are in step).
    std::int32_t Salary(const GameObjectPtr& staff) const;
    // Books the object's price with factor 1: as an expense its sell value when useSellValue is
    // set, else its purchase price; as income its purchase price when useSellValue is set, else
    // its sell value. An amount of 0 books nothing.
    void BookObjectPrice(const GameObjectPtr& object, const std::string& accountType, bool isExpense,
                         bool useSellValue);

    // The visitors' verdicts (false for a null visitor or object). The contentment s that weighs
    // a price is the visitor's SATISFACTION, else the park's average. With writeBlog set, a
    // verdict may leave one entry per label in the object's guest book.
    // Whether the facility's FEE is too expensive: above 1 and above s times MAXFEE (scaled by the
    // visitor's MAXFEESCALE). Without FEE: whether every item of the shop is too expensive.
    bool RateFee(const GameObjectPtr& visitor, const GameObjectPtr& facility, bool writeBlog);
    // The same for item index of a shop against the item type's "maxfee". The item verdicts take
    // the item's type when the caller has looked it up already (null: they look it up).
    bool RateItemPrices(const GameObjectPtr& visitor, const GameObjectPtr& shop, std::int32_t index, bool writeBlog,
                        const EconomyItemType* knownType = nullptr);
    // Whether the entrance fee is too expensive for the visitor; acceptedFee receives the fee the
    // park's draw (its content animals and visitors against MAXVISITOR) justifies, at least 1.
    bool RateEntranceFee(const GameObjectPtr& visitor, const GameObjectPtr& entrance, bool writeBlog,
                         std::int32_t& acceptedFee);
    // False when the visitor lacks the need (need 0: any) or its ATTRACTIVENESSLEVEL; a visitor
    // who finds a service, ride or entertainment below its level says so. True otherwise.
    bool RateAttractiveness(const GameObjectPtr& visitor, const GameObjectPtr& object, bool writeBlog,
                            std::int32_t need);
    // Whether the visitor will use the object for the need (0: any): open, not decayed, offering
    // the need, its account not blocked, the fee fair and payable (a cash machine needs no money),
    // or, for a shop, one item on sale that the visitor would take and can pay.
    bool CanVisitorUse(const GameObjectPtr& visitor, const GameObjectPtr& object, bool writeBlog, std::int32_t need);
    // Whether the visitor would take item index of the shop: it serves the need, fits the
    // visitor, is not carried already and suits the weather and the visitor's temperature.
    bool ChooseItem(const GameObjectPtr& visitor, const GameObjectPtr& shop, std::int32_t index, std::int32_t need,
                    const EconomyItemType* knownType = nullptr);
    // Whether the visitor finds the item's price fair and has the money (free items always).
    bool CanAffordItem(const GameObjectPtr& visitor, const GameObjectPtr& shop, bool writeBlog, std::int32_t index,
                       const EconomyItemType* knownType = nullptr);
    // Whether the visitor accepts the entrance: entrance fees not blocked, the entrance open, its
    // fee not too expensive. The visitor's money is not looked at.
    bool CanPayEntrance(const GameObjectPtr& visitor, const GameObjectPtr& entrance, bool writeBlog,
                        std::int32_t& acceptedFee);
    // The visitor uses the facility and pays its FEE (booked as income on its ACCOUNTTYPE, an
    // "entrance" on "entrancefee"). False when the visitor may not use it.
    bool PayFee(const GameObjectPtr& visitor, const GameObjectPtr& facility);
    // The visitor buys item index: the shop's cost of the item is booked as an expense, the price
    // as income and in the item's income figures. False when the visitor may not buy it. The
    // caller hands the item over.
    bool PayItem(const GameObjectPtr& visitor, const GameObjectPtr& shop, std::int32_t index);
    // Books the entrance's FEE on "entrancefee" and in its INCOME; the visitor's money stays.
    void BookEntranceFee(const GameObjectPtr& visitor, const GameObjectPtr& entrance);

private:
    // SellValue without the market offer.
    std::int32_t ValueByRules(GameObject& object) const;
    // Whether the limit, unblock-limit and blocked-flag lists all have one entry per type.
    bool IsBlockingEvaluated() const;
    // After a booking, unless the location has an unlimited credit line or blocking is not
    // evaluated: blocks and unblocks every account type against the deposit with their notices,
    // and warns when the deposit fell below 0 without any type changing.
    void RunBlockPass(std::int64_t oldDeposit);
    void NotifyAccountBlocked(const std::string& accountType, std::int32_t limit, std::int32_t unblockLimit) const;
    void NotifyAccountUnblocked(const std::string& accountType, std::int32_t unblockLimit) const;
    void RefreshDepositDisplay() const;
    void ZeroSums();
    void LoadBlockedFlags(XMLDocument& document);

    std::int64_t m_deposit = 0;
    std::vector<std::string> m_accountTypes;
    std::vector<std::int32_t> m_limits;
    std::vector<std::int32_t> m_unblockLimits;
    std::vector<std::int32_t> m_blockedFlags;
    std::unordered_map<std::string, std::int32_t> m_incomeSums;
    std::unordered_map<std::string, std::int32_t> m_outgoSums;
    float m_interestRate = 0.0f;
};

EcoSimImpl* ECOSIM();
