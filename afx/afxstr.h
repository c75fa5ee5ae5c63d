// CString: the class library's UTF-16 string. Comparison is exact, code unit by
// code unit; only the operations the program uses are offered.
#pragma once

#include <string>
#include <wchar.h>

class CString
{
public:
    CString() = default;
    CString(const wchar_t* text) : m_str(text ? text : L"") {}
    CString(const wchar_t* text, int length) : m_str(text, length > 0 ? length : 0) {}

    int GetLength() const { return static_cast<int>(m_str.size()); }
    bool IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }
    const wchar_t* GetString() const { return m_str.c_str(); }
    operator const wchar_t*() const { return m_str.c_str(); }
    wchar_t operator[](int index) const { return m_str[index]; }

    // Position of the first occurrence of sub at or after start, or -1.
    int Find(const wchar_t* sub, int start = 0) const
    {
        size_t at = m_str.find(sub, static_cast<size_t>(start));
        return at == std::wstring::npos ? -1 : static_cast<int>(at);
    }
    CString Left(int count) const
    {
        if (count <= 0)
            return CString();
        return CString(m_str.substr(0, static_cast<size_t>(count)));
    }
    CString Mid(int first) const
    {
        if (first >= GetLength())
            return CString();
        return CString(m_str.substr(first < 0 ? 0 : static_cast<size_t>(first)));
    }

    CString& operator+=(const CString& other) { m_str += other.m_str; return *this; }
    CString& operator+=(const wchar_t* other) { m_str += other; return *this; }
    CString& operator+=(wchar_t ch) { m_str += ch; return *this; }

    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_str + b.m_str); }
    friend CString operator+(const CString& a, const wchar_t* b) { return CString(a.m_str + b); }
    friend CString operator+(const wchar_t* a, const CString& b) { return CString(a + b.m_str); }
    friend CString operator+(const CString& a, wchar_t b) { return CString(a.m_str + b); }

    friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
    friend bool operator!=(const CString& a, const CString& b) { return a.m_str != b.m_str; }
    friend bool operator==(const CString& a, const wchar_t* b) { return a.m_str == b; }
    friend bool operator!=(const CString& a, const wchar_t* b) { return a.m_str != b; }

private:
    explicit CString(std::wstring&& text) : m_str(std::move(text)) {}

    std::wstring m_str;
};
