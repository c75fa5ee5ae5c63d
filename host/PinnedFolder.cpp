#include "host/PinnedFolder.h"

#include "host/NameCompare.h"
#include "host/NtFiles.h"

namespace
{

const LONG kStatusNotADirectory = static_cast<LONG>(0xC0000103);

// Whether shortName is the 8.3 name of the entry longName with this id in folder.
bool IsShortNameOf(HANDLE folder, const CString& shortName, const CString& longName, ULONGLONG id)
{
    const DWORD kBytes = 64 * 1024;
    BYTE* listing = new BYTE[kBytes];
    bool found = false;
    bool more = GetFileInformationByHandleEx(folder, FileIdBothDirectoryRestartInfo, listing, kBytes) != FALSE;
    while (more && !found)
    {
        for (DWORD offset = 0;;)
        {
            const auto* entry = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(listing + offset);
            const int nameLength = static_cast<int>(entry->FileNameLength / sizeof(wchar_t));
            const int shortLength = entry->ShortNameLength / sizeof(wchar_t);
            if (static_cast<ULONGLONG>(entry->FileId.QuadPart) == id &&
                EqualIgnoringCase(entry->FileName, nameLength, longName, longName.GetLength()) &&
                EqualIgnoringCase(entry->ShortName, shortLength, shortName, shortName.GetLength()))
                found = true;
            if (found || entry->NextEntryOffset == 0)
                break;
            offset += entry->NextEntryOffset;
        }
        more = GetFileInformationByHandleEx(folder, FileIdBothDirectoryInfo, listing, kBytes) != FALSE;
    }
    delete[] listing;
    return found;
}

PinResult FromStatus(LONG status)
{
    return IsNotFoundStatus(status) ? PinResult::Missing : PinResult::Refused;
}

} // namespace

PinResult PinFolder(const CString& path, PinPurpose purpose, PinnedFolder& folder)
{
    int length = path.GetLength();
    if (length > 3 && path[length - 1] == L'\\')
        --length;
    int cut = length - 1;
    while (cut >= 0 && path[cut] != L'\\')
        --cut;
    if (cut < 2 || cut == length - 1)
        return PinResult::Refused;
    const CString parentPath = path.Left(cut + 1);  // "C:\" keeps its backslash; "C:\A\" names the same folder as "C:\A"
    const CString name(path.GetString() + cut + 1, length - cut - 1);

    // The folder is opened by name inside this handle, so the parent may be
    // renamed afterwards without effect; it is shared as fully as it can be.
    folder.parent = ScopedFileHandle(CreateFileW(parentPath, FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!folder.parent.IsValid())
    {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? PinResult::Missing : PinResult::Refused;
    }
    const CString parentFinal = ReadFinalPath(folder.parent.Get());
    if (parentFinal.IsEmpty())
        return PinResult::Refused;

    HANDLE opened;
    const bool forDeletion = purpose == PinPurpose::Delete;
    const LONG status = OpenRelative(folder.parent.Get(), name, name.GetLength(),
                                     FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | (forDeletion ? DELETE : 0),
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | (forDeletion ? 0 : FILE_SHARE_DELETE),
                                     FILE_DIRECTORY_FILE | FILE_OPEN_FOR_BACKUP_INTENT, &opened);
    if (status == kStatusNotADirectory)
        return PinResult::NotAFolder;
    if (status != kStatusSuccess)
        return FromStatus(status);
    folder.handle = ScopedFileHandle(opened);

    HandleFacts facts;
    if (!ReadHandleFacts(opened, facts) || !(facts.attributes & FILE_ATTRIBUTE_DIRECTORY))
        return PinResult::Refused;
    folder.id = facts.id;
    folder.isLink = IsLink(facts.attributes, facts.reparseTag);

    // The folder must be the parent's entry of that name: not where a link
    // leads, nor what Windows made of a name it rewrote.
    folder.finalPath = ReadFinalPath(opened);
    const CString expected = parentFinal[parentFinal.GetLength() - 1] == L'\\' ? parentFinal + name
                                                                               : parentFinal + L"\\" + name;
    if (EqualIgnoringCase(folder.finalPath, folder.finalPath.GetLength(), expected, expected.GetLength()))
    {
        folder.name = name;
        return PinResult::Pinned;
    }
    // A short name: the final path holds the long one.
    const int prefix = expected.GetLength() - name.GetLength();
    if (folder.finalPath.GetLength() > prefix && EqualIgnoringCase(folder.finalPath, prefix, expected, prefix) &&
        folder.finalPath.Find(L"\\", prefix) < 0)
    {
        const CString longName = folder.finalPath.Mid(prefix);
        if (IsShortNameOf(folder.parent.Get(), name, longName, folder.id))
        {
            folder.name = longName;
            return PinResult::Pinned;
        }
    }
    return PinResult::Refused;
}

bool IsStillThere(HANDLE parent, const wchar_t* name, int length, ULONGLONG id)
{
    HANDLE opened;
    const LONG status = OpenRelative(parent, name, length, FILE_READ_ATTRIBUTES,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0, &opened);
    if (IsNotFoundStatus(status))
        return false;
    if (status != kStatusSuccess)
        return true;  // something is there and cannot even be looked at: assume the worst
    ScopedFileHandle entry(opened);
    HandleFacts facts;
    return !ReadHandleFacts(opened, facts) || facts.id == id;
}
