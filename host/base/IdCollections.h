// Collections the guard keeps, with no C++ runtime library behind them (the
// program carries none): a list of file ids, a set of them, and a table keyed
// by path text.
#pragma once

#include <windows.h>

#include <initializer_list>

#include "afx/afxstr.h"

// A growable, copyable list of plain values.
template <typename Value>
class GrowingList
{
public:
    GrowingList() = default;
    GrowingList(std::initializer_list<Value> values)
    {
        reserve(values.size());
        for (const Value& value : values)
            push_back(value);
    }
    GrowingList(const GrowingList& other) { *this = other; }
    GrowingList& operator=(const GrowingList& other)
    {
        if (this != &other)
        {
            clear();
            reserve(other.m_size);
            for (size_t i = 0; i < other.m_size; ++i)
                m_values[i] = other.m_values[i];
            m_size = other.m_size;
        }
        return *this;
    }
    ~GrowingList() { delete[] m_values; }

    void push_back(const Value& value)
    {
        if (m_size == m_capacity)
            reserve(m_capacity ? m_capacity * 2 : 8);
        m_values[m_size++] = value;
    }
    void reserve(size_t capacity)
    {
        if (capacity <= m_capacity)
            return;
        Value* grown = new Value[capacity];
        for (size_t i = 0; i < m_size; ++i)
            grown[i] = m_values[i];
        delete[] m_values;
        m_values = grown;
        m_capacity = capacity;
    }
    void clear() { m_size = 0; }
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const Value& operator[](size_t index) const { return m_values[index]; }
    const Value& back() const { return m_values[m_size - 1]; }
    const Value* begin() const { return m_values; }
    const Value* end() const { return m_values + m_size; }
    Value* begin() { return m_values; }
    Value* end() { return m_values + m_size; }
    void resize_down(size_t size) { m_size = size < m_size ? size : m_size; }

private:
    Value* m_values = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

// A list of file ids.
using IdList = GrowingList<ULONGLONG>;

// A set of file ids: added to, then sealed, then asked in logarithmic time.
class IdSet
{
public:
    IdSet() = default;
    IdSet(std::initializer_list<ULONGLONG> ids) : m_ids(ids) { Seal(); }

    void Add(ULONGLONG id) { m_ids.push_back(id); m_sealed = false; }
    // Sorts the ids and drops repeats, so that Contains need not look at each.
    void Seal();
    bool Contains(ULONGLONG id) const;
    size_t Size() const { return m_ids.size(); }

private:
    IdList m_ids;
    bool m_sealed = false;
};

// A path or a name as a key that ignores case, as Windows compares paths. A
// key that matched texts Windows would tell apart costs a lookup, never
// protection: every protected place is opened again when its ids are read.
CString PathKey(const CString& path);

// A table keyed by path text, exactly as given; each key once. Looked up by
// hash, so that filling and asking it grow with its size.
template <typename Value>
class PathTable
{
public:
    PathTable() = default;
    ~PathTable() { delete[] m_slots; }
    PathTable(const PathTable&) = delete;
    PathTable& operator=(const PathTable&) = delete;

    // The value of key; null when it is not in the table.
    const Value* Find(const CString& key) const
    {
        if (!m_slots)
            return nullptr;
        for (size_t i = Hash(key) & (m_capacity - 1);; i = (i + 1) & (m_capacity - 1))
        {
            const Slot& slot = m_slots[i];
            if (!slot.used)
                return nullptr;
            if (slot.key == key)
                return &slot.value;
        }
    }
    // Calls visit(key, value) for every entry.
    template <typename Visit>
    void ForEach(Visit visit) const
    {
        for (size_t i = 0; i < m_capacity; ++i)
        {
            if (m_slots[i].used)
                visit(m_slots[i].key, m_slots[i].value);
        }
    }
    // Lets every entry go.
    void Clear()
    {
        delete[] m_slots;
        m_slots = nullptr;
        m_capacity = 0;
        m_count = 0;
    }
    // Adds key with value, unless key is there already.
    void Add(const CString& key, const Value& value)
    {
        if (Find(key))
            return;
        if ((m_count + 1) * 2 > m_capacity)
            Grow();
        Place(key, value);
    }

private:
    struct Slot
    {
        CString key;
        Value value = Value();
        bool used = false;
    };

    static size_t Hash(const CString& key)
    {
        size_t hash = 2166136261u;
        for (int i = 0; i < key.GetLength(); ++i)
            hash = (hash ^ key[i]) * 16777619u;
        return hash;
    }
    void Place(const CString& key, const Value& value)
    {
        size_t i = Hash(key) & (m_capacity - 1);
        while (m_slots[i].used)
            i = (i + 1) & (m_capacity - 1);
        m_slots[i].key = key;
        m_slots[i].value = value;
        m_slots[i].used = true;
        ++m_count;
    }
    void Grow()
    {
        Slot* old = m_slots;
        const size_t oldCapacity = m_capacity;
        m_capacity = m_capacity ? m_capacity * 2 : 64;
        m_slots = new Slot[m_capacity];
        m_count = 0;
        for (size_t i = 0; i < oldCapacity; ++i)
        {
            if (old[i].used)
                Place(old[i].key, old[i].value);
        }
        delete[] old;
    }

    Slot* m_slots = nullptr;
    size_t m_capacity = 0;  // a power of two, at least twice the count
    size_t m_count = 0;
};
