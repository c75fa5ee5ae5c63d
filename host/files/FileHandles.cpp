// Entries opened relative to a held folder, what a handle says of its entry, and where an opened folder is.
#include "host/files/FileHandles.h"

#include <aclapi.h>
#include <sddl.h>
#include <winternl.h>

#include <cstddef>
#include <cwchar>

#include "host/base/DrivePath.h"
#include "host/base/GrowingText.h"
#include "host/base/NameCompare.h"
#include "host/files/NativeCalls.h"
#include "host/base/PathJoin.h"
#include "host/base/RelativeName.h"
#include "host/base/ScopedHandles.h"

namespace
{


const auto kFileInternalInformation = static_cast<FILE_INFORMATION_CLASS>(6);
const auto kFileAttributeTagInformation = static_cast<FILE_INFORMATION_CLASS>(35);
const auto kFileStatInformation = static_cast<FILE_INFORMATION_CLASS>(68);

// FILE_STAT_INFORMATION (Windows 10 1709 and later): the id, attributes and
// reparse tag in one answer.
struct FileStatInformation
{
    LARGE_INTEGER fileId;
    LARGE_INTEGER creationTime;
    LARGE_INTEGER lastAccessTime;
    LARGE_INTEGER lastWriteTime;
    LARGE_INTEGER changeTime;
    LARGE_INTEGER allocationSize;
    LARGE_INTEGER endOfFile;
    ULONG fileAttributes;
    ULONG reparseTag;
    ULONG numberOfLinks;
    ACCESS_MASK effectiveAccess;
};

// Whether the one-query road is still worth asking in this process: a
// system that has no such class says so once.
bool g_statAnswered = true;

void KeepFacts(ULONGLONG id, DWORD attributes, DWORD reparseTag, HandleFacts& facts)
{
    facts.id = id;
    facts.attributes = attributes;
    facts.reparseTag = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) ? reparseTag : 0;
}

} // namespace

bool IsClassUnavailable(LONG status)
{
    const LONG kInvalidInfoClass = static_cast<LONG>(0xC0000003);
    const LONG kInvalidParameter = static_cast<LONG>(0xC000000D);
    const LONG kNotSupported = static_cast<LONG>(0xC00000BB);
    return status == kInvalidInfoClass || status == kStatusUnavailable || status == kInvalidParameter ||
           status == kNotSupported;
}

LONG OpenRelative(HANDLE parent, const wchar_t* name, int length, ACCESS_MASK access, ULONG share, ULONG options,
                  HANDLE* handle)
{
    *handle = INVALID_HANDLE_VALUE;
    // Windows documents no Win32 way to open relative to a handle.
    const NtCreateFileFn createFile = Native().createFile;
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
    const NtQueryInformationFileFn query = Native().queryInformationFile;
    if (!query)
        return false;
    IO_STATUS_BLOCK io;
    if (g_statAnswered)
    {
        // One query where the system has it (Windows 10 and later); the
        // deletion asks it of every entry.
        FileStatInformation stat;
        const LONG status = query(handle, &io, &stat, sizeof stat, kFileStatInformation);
        if (status >= 0)
        {
            KeepFacts(static_cast<ULONGLONG>(stat.fileId.QuadPart), stat.fileAttributes, stat.reparseTag, facts);
            return true;
        }
        g_statAnswered = !IsClassUnavailable(status);
    }
    LARGE_INTEGER id;
    FILE_ATTRIBUTE_TAG_INFORMATION tag;
    if (query(handle, &io, &id, sizeof id, kFileInternalInformation) < 0 ||
        query(handle, &io, &tag, sizeof tag, kFileAttributeTagInformation) < 0)
        return false;
    KeepFacts(static_cast<ULONGLONG>(id.QuadPart), tag.FileAttributes, tag.ReparseTag, facts);
    return true;
}

Answer<CString> ReadOwnerSid(HANDLE handle)
{
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                        &descriptor) != ERROR_SUCCESS)
        return Answer<CString>::Unknown();
    wchar_t* text = nullptr;
    const bool named = owner && ConvertSidToStringSidW(owner, &text);
    const CString sid = named ? CString(text) : CString();
    if (text)
        LocalFree(text);
    LocalFree(descriptor);
    return named ? Answer<CString>::Of(sid) : Answer<CString>::Unknown();
}

bool IsLink(DWORD attributes, DWORD reparseTag)
{
    if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return false;
    return reparseTag == 0 || IsReparseTagNameSurrogate(reparseTag);
}

Answer<CString> JudgeFinalPath(const CString& final)
{
    const int length = final.GetLength();
    if (length < 4 || wcsncmp(final, L"\\\\?\\", 4) != 0)
        return Answer<CString>::Unknown();
    const CString named = final.Mid(4);
    if (IsDrivePath(named))
        return Answer<CString>::Of(named);
    if (length > 8 && EqualIgnoringCase(named, 4, L"UNC\\", 4))
        return Answer<CString>::Of(L"\\\\" + final.Mid(8));
    // A volume with no drive letter, or what Wine keeps outside every drive ("\\?\unix\...").
    return Answer<CString>::None();
}

Answer<CString> ReadFinalPath(HANDLE handle)
{
    CString path;
    if (!ReadGrowingText([handle](wchar_t* buffer, DWORD capacity) {
            return GetFinalPathNameByHandleW(handle, buffer, capacity, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        }, path))
        return Answer<CString>::Unknown();
    return JudgeFinalPath(path);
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
    // The longest path, its terminator and FILE_NAME_INFO's length field.
    WideBuffer buffer;
    const DWORD capacity = kLongestPath + 1 + 4;
    if (!buffer.Reserve(capacity))
        return CString();
    const DWORD length = ReadVolumePath(handle, buffer.Data(), capacity);
    return CString(buffer.Data(), static_cast<int>(length));
}

Answer<CString> ReadFolderPlace(HANDLE handle, const CString& path)
{
    const Answer<CString> final = ReadFinalPath(handle);
    if (final.Kind() != Answered::Unknown)
        return final;
    // Windows names no path that long: the drive root's final path and the volume path stand in.
    const CString belowRoot = ReadPlaceBelowRoot(handle, path);
    return belowRoot.IsEmpty() ? Answer<CString>::Unknown() : Answer<CString>::Of(belowRoot);
}

CString ReadPlaceBelowRoot(HANDLE handle, const CString& path)
{
    if (!IsDrivePath(path))
        return CString();
    ScopedFileHandle root(CreateFileW(path.Left(3), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!root.IsValid())
        return CString();
    const Answer<CString> rootPlace = ReadFinalPath(root.Get());
    const CString rootFinal = rootPlace.Found() && IsDrivePath(rootPlace.Value()) ? rootPlace.Value() : CString();
    const CString rootVolume = ReadVolumePath(root.Get());
    const CString volume = ReadVolumePath(handle);
    int prefix = rootVolume.GetLength();
    if (prefix > 0 && rootVolume[prefix - 1] == L'\\')
        --prefix;
    if (rootFinal.IsEmpty() || volume.GetLength() <= prefix + 1 || volume[prefix] != L'\\' ||
        !EqualIgnoringCase(volume, prefix, rootVolume, prefix))
        return CString();
    // The volume path does not say which volume: a folder reached through a
    // link to another one would read as a place on the root's. The place made
    // must open to the same folder at the same volume path.
    const CString place = JoinPath(rootFinal, volume.Mid(prefix + 1));
    ScopedFileHandle reopened(CreateFileW(L"\\\\?\\" + place, FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                          FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    HandleFacts held, found;
    if (!reopened.IsValid() || !ReadHandleFacts(handle, held) || !ReadHandleFacts(reopened.Get(), found) ||
        held.id != found.id || ReadVolumePath(reopened.Get()) != volume)
        return CString();
    return place;
}
