#include "host/NtFiles.h"

#include <winternl.h>

#include <cstddef>

#include "host/ProcAddress.h"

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
        return kStatusNotFound;
    for (int i = 0; i < length; ++i)
    {
        if (name[i] == L'\\' || name[i] == L'/')
            return kStatusNotFound;
    }
    UNICODE_STRING objectName;
    objectName.Buffer = const_cast<wchar_t*>(name);
    objectName.Length = static_cast<USHORT>(length * sizeof(wchar_t));
    objectName.MaximumLength = objectName.Length;
    OBJECT_ATTRIBUTES attributes;
    InitializeObjectAttributes(&attributes, &objectName, OBJ_CASE_INSENSITIVE, parent, nullptr);
    IO_STATUS_BLOCK io;
    HANDLE opened = nullptr;
    const NTSTATUS status = createFile(&opened, access | SYNCHRONIZE, &attributes, &io, nullptr, 0, share, FILE_OPEN,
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
    DWORD capacity = MAX_PATH;
    for (;;)
    {
        wchar_t* buffer = new wchar_t[capacity];
        const DWORD needed = GetFinalPathNameByHandleW(handle, buffer, capacity, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        CString path;
        if (needed > 0 && needed < capacity && HasLocalDrivePrefix(buffer, needed))
            path = CString(buffer + kLocalPrefixLength, static_cast<int>(needed - kLocalPrefixLength));
        delete[] buffer;
        if (needed < capacity || needed > 0x8000)
            return path;
        capacity = needed;
    }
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

bool MarkForDeletion(HANDLE handle)
{
    FILE_DISPOSITION_INFO disposition = { TRUE };
    return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition) != FALSE;
}

bool ClearReadOnly(HANDLE handle, DWORD attributes)
{
    FILE_BASIC_INFO basic = {};  // zero times: left as they are
    basic.FileAttributes = attributes & ~FILE_ATTRIBUTE_READONLY;
    if (basic.FileAttributes == 0)
        basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    return SetFileInformationByHandle(handle, FileBasicInfo, &basic, sizeof basic) != FALSE;
}
