#pragma once
// The engine's growable array with holes: elements sit at fixed indices, empty (null) slots are
// allowed, and the used size is one past the highest slot in use.
#include <cstdint>
#include <vector>

template <class T> class NiTArray
{
public:
    // A grow-by step of 0 makes an array of fixed size: stores and appends beyond it do nothing.
    explicit NiTArray(std::uint32_t allocated = 0, std::uint32_t growBy = 1) : m_kItems(allocated), m_uiGrowBy(growBy)
    {
    }
    ~NiTArray() { RemoveAll(); }
    NiTArray(const NiTArray&) = delete;
    NiTArray& operator=(const NiTArray&) = delete;

    std::uint32_t GetSize() const { return m_uiUsed; }
    std::uint32_t GetAllocatedSize() const { return static_cast<std::uint32_t>(m_kItems.size()); }
    std::uint32_t GetEffectiveSize() const { return m_uiNonNull; }
    std::uint32_t GetGrowBy() const { return m_uiGrowBy; }
    void SetGrowBy(std::uint32_t growBy) { m_uiGrowBy = growBy; }
    // Whether an element would be stored: into the first hole (when asked) or appended.
    bool CanAdd(bool intoFirstHole) const
    {
        return (intoFirstHole && m_uiNonNull < m_uiUsed) || m_uiUsed < m_kItems.size() || m_uiGrowBy > 0;
    }

    const T& GetAt(std::uint32_t index) const { return m_kItems[index]; }

    // Changing the allocated size drops the elements beyond it and keeps the rest in place.
    void SetSize(std::uint32_t allocated)
    {
        if (allocated < m_kItems.size())
        {
            for (std::uint32_t i = static_cast<std::uint32_t>(m_kItems.size()); i-- > allocated;)
            {
                if (m_kItems[i])
                {
                    --m_uiNonNull;
                }
                m_kItems[i] = T();
            }
            if (m_uiUsed > allocated)
            {
                m_uiUsed = allocated;
            }
        }
        m_kItems.resize(allocated);
    }

    void StoreAt(std::uint32_t index, const T& element)
    {
        if (index >= m_kItems.size())
        {
            return;
        }
        const bool wasSet = static_cast<bool>(m_kItems[index]);
        const bool isSet = static_cast<bool>(element);
        m_kItems[index] = element;
        if (index >= m_uiUsed)
        {
            m_uiUsed = index + 1;
        }
        if (!wasSet && isSet)
        {
            ++m_uiNonNull;
        }
        else if (wasSet && !isSet)
        {
            --m_uiNonNull;
        }
    }

    std::uint32_t Add(const T& element)
    {
        if (m_uiUsed >= m_kItems.size() && m_uiGrowBy > 0)
        {
            SetSize(static_cast<std::uint32_t>(m_kItems.size()) + m_uiGrowBy);
        }
        const std::uint32_t index = m_uiUsed;
        StoreAt(index, element);
        return index;
    }

    // Fills the lowest hole below the used size, appending only when there is none.
    std::int32_t PutInFirstHole(const T& element)
    {
        if (!element)
        {
            return -1;
        }
        for (std::uint32_t i = 0; i < m_uiUsed; ++i)
        {
            if (!m_kItems[i])
            {
                StoreAt(i, element);
                return static_cast<std::int32_t>(i);
            }
        }
        return static_cast<std::int32_t>(Add(element));
    }

    // Leaves a hole; the used size shrinks by one only when the last used slot was emptied.
    T TakeOutAt(std::uint32_t index)
    {
        if (index >= m_uiUsed)
        {
            return T();
        }
        T element = m_kItems[index];
        m_kItems[index] = T();
        if (element)
        {
            --m_uiNonNull;
        }
        if (index == m_uiUsed - 1)
        {
            --m_uiUsed;
        }
        return element;
    }

    void RemoveAll()
    {
        for (std::uint32_t i = m_uiUsed; i-- > 0;)
        {
            m_kItems[i] = T();
        }
        m_uiUsed = 0;
        m_uiNonNull = 0;
    }

private:
    std::vector<T> m_kItems;
    std::uint32_t m_uiGrowBy;
    std::uint32_t m_uiUsed = 0;
    std::uint32_t m_uiNonNull = 0;
};
