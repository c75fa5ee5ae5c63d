// A folder's path and the name of an entry in it, made one path.
#pragma once

#include <windows.h>

#include <cwchar>

#include "afx/afxstr.h"
#include "host/base/GrowingText.h"

// Where the last backslash of path is ("C:\\A\\B": 4; "C:\\A": 2); -1 for none.
inline int LastSeparator(const CString& path)
{
    for (int i = path.GetLength() - 1; i >= 0; --i)
    {
        if (path[i] == L'\\')
            return i;
    }
    return -1;
}

// Separators needed between the folder's path and a name: none after a path
// that already ends in one (a drive's or a volume's root).
inline DWORD SeparatorAfter(const wchar_t* folder, DWORD length)
{
    return length > 0 && folder[length - 1] == L'\\' ? 0 : 1;
}

inline CString JoinPath(const CString& folder, const wchar_t* name, int length)
{
    CString path = folder;
    if (SeparatorAfter(folder, static_cast<DWORD>(folder.GetLength())))
        path += L'\\';
    return path + CString(name, length);
}

inline CString JoinPath(const CString& folder, const CString& name)
{
    return JoinPath(folder, name, name.GetLength());
}

// The same in a buffer that holds the folder's path in its first
// folderLength characters: the joined path's length, or 0 when memory runs out.
inline DWORD JoinPath(WideBuffer& buffer, DWORD folderLength, const wchar_t* name, DWORD nameLength)
{
    const DWORD separator = SeparatorAfter(buffer.Data(), folderLength);
    const DWORD length = folderLength + separator + nameLength;
    if (!buffer.Reserve(length + 1))
        return 0;
    if (separator)
        buffer.Data()[folderLength] = L'\\';
    wmemcpy(buffer.Data() + folderLength + separator, name, nameLength);
    buffer.Data()[length] = L'\0';
    return length;
}
