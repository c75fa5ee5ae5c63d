// CString: the class library's UTF-16 string. Comparison is exact, code unit by
// code unit; only the operations the program uses are offered. It stands on the
// C runtime's heap alone, so the program carries no C++ runtime library.
#pragma once

#include <wchar.h>

class CString
{
public:
    CString() = default;
    CString(const wchar_t* text);
    CString(const wchar_t* text, int length);
    CString(const CString& other) : CString(other.m_data, other.m_length) {}
    CString(CString&& other) noexcept : m_data(other.m_data), m_length(other.m_length)
    {
        other.m_data = nullptr;
        other.m_length = 0;
    }
    CString& operator=(const CString& other);
    CString& operator=(CString&& other) noexcept;
    ~CString();

    int GetLength() const { return m_length; }
    bool IsEmpty() const { return m_length == 0; }
    void Empty();
    const wchar_t* GetString() const { return m_data ? m_data : L""; }
    operator const wchar_t*() const { return GetString(); }
    wchar_t operator[](int index) const { return GetString()[index]; }  // [GetLength()] is the terminator

    // Position of the first occurrence of sub at or after start, or -1.
    int Find(const wchar_t* sub, int start = 0) const;
    CString Left(int count) const;
    CString Mid(int first) const;

    CString& operator+=(const CString& other) { return Append(other.m_data, other.m_length); }
    CString& operator+=(const wchar_t* other) { return Append(other, Length(other)); }
    CString& operator+=(wchar_t ch) { return Append(&ch, 1); }

    friend CString operator+(const CString& a, const CString& b) { return Concat(a.m_data, a.m_length, b.m_data, b.m_length); }
    friend CString operator+(const CString& a, const wchar_t* b) { return Concat(a.m_data, a.m_length, b, Length(b)); }
    friend CString operator+(const wchar_t* a, const CString& b) { return Concat(a, Length(a), b.m_data, b.m_length); }
    friend CString operator+(const CString& a, wchar_t b) { return Concat(a.m_data, a.m_length, &b, 1); }

    friend bool operator==(const CString& a, const CString& b) { return Equal(a.m_data, a.m_length, b.m_data, b.m_length); }
    friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
    friend bool operator==(const CString& a, const wchar_t* b) { return Equal(a.m_data, a.m_length, b, Length(b)); }
    friend bool operator!=(const CString& a, const wchar_t* b) { return !(a == b); }

private:
    static int Length(const wchar_t* text) { return text ? static_cast<int>(wcslen(text)) : 0; }
    static bool Equal(const wchar_t* a, int aLength, const wchar_t* b, int bLength);
    static CString Concat(const wchar_t* a, int aLength, const wchar_t* b, int bLength);
    CString& Append(const wchar_t* text, int length);

    wchar_t* m_data = nullptr;  // null while empty, else m_length units and a terminator
    int m_length = 0;
};

// An ordered list of strings.
class CStringArray
{
public:
    CStringArray() = default;
    CStringArray(const CStringArray& other);
    CStringArray& operator=(const CStringArray& other);
    ~CStringArray();

    int GetSize() const { return m_size; }
    const CString& operator[](int index) const { return m_items[index]; }
    void Add(const CString& item);

private:
    CString* m_items = nullptr;
    int m_size = 0;
    int m_capacity = 0;
};

// Ends the process on a failed allocation, as there is no way to go on.
[[noreturn]] void AfxThrowMemoryException();
