/*
 * Wraps single Win32 path queries so that a failed call comes back as an answer of its own, not as
 * an empty text or false. IsDriveHere alone returns a plain bool.
 */
#include "host/FolderAnswers.h"

#include "host/FileHandles.h"
#include "host/GrowingText.h"

Answer<CString> FullPathOf(const CString& text)
{
    CString full;
    const bool read = ReadGrowingText([&](wchar_t* buffer, DWORD capacity) {
        return GetFullPathNameW(text, capacity, buffer, nullptr);
    }, full);
    return read ? Answer<CString>::Of(full) : Answer<CString>::Unknown();
}

Answered OpenToLook(const CString& path, DWORD flags, ScopedFileHandle& handle)
{
    const HANDLE opened = CreateFileW(path, FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
    // Read before handle is assigned, as closing a handle it held could change the last error.
    const DWORD error = opened == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
    handle = ScopedFileHandle(opened);
    return OpenAnswer(opened != INVALID_HANDLE_VALUE, error);
}

Answer<bool> ReadListedReparse(const CString& full)
{
    // Reports the entry itself, so a link shows its own reparse attribute, not its target's.
    const DWORD attributes = GetFileAttributesW(L"\\\\?\\" + full);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return Answer<bool>::Unknown();
    return Answer<bool>::Of((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0);
}

Answer<CString> ReadListedName(const CString& full)
{
    WIN32_FIND_DATAW listed;
    ScopedFindHandle find(FindFirstFileW(L"\\\\?\\" + full, &listed));
    return find.IsValid() ? Answer<CString>::Of(CString(listed.cFileName)) : Answer<CString>::Unknown();
}

bool IsDriveHere(wchar_t letter)
{
    // The backslash matters: "D:" alone means that drive's current folder.
    const wchar_t root[] = { letter, L':', L'\\', L'\0' };
    return GetFileAttributesW(root) != INVALID_FILE_ATTRIBUTES;
}
