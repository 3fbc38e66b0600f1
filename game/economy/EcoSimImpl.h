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

    std::int64_t m_Deposit = 0;
    // Yearly rate on a negative deposit (setting "interestrate").
    float m_InterestRate = 0.0f;

private:
    std::map<std::string, AccountSums> m_accounts;
    // Blocked account types with the amount that unblocks each.
    std::map<std::string, std::int32_t> m_blocked;
};

EcoSimImpl* ECOSIM();
