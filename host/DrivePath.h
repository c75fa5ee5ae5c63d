// Drive letters and drive paths, read one way everywhere.
#pragma once

#include "afx/afxstr.h"

inline bool IsDriveLetter(wchar_t ch)
{
    return (ch >= L'A' && ch <= L'Z') || (ch >= L'a' && ch <= L'z');
}

// The drive a letter names, 0 for A to 25 for Z (case ignored); -1 for any other character.
inline int DriveIndex(wchar_t letter)
{
    if (!IsDriveLetter(letter))
        return -1;
    return letter >= L'a' ? letter - L'a' : letter - L'A';
}

// Whether path begins with a drive's root: a letter, a colon and a backslash
// ("C:\", "C:\Users"). Nothing is said of what follows the root.
inline bool IsDrivePath(const CString& path)
{
    return path.GetLength() >= 3 && IsDriveLetter(path[0]) && path[1] == L':' && path[2] == L'\\';
}

// Whether text names a drive by its letter and a colon, with anything after
// ("Q:", "Q:\Docs", "Q:Docs").
inline bool StartsWithDrive(const CString& text)
{
    return text.GetLength() >= 2 && IsDriveLetter(text[0]) && text[1] == L':';
}
