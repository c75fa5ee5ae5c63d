#include "host/NtFiles.h"

#include <winternl.h>

#include <cstddef>
#include <cstdlib>
#include <cwchar>

#include "host/GrowingText.h"
#include "host/NameCompare.h"
#include "host/ProcAddress.h"
#include "host/RelativeName.h"

namespace
{

typedef NTSTATUS(NTAPI* NtCreateFileFn)(PHANDLE, ACCESS_MASK, POBJECT_ATTRIBUTES, PIO_STATUS_BLOCK, PLARGE_INTEGER, ULONG,
                                         ULONG, ULONG, ULONG, PVOID, ULONG);

// Resolved once from ntdll: Windows documents no Win32 way to open relative to a handle.
NtCreateFileFn CreateFileEntryPoint()
{
    static const NtCreateFileFn entry = NtdllProc<NtCreateFileFn>("NtCreateFile");
    return entry;
}

const wchar_t kLocalPrefix[] = L"\\\\?\\";
const int kLocalPrefixLength = 4;

// "\\?\C:\..." with a drive letter: a local DOS path.
bool HasLocalDrivePrefix(const wchar_t* path, DWORD length)
{
    return length >= 6 && wcsncmp(path, kLocalPrefix, kLocalPrefixLength) == 0 && path[5] == L':';
}

typedef NTSTATUS(NTAPI* QueryFn)(HANDLE, PIO_STATUS_BLOCK, PVOID, ULONG, FILE_INFORMATION_CLASS);

QueryFn QueryEntryPoint()
{
    static const QueryFn query = NtdllProc<QueryFn>("NtQueryInformationFile");
    return query;
}

typedef NTSTATUS(NTAPI* QueryDirectoryFn)(HANDLE, HANDLE, PVOID, PVOID, PIO_STATUS_BLOCK, PVOID, ULONG,
                                           FILE_INFORMATION_CLASS, BOOLEAN, PUNICODE_STRING, BOOLEAN);

QueryDirectoryFn QueryDirectoryEntryPoint()
{
    static const QueryDirectoryFn query = NtdllProc<QueryDirectoryFn>("NtQueryDirectoryFile");
    return query;
}

const auto kFileIdBothDirectoryInformation = static_cast<FILE_INFORMATION_CLASS>(37);
const NTSTATUS kStatusNoMoreFiles = static_cast<NTSTATUS>(0x80000006);
const NTSTATUS kStatusNoSuchFile = static_cast<NTSTATUS>(0xC000000F);

const auto kFileInternalInformation = static_cast<FILE_INFORMATION_CLASS>(6);
const auto kFileAttributeTagInformation = static_cast<FILE_INFORMATION_CLASS>(35);

} // namespace

LONG OpenRelative(HANDLE parent, const wchar_t* name, int length, ACCESS_MASK access, ULONG share, ULONG options,
                  HANDLE* handle)
{
    *handle = INVALID_HANDLE_VALUE;
    NtCreateFileFn createFile = CreateFileEntryPoint();
    if (!createFile)
        return kStatusUnavailable;
    if (length <= 0 || length > 255)
        return kStatusNameInvalid;
    for (int i = 0; i < length; ++i)
    {
        if (name[i] == L'\\' || name[i] == L'/')
            return kStatusNameInvalid;
    }
    RelativeName relative(parent, name, static_cast<USHORT>(length), OBJ_CASE_INSENSITIVE);
    IO_STATUS_BLOCK io;
    HANDLE opened = nullptr;
    const NTSTATUS status = createFile(&opened, access | SYNCHRONIZE, &relative.attributes, &io, nullptr, 0, share, FILE_OPEN,
                                       options | FILE_SYNCHRONOUS_IO_NONALERT | FILE_OPEN_REPARSE_POINT, nullptr, 0);
    if (status < 0)
        return status;
    *handle = opened;
    return kStatusSuccess;
}


// Two small queries that the file system answers from the open file alone;
// GetFileInformationByHandle would also ask for the name, which costs more.
bool ReadHandleFacts(HANDLE handle, HandleFacts& facts)
{
    QueryFn query = QueryEntryPoint();
    if (!query)
        return false;
    IO_STATUS_BLOCK io;
    LARGE_INTEGER id;
    FILE_ATTRIBUTE_TAG_INFORMATION tag;
    if (query(handle, &io, &id, sizeof id, kFileInternalInformation) < 0 ||
        query(handle, &io, &tag, sizeof tag, kFileAttributeTagInformation) < 0)
        return false;
    facts.id = static_cast<ULONGLONG>(id.QuadPart);
    facts.attributes = tag.FileAttributes;
    facts.reparseTag = (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ? tag.ReparseTag : 0;
    return true;
}

bool IsLink(DWORD attributes, DWORD reparseTag)
{
    if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return false;
    return reparseTag == 0 || IsReparseTagNameSurrogate(reparseTag);
}

CString ReadFinalPath(HANDLE handle)
{
    CString path;
    if (!ReadGrowingText([handle](wchar_t* buffer, DWORD capacity) {
            return GetFinalPathNameByHandleW(handle, buffer, capacity, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        }, path) ||
        !HasLocalDrivePrefix(path, static_cast<DWORD>(path.GetLength())))
        return CString();
    return path.Mid(kLocalPrefixLength);
}

DWORD ReadVolumePath(HANDLE handle, wchar_t* buffer, DWORD capacity)
{
    // FILE_NAME_INFO is a length followed by the name; the buffer is reused for it.
    static_assert(offsetof(FILE_NAME_INFO, FileName) == sizeof(DWORD), "FILE_NAME_INFO layout");
    if (capacity < 4)
        return 0;
    auto* info = reinterpret_cast<FILE_NAME_INFO*>(buffer);
    const DWORD bytes = capacity * sizeof(wchar_t);
    if (!GetFileInformationByHandleEx(handle, FileNameInfo, info, bytes))
        return 0;
    const DWORD length = info->FileNameLength / sizeof(wchar_t);
    if (length + 1 + 2 > capacity)  // name, terminator, and the length field's two units
        return 0;
    wmemmove(buffer, info->FileName, length);
    buffer[length] = L'\0';
    return length;
}

CString ReadVolumePath(HANDLE handle)
{
    const DWORD capacity = 0x8000 + 4;
    wchar_t* buffer = new wchar_t[capacity];
    const DWORD length = ReadVolumePath(handle, buffer, capacity);
    CString path(buffer, static_cast<int>(length));
    delete[] buffer;
    return path;
}

WideBuffer::~WideBuffer()
{
    free(m_text);
}

bool WideBuffer::Reserve(DWORD capacity)
{
    if (capacity <= m_capacity)
        return true;
    wchar_t* grown = static_cast<wchar_t*>(realloc(m_text, capacity * sizeof(wchar_t)));
    if (!grown)
        return false;
    m_text = grown;
    m_capacity = capacity;
    return true;
}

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

namespace
{

DWORD SeparatorAfter(const ExpectedEntry& expected)
{
    return expected.parentLength > 0 && expected.parentPath[expected.parentLength - 1] == L'\\' ? 0 : 1;
}

} // namespace

bool IsAtListedPlace(const ExpectedEntry& expected, const wchar_t* path, DWORD length)
{
    // The path on the volume: a link that the platform followed on open (Wine
    // follows every link, and lists a link to a file as the file, with the
    // target's id) shows there as the target's place, outside the parent.
    const DWORD separator = SeparatorAfter(expected);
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
    const DWORD expectedLength = expected.parentLength + SeparatorAfter(expected) + expected.nameLength;
    // Room for the expected path and a little more, so that a longer one shows as not fitting.
    const DWORD capacity = expectedLength + 4;
    if (!scratch.Reserve(capacity))
        return false;
    const DWORD length = ReadVolumePath(handle, scratch.Text(), capacity);
    return length > 0 && IsAtListedPlace(expected, scratch.Text(), length);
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

const DeletionCalls kSystemCalls = { &SetAttributes, &SetDeletion, &CountNames };

} // namespace

bool DeleteThroughHandle(HANDLE handle, const HandleFacts& facts)
{
    return DeleteThroughHandle(handle, facts, kSystemCalls);
}

bool DeleteThroughHandle(HANDLE handle, const HandleFacts& facts, const DeletionCalls& calls)
{
    // Windows refuses to delete a read-only file or folder. The attribute
    // belongs to the file, not to this name of it.
    if (!(facts.attributes & FILE_ATTRIBUTE_READONLY))
        return calls.setDeletion(handle, true);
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

ListingRead ReadListingBatch(HANDLE folder, bool restart, BYTE* buffer, DWORD capacity, DWORD& bytes)
{
    bytes = 0;
    QueryDirectoryFn query = QueryDirectoryEntryPoint();
    if (!query)
        return ListingRead::Error;
    IO_STATUS_BLOCK io = {};
    const NTSTATUS status = query(folder, nullptr, nullptr, nullptr, &io, buffer, capacity,
                                  kFileIdBothDirectoryInformation, FALSE, nullptr, restart);
    if (status == kStatusNoMoreFiles)
        return ListingRead::End;
    if (status != 0 || io.Information == 0 || io.Information > capacity)
        return ListingRead::Error;
    bytes = static_cast<DWORD>(io.Information);
    return ListingRead::Batch;
}

bool ListingEntryAt(const BYTE* batch, DWORD bytes, DWORD offset, const FILE_ID_BOTH_DIR_INFO*& entry, DWORD& next)
{
    const DWORD header = offsetof(FILE_ID_BOTH_DIR_INFO, FileName);
    if (offset >= bytes || bytes - offset < header)
        return false;
    const auto* item = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(batch + offset);
    const DWORD room = bytes - offset;
    const DWORD nameBytes = item->FileNameLength;
    if (nameBytes == 0 || nameBytes % sizeof(wchar_t) != 0 || nameBytes > room - header ||
        static_cast<DWORD>(item->ShortNameLength) > sizeof item->ShortName || item->ShortNameLength % 2 != 0)
        return false;
    if (item->NextEntryOffset == 0)
        next = bytes;
    else if (item->NextEntryOffset >= header + nameBytes && item->NextEntryOffset < room)
        next = offset + item->NextEntryOffset;
    else
        return false;
    entry = item;
    return true;
}

bool IsWellFormedBatch(const BYTE* batch, DWORD bytes)
{
    const FILE_ID_BOTH_DIR_INFO* entry = nullptr;
    DWORD offset = 0;
    while (offset < bytes)
    {
        if (!ListingEntryAt(batch, bytes, offset, entry, offset))
            return false;
    }
    return bytes > 0;
}

ListingRead FindListedEntry(HANDLE folder, const wchar_t* name, int length, BYTE* buffer, DWORD capacity,
                            const FILE_ID_BOTH_DIR_INFO*& entry)
{
    QueryDirectoryFn query = QueryDirectoryEntryPoint();
    if (!query || length <= 0 || length > 255)
        return ListingRead::Error;
    UNICODE_STRING mask;
    mask.Buffer = const_cast<wchar_t*>(name);
    mask.Length = mask.MaximumLength = static_cast<USHORT>(length * sizeof(wchar_t));
    IO_STATUS_BLOCK io = {};
    const NTSTATUS status = query(folder, nullptr, nullptr, nullptr, &io, buffer, capacity,
                                  kFileIdBothDirectoryInformation, TRUE, &mask, TRUE);
    if (status == kStatusNoMoreFiles || status == kStatusNoSuchFile)
        return ListingRead::End;
    DWORD next = 0;
    if (status != 0 || io.Information == 0 || io.Information > capacity ||
        !ListingEntryAt(buffer, static_cast<DWORD>(io.Information), 0, entry, next))
        return ListingRead::Error;
    // The file system matched the name against the long and the short name.
    const bool named = EqualIgnoringCase(entry->FileName, static_cast<int>(entry->FileNameLength / sizeof(wchar_t)), name,
                                         length) ||
                       EqualIgnoringCase(entry->ShortName, entry->ShortNameLength / sizeof(wchar_t), name, length);
    return named ? ListingRead::Batch : ListingRead::Error;
}
