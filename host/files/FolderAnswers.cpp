// Files, folders and drives asked for by name, each answer in the one shape.
#include "host/files/FolderAnswers.h"

#include "host/files/FileHandles.h"
#include "host/files/FolderListing.h"
#include "host/base/GrowingText.h"
#include "host/base/PathJoin.h"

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
    const DWORD error = opened == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
    handle = ScopedFileHandle(opened);
    return OpenAnswer(opened != INVALID_HANDLE_VALUE, error);
}

Answer<bool> ReadListedReparse(const CString& full)
{
    const DWORD attributes = GetFileAttributesW(L"\\\\?\\" + full);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return Answer<bool>::Unknown();
    return Answer<bool>::Of((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0);
}

Answered ReadListedNames(const CString& full, PathTable<bool>& names)
{
    WIN32_FIND_DATAW entry;
    ScopedFindHandle find(FindFirstFileExW(JoinPath(L"\\\\?\\" + full, L"*"), FindExInfoStandard, &entry,
                                           FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH));
    if (!find.IsValid())
        return OpenAnswer(false, GetLastError());
    do
    {
        // A folder with no reparse point of any kind is one a listing may go on into.
        const bool plainFolder = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                                 !(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
        names.Add(PathKey(entry.cFileName), plainFolder);
        if (entry.cAlternateFileName[0])
            names.Add(PathKey(entry.cAlternateFileName), plainFolder);
    } while (FindNextFileW(find.Get(), &entry));
    return GetLastError() == ERROR_NO_MORE_FILES ? Answered::Found : Answered::Unknown;
}

Answered ReadListedEntries(const CString& full, PathTable<ListedEntry>& entries, Answer<CString>& place)
{
    ScopedFileHandle folder(CreateFileW(L"\\\\?\\" + full, FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!folder.IsValid())
        return OpenAnswer(false, GetLastError());
    // Where the folder is, from the handle its entries are read through: one folder, whatever is renamed meanwhile.
    place = ReadFolderPlace(folder.Get(), full);
    alignas(8) BYTE batch[64 * 1024];
    for (bool restart = true;; restart = false)
    {
        DWORD bytes = 0;
        switch (ReadListingBatch(folder.Get(), restart, batch, sizeof batch, bytes))
        {
        case ListingRead::End:
            return Answered::Found;
        case ListingRead::Error:
            return Answered::Unknown;
        case ListingRead::Batch:
            break;
        }
        for (DWORD offset = 0, next = 0; offset < bytes; offset = next)
        {
            const FILE_ID_BOTH_DIR_INFO* item = nullptr;
            if (!ListingEntryAt(batch, bytes, offset, item, next))
                return Answered::Unknown;
            ListedEntry entry;
            entry.name = CString(item->FileName, static_cast<int>(item->FileNameLength / sizeof(wchar_t)));
            entry.id = static_cast<ULONGLONG>(item->FileId.QuadPart);
            entry.attributes = item->FileAttributes;
            // For a reparse point the listing keeps its tag where extended attributes' size would be.
            entry.reparseTag = item->EaSize;
            entries.Add(PathKey(entry.name), entry);
            if (item->ShortNameLength > 0)
                entries.Add(PathKey(CString(item->ShortName, item->ShortNameLength / static_cast<int>(sizeof(wchar_t)))), entry);
        }
    }
}

Answer<CString> ReadListedName(const CString& full)
{
    WIN32_FIND_DATAW listed;
    ScopedFindHandle find(FindFirstFileW(L"\\\\?\\" + full, &listed));
    return find.IsValid() ? Answer<CString>::Of(CString(listed.cFileName)) : Answer<CString>::Unknown();
}

Answer<CString> ReadDriveDevice(wchar_t letter)
{
    const wchar_t drive[] = { letter, L':', L'\0' };
    WideBuffer buffer;
    for (DWORD capacity = MAX_PATH; capacity <= static_cast<DWORD>(kLongestPath) + 1; capacity *= 2)
    {
        if (!buffer.Reserve(capacity))
            return Answer<CString>::Unknown();
        // A list of names, the one in force first.
        if (QueryDosDeviceW(drive, buffer.Data(), capacity) != 0)
            return Answer<CString>::Of(CString(buffer.Data()));
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND)
        {
            // With no device recorded, Windows has no such drive, and asking
            // its root reaches nothing; Wine records no drive made since it
            // started, and finds it through the prefix.
            const wchar_t root[] = { letter, L':', L'\\', L'\0' };
            return GetFileAttributesW(root) != INVALID_FILE_ATTRIBUTES ? Answer<CString>::Of(CString())
                                                                      : Answer<CString>::None();
        }
        if (error != ERROR_INSUFFICIENT_BUFFER)
            break;
    }
    return Answer<CString>::Unknown();
}
