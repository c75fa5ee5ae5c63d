// A folder's listing read through its handle, and an entry looked for in it.
#include "host/files/FolderListing.h"

#include <winternl.h>

#include <cstddef>

#include "host/base/NameCompare.h"
#include "host/files/NativeCalls.h"

namespace
{

// The listing class that carries file ids and short names; Win32's
// FindFirstFile gives neither the id nor a way to go on from a held handle.
const auto kFileIdBothDirectoryInformation = static_cast<FILE_INFORMATION_CLASS>(37);
const NTSTATUS kStatusNoMoreFiles = static_cast<NTSTATUS>(0x80000006);
// A first query whose mask matches nothing can end with this status instead of the one above, so
// the lookup by name takes both as End.
const NTSTATUS kStatusNoSuchFile = static_cast<NTSTATUS>(0xC000000F);

} // namespace

// The system keeps the position in the listing on the handle itself, so calls with restart false
// go on where the last one stopped, and two walks cannot share one handle.
ListingRead ReadListingBatch(HANDLE folder, bool restart, BYTE* buffer, DWORD capacity, DWORD& bytes)
{
    bytes = 0;
    const NtQueryDirectoryFileFn query = Native().queryDirectoryFile;
    if (!query)
        return ListingRead::Error;
    IO_STATUS_BLOCK io = {};
    const NTSTATUS status = query(folder, nullptr, nullptr, nullptr, &io, buffer, capacity,
                                  kFileIdBothDirectoryInformation, FALSE, nullptr, restart);
    if (status == kStatusNoMoreFiles)
        return ListingRead::End;
    // A success that filled nothing counts as an error too: a caller looping until End would
    // otherwise ask again without having moved on.
    if (status != 0 || io.Information == 0 || io.Information > capacity)
        return ListingRead::Error;
    bytes = static_cast<DWORD>(io.Information);
    return ListingRead::Batch;
}

bool ListingEntryAt(const BYTE* batch, DWORD bytes, DWORD offset, const FILE_ID_BOTH_DIR_INFO*& entry, DWORD& next)
{
    const DWORD header = offsetof(FILE_ID_BOTH_DIR_INFO, FileName);
    // The order matters: once offset is known to be below bytes, the unsigned subtraction cannot
    // wrap.
    if (offset >= bytes || bytes - offset < header)
        return false;
    const auto* item = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(batch + offset);
    const DWORD room = bytes - offset;
    const DWORD nameBytes = item->FileNameLength;
    // The name is measured against room - header because header + nameBytes could wrap: a length
    // of 0xFFFFFFFE would then look small.
    if (nameBytes == 0 || nameBytes % sizeof(wchar_t) != 0 || nameBytes > room - header ||
        static_cast<DWORD>(item->ShortNameLength) > sizeof item->ShortName || item->ShortNameLength % 2 != 0)
        return false;
    // With "first.txt" (18 bytes) and "second" (12), and the name starting at byte 104, the first
    // entry ends at 122 and gives 128 as its next offset; the second ends at 244, has offset 0,
    // and next becomes 244, the batch's size.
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
        // offset is passed by value and also receives next; each success moves it forward, so the
        // loop ends.
        if (!ListingEntryAt(batch, bytes, offset, entry, offset))
            return false;
    }
    return bytes > 0;
}

ListingRead FindListedEntry(HANDLE folder, const wchar_t* name, int length, BYTE* buffer, DWORD capacity,
                            const FILE_ID_BOTH_DIR_INFO*& entry)
{
    const NtQueryDirectoryFileFn query = Native().queryDirectoryFile;
    // The limit of 255 also keeps the mask's byte length, at most 510, within a USHORT.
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
    // An entry matching by neither name is an Error, not End, since it doesn't show that the name
    // is absent; entry is already set by then, so only Batch makes it usable.
    return named ? ListingRead::Batch : ListingRead::Error;
}
