#include "host/IdCollections.h"

#include <algorithm>

#include "host/GrowingText.h"

IdList::IdList(std::initializer_list<ULONGLONG> ids)
{
    reserve(ids.size());
    for (const ULONGLONG id : ids)
        push_back(id);
}

IdList::IdList(const IdList& other)
{
    reserve(other.m_size);
    for (size_t i = 0; i < other.m_size; ++i)
        m_ids[i] = other.m_ids[i];
    m_size = other.m_size;
}

IdList& IdList::operator=(const IdList& other)
{
    if (this != &other)
    {
        clear();
        reserve(other.m_size);
        for (size_t i = 0; i < other.m_size; ++i)
            m_ids[i] = other.m_ids[i];
        m_size = other.m_size;
    }
    return *this;
}

void IdList::reserve(size_t capacity)
{
    if (capacity <= m_capacity)
        return;
    ULONGLONG* grown = new ULONGLONG[capacity];
    for (size_t i = 0; i < m_size; ++i)
        grown[i] = m_ids[i];
    delete[] m_ids;
    m_ids = grown;
    m_capacity = capacity;
}

void IdList::push_back(ULONGLONG id)
{
    if (m_size == m_capacity)
        reserve(m_capacity ? m_capacity * 2 : 8);
    m_ids[m_size++] = id;
}

void IdSet::Seal()
{
    std::sort(m_ids.begin(), m_ids.end());
    m_ids.resize_down(static_cast<size_t>(std::unique(m_ids.begin(), m_ids.end()) - m_ids.begin()));
    m_sealed = true;
}

bool IdSet::Contains(ULONGLONG id) const
{
    if (m_sealed)
        return std::binary_search(m_ids.begin(), m_ids.end(), id);
    return std::find(m_ids.begin(), m_ids.end(), id) != m_ids.end();
}

CString PathKey(const CString& path)
{
    WideBuffer upper;
    const int length = path.GetLength();
    if (length == 0 || !upper.Reserve(static_cast<DWORD>(length)) ||
        LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, path, length, upper.Data(), length, nullptr, nullptr, 0) !=
            length)
        return path;
    return CString(upper.Data(), length);
}
