#pragma once
// The park's economy: the deposit, the interest rate on an overdraft and, per account type
// ("interest", "ground", ...), the income and outgo booked since the month began. So far it books
// transactions; prices, blocking, salaries and fees come with the rest of the economy.
#include <cstdint>
#include <map>
#include <set>
#include <string>

class GameObjectPtr;

class EcoSimImpl
{
public:
    struct AccountSums
    {
        std::int64_t income = 0;
        std::int64_t outgo = 0;
    };

    EcoSimImpl() = default;
    virtual ~EcoSimImpl();
    EcoSimImpl(const EcoSimImpl&) = delete;
    EcoSimImpl& operator=(const EcoSimImpl&) = delete;

    // Deposit 0, every account type's sums 0, no account type blocked.
    void Reset();
    // Books round(amount x factor) on the deposit: down for an expense (the account's outgo
    // rises, or as a refund its income falls), up for income (the income rises, or as a refund
    // the outgo falls). Without force nothing is booked while an editor dialog is open or the
    // editor state runs. A factor that is not finite books nothing (logged).
    void Transaction(const std::string& accountType, std::int32_t amount, float factor, bool isExpense, bool refund,
                     bool force);
    // The sums of the account type (zeros when nothing was booked on it).
    AccountSums GetAccountSums(const std::string& accountType) const;
    const std::map<std::string, AccountSums>& GetAccounts() const { return m_accounts; }
    // A new month starts: every account type's sums become 0.
    void ClearMonthSums();
    // Blocked account types take no undo replays of their bookings (the park's blocking rules come
    // with the rest of the economy; so far a blocked type is one set blocked here).
    bool IsAccountBlocked(const std::string& accountType) const { return m_blocked.count(accountType) != 0; }
    // The same; unblockLimit receives the amount from which the account type is unblocked (left
    // as it is for a free account type).
    bool IsAccountBlocked(const std::string& accountType, std::int32_t& unblockLimit) const;
    void SetAccountBlocked(const std::string& accountType, bool blocked, std::int32_t unblockLimit = 0);

    // Prices and payments.
    // The size factor of a price: the length of a linear piece (fence, rail, bridge, catwalk,
    // bridgeway) in hundreds, 1 for everything else, jambs and gates included.
    float PriceScale(const GameObjectPtr& object) const;
    // What the object costs: PRICE times the size factor, rounded (0 without PRICE).
    std::int32_t PurchasePrice(const GameObjectPtr& object) const;
    // What the object is worth when sold: its SALEOFFER, else a share of PRICE (a fifth for
    // animals and plants, half for buildings, 0.8 for the rest) lowered by SATISFACTION and by
    // DECAY (not for waste containers) and scaled like the price, at least 1; 0 for a PRICE of 0
    // or less. hasPrice (when given) tells whether the object has SALEOFFER or PRICE.
    std::int32_t SellValue(const GameObjectPtr& object, bool* hasPrice = nullptr) const;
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
    // The same for item index of a shop against the item type's "maxfee".
    bool RateItemPrices(const GameObjectPtr& visitor, const GameObjectPtr& shop, std::int32_t index, bool writeBlog);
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
    bool ChooseItem(const GameObjectPtr& visitor, const GameObjectPtr& shop, std::int32_t index, std::int32_t need);
    // Whether the visitor finds the item's price fair and has the money (free items always).
    bool CanAffordItem(const GameObjectPtr& visitor, const GameObjectPtr& shop, bool writeBlog, std::int32_t index);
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

    std::int64_t m_Deposit = 0;
    // Yearly rate on a negative deposit (setting "interestrate").
    float m_InterestRate = 0.0f;

private:
    std::map<std::string, AccountSums> m_accounts;
    // Blocked account types with the amount that unblocks each.
    std::map<std::string, std::int32_t> m_blocked;
};

EcoSimImpl* ECOSIM();
