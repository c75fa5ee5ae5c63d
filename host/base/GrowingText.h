// What a Win32 call fills, whose length is only known once the call says it:
// one growable buffer, and the "ask, grow, ask again" loop over it for text.
#pragma once

#include <windows.h>

#include <cstdlib>

#include "afx/afxstr.h"
#include "host/base/PathLimits.h"

// A growable buffer of T, for whatever a call fills once it has said how
// much: reused across calls, so asking again costs no allocation once it is
// large enough.
template <typename T>
class GrowingBuffer
{
public:
    GrowingBuffer() = default;
    ~GrowingBuffer() { free(m_data); }
    GrowingBuffer(const GrowingBuffer&) = delete;
    GrowingBuffer& operator=(const GrowingBuffer&) = delete;

    // At least capacity elements; false (and the buffer unchanged) when memory runs out.
    bool Reserve(DWORD capacity)
    {
        if (capacity <= m_capacity)
            return true;
        T* grown = static_cast<T*>(realloc(m_data, static_cast<size_t>(capacity) * sizeof(T)));
        if (!grown)
            return false;
        m_data = grown;
        m_capacity = capacity;
        return true;
    }
    T* Data() { return m_data; }
    const T* Data() const { return m_data; }
    DWORD Capacity() const { return m_capacity; }

private:
    T* m_data = nullptr;
    DWORD m_capacity = 0;
};

using WideBuffer = GrowingBuffer<wchar_t>;
using ByteBuffer = GrowingBuffer<BYTE>;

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
        const DWORD length = fill(buffer.Data(), capacity);
        if (length == 0)
            return false;
        if (length < capacity)
        {
            text = CString(buffer.Data(), static_cast<int>(length));
            return true;
        }
        capacity = length + 1;
    }
    return false;
}
