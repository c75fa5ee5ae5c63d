// Drive letters, drive paths and absolute paths, read one way everywhere.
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

inline bool IsPathSeparator(wchar_t ch)
{
    return ch == L'\\' || ch == L'/';
}

// Whether text is an absolute path as Win32 reads one: a drive's root ("C:\"
// or "C:/") or two separators (a network or device path) first. Anything else
// (relative, drive-relative "C:x", root-relative "\x") Win32 reads against
// the process's own current folder or drive.
inline bool IsAbsolutePath(const CString& text)
{
    if (text.GetLength() >= 3 && IsDriveLetter(text[0]) && text[1] == L':' && IsPathSeparator(text[2]))
        return true;
    return text.GetLength() >= 2 && IsPathSeparator(text[0]) && IsPathSeparator(text[1]);
}

// Whether text is a device or NT form ("\\?\...", "\\.\...", "\??\..."),
// which Win32 takes as it stands, past its four-character prefix.
inline bool IsDeviceForm(const CString& text)
{
    return text.GetLength() >= 4 && text[0] == L'\\' && text[3] == L'\\' &&
           ((text[1] == L'\\' && (text[2] == L'?' || text[2] == L'.')) || (text[1] == L'?' && text[2] == L'?'));
}

// The drive letter a text names first and what follows the letter's colon,
// also through a device or NT form ("\\?\Q:\x", "\\.\Q:\x", "\??\Q:\x"), which
// Win32 opens as that drive's path; false for a text that names no drive.
inline bool SplitDriveText(const CString& text, wchar_t& letter, CString& rest)
{
    const int at = IsDeviceForm(text) ? 4 : 0;
    if (text.GetLength() < at + 2 || !IsDriveLetter(text[at]) || text[at + 1] != L':')
        return false;
    letter = text[at];
    rest = text.Mid(at + 2);
    return true;
}
