// Deleting one entry through its handle, after checking it is the entry its folder lists.
#include "host/files/EntryDeletion.h"

#include "host/base/NameCompare.h"
#include "host/base/PathJoin.h"

bool MatchesListing(const ExpectedEntry& expected, const HandleFacts& opened)
{
    // The reparse attribute and tag: a link put at the name after the listing
    // (Windows opens it as the link) is never emptied or deleted as a file or
    // folder, and a listed link that the open did not get as a link is left.
    // A reparse point without a tag is nothing the program knows how to
    // delete. The id: an entry exchanged for another since the listing (a
    // folder moved in from elsewhere, or a link that the open followed while
    // Wine still names the handle by the path it was asked for) is not taken
    // for it; the removal's "gone" check relies on the same id.
    const bool reparse = (opened.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    return !(reparse && opened.reparseTag == 0) && IsLink(opened.attributes, opened.reparseTag) == expected.link &&
           opened.id == expected.id;
}

bool IsAtListedPlace(const ExpectedEntry& expected, const wchar_t* path, DWORD length)
{
    // The path on the volume: a link that the platform followed on open (Wine
    // follows every link, and lists a link to a file as the file, with the
    // target's id) shows there as the target's place, outside the parent.
    const DWORD separator = SeparatorAfter(expected.parentPath, expected.parentLength);
    return length == expected.parentLength + separator + expected.nameLength &&
           EqualIgnoringCase(path, static_cast<int>(expected.parentLength), expected.parentPath,
                             static_cast<int>(expected.parentLength)) &&
           (!separator || path[expected.parentLength] == L'\\') &&
           EqualIgnoringCase(path + expected.parentLength + separator, static_cast<int>(expected.nameLength),
                             expected.name, static_cast<int>(expected.nameLength));
}

bool IsExpectedEntry(HANDLE handle, const ExpectedEntry& expected, HandleFacts& facts, WideBuffer& scratch)
{
    if (!ReadHandleFacts(handle, facts) || !MatchesListing(expected, facts))
        return false;
    const DWORD expectedLength =
        expected.parentLength + SeparatorAfter(expected.parentPath, expected.parentLength) + expected.nameLength;
    // Room for the expected path and a little more, so that a longer one shows as not fitting.
    const DWORD capacity = expectedLength + 4;
    if (!scratch.Reserve(capacity))
        return false;
    const DWORD length = ReadVolumePath(handle, scratch.Data(), capacity);
    return length > 0 && IsAtListedPlace(expected, scratch.Data(), length);
}

namespace
{

bool SetAttributes(HANDLE handle, DWORD attributes)
{
    FILE_BASIC_INFO basic = {};  // zero times: left as they are
    basic.FileAttributes = attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
    return SetFileInformationByHandle(handle, FileBasicInfo, &basic, sizeof basic) != FALSE;
}

DWORD CountNames(HANDLE handle)
{
    FILE_STANDARD_INFO standard;
    return GetFileInformationByHandleEx(handle, FileStandardInfo, &standard, sizeof standard) ? standard.NumberOfLinks : 0;
}

bool SetDeletion(HANDLE handle, bool deleteOnClose)
{
    FILE_DISPOSITION_INFO disposition = { static_cast<BOOLEAN>(deleteOnClose ? TRUE : FALSE) };
    return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition) != FALSE;
}

DWORD SetDeletionIgnoringReadOnly(HANDLE handle)
{
    // FILE_DISPOSITION_INFO_EX with FILE_DISPOSITION_FLAG_DELETE and
    // FILE_DISPOSITION_FLAG_IGNORE_READONLY_ATTRIBUTE (Windows 10 1809 and later).
    const FILE_INFO_BY_HANDLE_CLASS kDispositionInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);
    ULONG flags = 0x1 | 0x10;
    return SetFileInformationByHandle(handle, kDispositionInfoEx, &flags, sizeof flags) ? ERROR_SUCCESS : GetLastError();
}

const DeletionCalls kSystemCalls = { &SetAttributes, &SetDeletion, &CountNames, &SetDeletionIgnoringReadOnly };

// Whether this process still asks for the deletion that ignores read-only.
bool g_ignoreReadOnlyAnswers = true;

} // namespace

bool MeansNoSuchRoad(DWORD error)
{
    // Wine answers STATUS_NOT_IMPLEMENTED or STATUS_INVALID_INFO_CLASS, Windows
    // before 10 1809 the latter: ERROR_INVALID_FUNCTION and ERROR_INVALID_PARAMETER.
    return error == ERROR_INVALID_PARAMETER || error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED ||
           error == ERROR_CALL_NOT_IMPLEMENTED;
}

bool DeleteThroughHandle(HANDLE handle, const HandleFacts& facts)
{
    return DeleteThroughHandle(handle, facts, kSystemCalls, g_ignoreReadOnlyAnswers);
}

bool DeleteThroughHandle(HANDLE handle, const HandleFacts& facts, const DeletionCalls& calls, bool& ignoreReadOnlyAnswers)
{
    // Windows refuses to delete a read-only file or folder. The attribute
    // belongs to the file, not to this name of it.
    if (!(facts.attributes & FILE_ATTRIBUTE_READONLY))
        return calls.setDeletion(handle, true);
    // Where the system deletes it as it stands, the attribute is never
    // touched; where it has no such road, the attribute is cleared from now
    // on; any other refusal (a sharing violation, say) concerns this entry only.
    if (ignoreReadOnlyAnswers)
    {
        const DWORD refusal = calls.setDeletionIgnoringReadOnly(handle);
        if (refusal == ERROR_SUCCESS)
            return true;
        if (MeansNoSuchRoad(refusal))
            ignoreReadOnlyAnswers = false;
    }
    // A folder has one name; a file whose names cannot be counted may have more.
    const bool otherNames = !(facts.attributes & FILE_ATTRIBUTE_DIRECTORY) && calls.countNames(handle) != 1;
    if (!calls.setAttributes(handle, facts.attributes & ~FILE_ATTRIBUTE_READONLY))
        return false;
    if (!calls.setDeletion(handle, true))
    {
        calls.setAttributes(handle, facts.attributes);
        return false;
    }
    if (otherNames && !calls.setAttributes(handle, facts.attributes))
    {
        // The other names would stay writable: better this name stays too.
        calls.setDeletion(handle, false);
        calls.setAttributes(handle, facts.attributes);
        return false;
    }
    return true;
}

bool IsGoneFrom(HANDLE parent, const wchar_t* name, int length, ULONGLONG id)
{
    const int kPendingChecks = 50;
    for (int check = 0;; ++check)
    {
        HANDLE opened;
        const LONG status = OpenRelative(parent, name, length, FILE_READ_ATTRIBUTES, kShareAll, 0, &opened);
        if (status == kStatusNotFound)
            return true;
        if (status == kStatusDeletePending && check < kPendingChecks)
        {
            Sleep(20);  // another handle still holds it; it goes when that closes
            continue;
        }
        if (status != kStatusSuccess)
            return false;
        HandleFacts facts;
        const bool read = ReadHandleFacts(opened, facts);
        CloseHandle(opened);
        return read && facts.id != id;
    }
}
