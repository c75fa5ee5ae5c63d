// Wide text whose length is only known once a Win32 call says it: one growable
// buffer, and the "ask, grow, ask again" loop over it.
#pragma once

#include <windows.h>

#include <cstdlib>

#include "afx/afxstr.h"
#include "host/PathLimits.h"

// A growable wide buffer, reused across calls so that asking again costs no
// allocation once it is large enough.
class WideBuffer
{
public:
    WideBuffer() = default;
    ~WideBuffer() { free(m_text); }
    WideBuffer(const WideBuffer&) = delete;
    WideBuffer& operator=(const WideBuffer&) = delete;

    // At least capacity characters; false (and the buffer unchanged) when memory runs out.
    bool Reserve(DWORD capacity)
    {
        if (capacity <= m_capacity)
            return true;
        wchar_t* grown = static_cast<wchar_t*>(realloc(m_text, capacity * sizeof(wchar_t)));
        if (!grown)
            return false;
        m_text = grown;
        m_capacity = capacity;
        return true;
    }
    wchar_t* Text() { return m_text; }
    DWORD Capacity() const { return m_capacity; }

private:
    wchar_t* m_text = nullptr;
    DWORD m_capacity = 0;
};

// Calls fill(buffer, capacity), which returns the length written (less than
// capacity), the capacity it needs (at least capacity), or 0 on failure, as
// such Win32 calls do; grows the buffer while the text grows, up to the
// longest path. False when the call fails or the text is longer.
template <typename Fill>
bool ReadGrowingText(Fill fill, CString& text)
{
    WideBuffer buffer;
    DWORD capacity = MAX_PATH;
    for (int attempt = 0; attempt < 8 && capacity <= kLongestPath + 1; ++attempt)
    {
        if (!buffer.Reserve(capacity))
            return false;
        const DWORD length = fill(buffer.Text(), capacity);
        if (length == 0)
            return false;
        if (length < capacity)
        {
            text = CString(buffer.Text(), static_cast<int>(length));
            return true;
        }
        capacity = length + 1;
    }
    return false;
}
