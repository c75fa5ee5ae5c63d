// The class library's wide string: growth, comparison and the few operations the program uses.
#include "afx/afxstr.h"

#include <windows.h>

#include <new>
#include <stdlib.h>

namespace
{

wchar_t* AllocateText(int length)
{
    void* memory = malloc((static_cast<size_t>(length) + 1) * sizeof(wchar_t));
    if (!memory)
        AfxThrowMemoryException();
    return static_cast<wchar_t*>(memory);
}

} // namespace

void AfxThrowMemoryException()
{
    ::RaiseException(static_cast<DWORD>(STATUS_NO_MEMORY), EXCEPTION_NONCONTINUABLE, 0, nullptr);
    ::ExitProcess(static_cast<UINT>(STATUS_NO_MEMORY));
}

CString::CString(const wchar_t* text) : CString(text, Length(text))
{
}

CString::CString(const wchar_t* text, int length)
{
    if (!text || length <= 0)
        return;
    m_data = AllocateText(length);
    wmemcpy(m_data, text, static_cast<size_t>(length));
    m_data[length] = L'\0';
    m_length = length;
}

CString& CString::operator=(const CString& other)
{
    if (this != &other)
        *this = CString(other);
    return *this;
}

CString& CString::operator=(CString&& other) noexcept
{
    if (this != &other)
    {
        free(m_data);
        m_data = other.m_data;
        m_length = other.m_length;
        other.m_data = nullptr;
        other.m_length = 0;
    }
    return *this;
}

CString::~CString()
{
    free(m_data);
}

void CString::Empty()
{
    free(m_data);
    m_data = nullptr;
    m_length = 0;
}

int CString::Find(const wchar_t* sub, int start) const
{
    const int subLength = Length(sub);
    if (start < 0)
        start = 0;
    for (int at = start; at + subLength <= m_length; ++at)
    {
        if (wmemcmp(m_data + at, sub, static_cast<size_t>(subLength)) == 0)
            return at;
    }
    return -1;
}

CString CString::Left(int count) const
{
    return CString(m_data, count < m_length ? count : m_length);
}

CString CString::Mid(int first) const
{
    if (first < 0)
        first = 0;
    if (first >= m_length)
        return CString();
    return CString(m_data + first, m_length - first);
}

bool CString::Equal(const wchar_t* a, int aLength, const wchar_t* b, int bLength)
{
    return aLength == bLength && (aLength == 0 || wmemcmp(a, b, static_cast<size_t>(aLength)) == 0);
}

CString CString::Concat(const wchar_t* a, int aLength, const wchar_t* b, int bLength)
{
    CString result;
    const int length = aLength + bLength;
    if (length == 0)
        return result;
    result.m_data = AllocateText(length);
    if (aLength)
        wmemcpy(result.m_data, a, static_cast<size_t>(aLength));
    if (bLength)
        wmemcpy(result.m_data + aLength, b, static_cast<size_t>(bLength));
    result.m_data[length] = L'\0';
    result.m_length = length;
    return result;
}

CString& CString::Append(const wchar_t* text, int length)
{
    // Built apart first: text may point into this string.
    *this = Concat(m_data, m_length, text, length);
    return *this;
}

CStringArray::CStringArray(const CStringArray& other)
{
    for (int i = 0; i < other.m_size; ++i)
        Add(other[i]);
}

CStringArray& CStringArray::operator=(const CStringArray& other)
{
    if (this != &other)
    {
        CStringArray copy(other);
        CString* items = m_items;
        const int size = m_size;
        const int capacity = m_capacity;
        m_items = copy.m_items;
        m_size = copy.m_size;
        m_capacity = copy.m_capacity;
        copy.m_items = items;
        copy.m_size = size;
        copy.m_capacity = capacity;
    }
    return *this;
}

CStringArray::~CStringArray()
{
    for (int i = 0; i < m_size; ++i)
        m_items[i].~CString();
    free(m_items);
}

void CStringArray::Add(const CString& item)
{
    if (m_size == m_capacity)
    {
        const int capacity = m_capacity ? 2 * m_capacity : 8;
        // CString holds only a pointer and a length, so its bytes move as they are.
        void* grown = realloc(static_cast<void*>(m_items), static_cast<size_t>(capacity) * sizeof(CString));
        if (!grown)
            AfxThrowMemoryException();
        m_items = static_cast<CString*>(grown);
        m_capacity = capacity;
    }
    new (&m_items[m_size]) CString(item);
    ++m_size;
}
