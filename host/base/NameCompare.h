// Names and paths compared the way Windows compares them.
#pragma once

#include <windows.h>

// Ordinal, ignoring case (the file system's own folding, not a locale's).
inline bool EqualIgnoringCase(const wchar_t* a, int aLength, const wchar_t* b, int bLength)
{
    return CompareStringOrdinal(a, aLength, b, bLength, TRUE) == CSTR_EQUAL;
}
