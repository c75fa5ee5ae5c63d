// Deleting one folder with everything beneath it, depth first, on the stack only.
#include <windows.h>

#include <cwchar>

#include "dialog/VELTORCleanerDlg.h"
#include "host/ScopedHandles.h"

namespace
{

// out = a followed by b, when that fits in MAX_PATH with its terminator.
bool JoinPath(wchar_t (&out)[MAX_PATH], const wchar_t* a, const wchar_t* b)
{
    const size_t aLength = wcslen(a);
    const size_t bLength = wcslen(b);
    if (aLength + bLength + 1 > MAX_PATH)
        return false;
    wmemcpy(out, a, aLength);
    wmemcpy(out + aLength, b, bLength + 1);
    return true;
}

bool IsDotOrDotDot(const wchar_t* name)
{
    return wcscmp(name, L".") == 0 || wcscmp(name, L"..") == 0;
}

// A link (junction, symbolic link, mount point) is removed itself and never
// entered: what it points at is not the program's to delete.
bool RemoveLink(const wchar_t* path, DWORD attributes)
{
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return RemoveDirectoryW(path) != FALSE;
    return DeleteFileW(path) != FALSE;
}

bool DeleteFileEntry(const wchar_t* path, DWORD attributes)
{
    if (attributes & FILE_ATTRIBUTE_READONLY)
    {
        const DWORD current = GetFileAttributesW(path);
        if (current != INVALID_FILE_ATTRIBUTES)
            SetFileAttributesW(path, current & ~FILE_ATTRIBUTE_READONLY);
    }
    return DeleteFileW(path) != FALSE;
}

bool DeleteEntry(const wchar_t* path, DWORD attributes)
{
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return RemoveLink(path, attributes);
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return CVELTORCleanerDlg::DeleteDirectoryTree(path);
    return DeleteFileEntry(path, attributes);
}

} // namespace

bool CVELTORCleanerDlg::DeleteDirectoryTree(const wchar_t* path)
{
    const DWORD attributes = GetFileAttributesW(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) && RemoveLink(path, attributes);

    wchar_t prefix[MAX_PATH];  // the search pattern first, then the folder path and its separator
    wchar_t child[MAX_PATH];
    if (!JoinPath(prefix, path, L"\\*"))
        return false;

    WIN32_FIND_DATAW entry;
    ScopedFindHandle search(FindFirstFileW(prefix, &entry));
    if (!search.IsValid())
        return false;
    prefix[wcslen(prefix) - 1] = L'\0';

    // Every entry counts, the first one included: not every file system lists "." first.
    do
    {
        if (IsDotOrDotDot(entry.cFileName))
            continue;
        if (!JoinPath(child, prefix, entry.cFileName) || !DeleteEntry(child, entry.dwFileAttributes))
            return false;
    } while (FindNextFileW(search.Get(), &entry));

    if (GetLastError() != ERROR_NO_MORE_FILES)
        return false;
    search.Reset();
    return RemoveDirectoryW(path) != FALSE;
}
