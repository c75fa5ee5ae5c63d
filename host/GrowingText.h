// Text that a Win32 call fills into a caller's buffer, however long.
#pragma once

#include <windows.h>

#include <memory>

#include "afx/afxstr.h"
#include "host/PathLimits.h"

// Calls fill(buffer, capacity), which returns the length written (less than
// capacity), the capacity it needs (at least capacity), or 0 on failure, as
// such Win32 calls do; grows the buffer while the text grows, up to the
// longest path. False when the call fails or the text is longer.
template <typename Fill>
bool ReadGrowingText(Fill fill, CString& text)
{
    DWORD capacity = MAX_PATH;
    for (int attempt = 0; attempt < 8 && capacity <= kLongestPath + 1; ++attempt)
    {
        std::unique_ptr<wchar_t[]> buffer(new wchar_t[capacity]);
        const DWORD length = fill(buffer.get(), capacity);
        if (length == 0)
            return false;
        if (length < capacity)
        {
            text = CString(buffer.get(), static_cast<int>(length));
            return true;
        }
        capacity = length + 1;
    }
    return false;
}
