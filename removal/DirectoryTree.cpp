// Deleting one folder with everything beneath it, depth first, through handles.
#include "removal/DirectoryTree.h"

#include <cstdlib>
#include <cstring>

#include "dialog/VELTORCleanerDlg.h"
#include "host/NameCompare.h"
#include "host/NtFiles.h"

namespace
{

const DWORD kListingBytes = 64 * 1024;

const ULONG kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// Folders are held without delete sharing: nobody renames or replaces them
// while their content goes.
const ULONG kShareNoDelete = FILE_SHARE_READ | FILE_SHARE_WRITE;

bool IsDotOrDotDot(const FILE_ID_BOTH_DIR_INFO& entry)
{
    const DWORD bytes = entry.FileNameLength;
    return entry.FileName[0] == L'.' && (bytes == 2 || (bytes == 4 && entry.FileName[1] == L'.'));
}

// Opens the listed entry inside its held parent; an entry that is gone already
// shows as a not-found status, which counts as removed.
LONG OpenEntry(HANDLE parent, const FILE_ID_BOTH_DIR_INFO& entry, ACCESS_MASK access, ULONG share, ULONG options,
               ScopedFileHandle& handle)
{
    HANDLE opened;
    const LONG status = OpenRelative(parent, entry.FileName, static_cast<int>(entry.FileNameLength / sizeof(wchar_t)),
                                     access, share, options, &opened);
    handle = ScopedFileHandle(opened);
    return status;
}

// A growable text: the volume path of the folder being emptied, and scratch.
class PathText
{
public:
    ~PathText() { free(m_text); }
    PathText() = default;
    PathText(const PathText&) = delete;
    PathText& operator=(const PathText&) = delete;

    bool Reserve(DWORD capacity)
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
    wchar_t* Text() { return m_text; }

private:
    wchar_t* m_text = nullptr;
    DWORD m_capacity = 0;
};

// One folder on the way down: held open, and the entries of its last listing
// batch still to be handled.
struct Level
{
    HANDLE folder;
    ULONGLONG id;
    DWORD pathLength;  // its volume path's length in the walk's path
    BYTE* batch;       // owned; null when a new batch is to be read
    DWORD batchBytes;
    DWORD next;        // offset of the next entry in batch
    bool restart;      // no batch read yet
};

enum class Next
{
    Entry,
    End,
    Error,
};

class TreeWalk
{
public:
    ~TreeWalk()
    {
        while (m_depth > 0)
            Pop();
        free(m_levels);
        free(m_scratch);
    }

    bool Run(PinnedFolder& top);

private:
    bool Push(HANDLE folder, ULONGLONG id, DWORD pathLength);
    void Pop();
    Next NextEntry(Level& level, const FILE_ID_BOTH_DIR_INFO*& entry);
    bool HandleEntry(const FILE_ID_BOTH_DIR_INFO& entry);
    bool DeleteLink(HANDLE parent, const FILE_ID_BOTH_DIR_INFO& entry);
    bool DeleteFileEntry(HANDLE parent, const FILE_ID_BOTH_DIR_INFO& entry);
    bool EnterFolder(HANDLE parent, const FILE_ID_BOTH_DIR_INFO& entry);
    bool RemoveEmptiedFolder();
    bool IsWhatWasListed(HANDLE handle, const FILE_ID_BOTH_DIR_INFO& entry, HandleFacts& facts);

    Level* m_levels = nullptr;
    int m_depth = 0;
    int m_capacity = 0;
    BYTE* m_scratch = nullptr;
    PathText m_path;       // volume path of the deepest level, then "\" and an entry's name
    PathText m_answer;     // an opened entry's volume path
    HANDLE m_topParent = INVALID_HANDLE_VALUE;  // where the top folder's deletion is checked
    const wchar_t* m_topName = nullptr;
    int m_topNameLength = 0;
};

bool TreeWalk::Push(HANDLE folder, ULONGLONG id, DWORD pathLength)
{
    if (m_depth == m_capacity)
    {
        const int capacity = m_capacity ? m_capacity * 2 : 16;
        Level* grown = static_cast<Level*>(realloc(m_levels, capacity * sizeof(Level)));
        if (!grown)
        {
            CloseHandle(folder);
            return false;
        }
        m_levels = grown;
        m_capacity = capacity;
    }
    m_levels[m_depth++] = Level{ folder, id, pathLength, nullptr, 0, 0, true };
    return true;
}

void TreeWalk::Pop()
{
    Level& level = m_levels[--m_depth];
    if (level.folder != INVALID_HANDLE_VALUE)
        CloseHandle(level.folder);
    free(level.batch);
}

// The next entry of the level's folder, reading a new batch through its handle
// when the last one is used up. A batch is copied to the level's own memory, so
// that a level keeps only what it still has to handle while deeper ones run.
Next TreeWalk::NextEntry(Level& level, const FILE_ID_BOTH_DIR_INFO*& entry)
{
    if (!level.batch || level.next >= level.batchBytes)
    {
        free(level.batch);
        level.batch = nullptr;
        if (!m_scratch && !(m_scratch = static_cast<BYTE*>(malloc(kListingBytes))))
            return Next::Error;
        const FILE_INFO_BY_HANDLE_CLASS kind = level.restart ? FileIdBothDirectoryRestartInfo : FileIdBothDirectoryInfo;
        level.restart = false;
        if (!GetFileInformationByHandleEx(level.folder, kind, m_scratch, kListingBytes))
            return GetLastError() == ERROR_NO_MORE_FILES ? Next::End : Next::Error;
        DWORD bytes = 0;
        for (DWORD offset = 0;;)
        {
            const auto* item = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(m_scratch + offset);
            bytes = offset + offsetof(FILE_ID_BOTH_DIR_INFO, FileName) + item->FileNameLength;
            if (item->NextEntryOffset == 0)
                break;
            offset += item->NextEntryOffset;
        }
        if (!(level.batch = static_cast<BYTE*>(malloc(bytes))))
            return Next::Error;
        memcpy(level.batch, m_scratch, bytes);
        level.batchBytes = bytes;
        level.next = 0;
    }
    entry = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(level.batch + level.next);
    level.next = entry->NextEntryOffset ? level.next + entry->NextEntryOffset : level.batchBytes;
    return Next::Entry;
}

// The entry's handle must hold what the listing showed, at the place it showed
// it: no link, the same id (not swapped since), and a path that is the folder's
// own plus the entry's name (not reached through a link, which Wine follows).
bool TreeWalk::IsWhatWasListed(HANDLE handle, const FILE_ID_BOTH_DIR_INFO& entry, HandleFacts& facts)
{
    if (!ReadHandleFacts(handle, facts) || IsLink(facts.attributes, facts.reparseTag) ||
        facts.id != static_cast<ULONGLONG>(entry.FileId.QuadPart))
        return false;
    const Level& level = m_levels[m_depth - 1];
    const DWORD nameLength = entry.FileNameLength / sizeof(wchar_t);
    const DWORD expectedLength = level.pathLength + 1 + nameLength;
    // Room for the length field, the expected path, one more unit and the
    // terminator: a longer path shows as not fitting.
    const DWORD capacity = 2 + expectedLength + 2;
    if (!m_path.Reserve(expectedLength + 1) || !m_answer.Reserve(capacity))
        return false;
    wchar_t* expected = m_path.Text();
    expected[level.pathLength] = L'\\';
    wmemcpy(expected + level.pathLength + 1, entry.FileName, nameLength);
    const DWORD length = ReadVolumePath(handle, m_answer.Text(), capacity);
    return length == expectedLength &&
           EqualIgnoringCase(m_answer.Text(), static_cast<int>(length), expected, static_cast<int>(expectedLength));
}

// Windows opens a link itself, never its target, and deletes it by handle.
// Where the handle shows anything but that link (Wine follows links), the link
// stays: deleting through it would delete what it points at.
bool TreeWalk::DeleteLink(HANDLE parent, const FILE_ID_BOTH_DIR_INFO& entry)
{
    const bool readOnly = (entry.FileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    ScopedFileHandle link;
    const LONG status = OpenEntry(parent, entry, DELETE | FILE_READ_ATTRIBUTES | (readOnly ? FILE_WRITE_ATTRIBUTES : 0),
                                  kShareAll, 0, link);
    if (status != kStatusSuccess)
        return IsNotFoundStatus(status);
    HandleFacts facts;
    if (!ReadHandleFacts(link.Get(), facts) || !IsLink(facts.attributes, facts.reparseTag) ||
        facts.id != static_cast<ULONGLONG>(entry.FileId.QuadPart))
        return false;
    if ((facts.attributes & FILE_ATTRIBUTE_READONLY) && !ClearReadOnly(link.Get(), facts.attributes))
        return false;
    return MarkForDeletion(link.Get());
}

bool TreeWalk::DeleteFileEntry(HANDLE parent, const FILE_ID_BOTH_DIR_INFO& entry)
{
    const bool readOnly = (entry.FileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    ScopedFileHandle file;
    const LONG status = OpenEntry(parent, entry, DELETE | FILE_READ_ATTRIBUTES | (readOnly ? FILE_WRITE_ATTRIBUTES : 0),
                                  kShareAll, FILE_NON_DIRECTORY_FILE, file);
    if (status != kStatusSuccess)
        return IsNotFoundStatus(status);
    HandleFacts facts;
    if (!IsWhatWasListed(file.Get(), entry, facts))
        return false;
    if ((facts.attributes & FILE_ATTRIBUTE_READONLY) && !ClearReadOnly(file.Get(), facts.attributes))
        return false;
    return MarkForDeletion(file.Get());
}

bool TreeWalk::EnterFolder(HANDLE parent, const FILE_ID_BOTH_DIR_INFO& entry)
{
    ScopedFileHandle folder;
    const LONG status = OpenEntry(parent, entry, FILE_LIST_DIRECTORY | DELETE | FILE_READ_ATTRIBUTES, kShareNoDelete,
                                  FILE_DIRECTORY_FILE | FILE_OPEN_FOR_BACKUP_INTENT, folder);
    if (status != kStatusSuccess)
        return IsNotFoundStatus(status);
    HandleFacts facts;
    if (!IsWhatWasListed(folder.Get(), entry, facts))
        return false;
    const DWORD pathLength = m_levels[m_depth - 1].pathLength + 1 + entry.FileNameLength / sizeof(wchar_t);
    return Push(folder.Release(), facts.id, pathLength);
}

bool TreeWalk::HandleEntry(const FILE_ID_BOTH_DIR_INFO& entry)
{
    if (IsDotOrDotDot(entry))
        return true;
    HANDLE parent = m_levels[m_depth - 1].folder;
    // For a reparse point the listing keeps its tag where extended attributes' size would be.
    if (IsLink(entry.FileAttributes, entry.EaSize))
        return DeleteLink(parent, entry);
    if (entry.FileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return EnterFolder(parent, entry);
    return DeleteFileEntry(parent, entry);
}

// The deepest folder is empty: delete it through its own handle, then make sure
// it is gone, since some platforms delete only at close and say nothing if that fails.
bool TreeWalk::RemoveEmptiedFolder()
{
    Level& level = m_levels[m_depth - 1];
    if (!MarkForDeletion(level.folder))
        return false;
    CloseHandle(level.folder);
    level.folder = INVALID_HANDLE_VALUE;
    const ULONGLONG id = level.id;
    const DWORD pathLength = level.pathLength;
    Pop();
    if (m_depth == 0)
        return !IsStillThere(m_topParent, m_topName, m_topNameLength, id);
    const DWORD nameStart = m_levels[m_depth - 1].pathLength + 1;
    return !IsStillThere(m_levels[m_depth - 1].folder, m_path.Text() + nameStart, static_cast<int>(pathLength - nameStart),
                         id);
}

bool TreeWalk::Run(PinnedFolder& top)
{
    const CString path = ReadVolumePath(top.handle.Get());
    const DWORD length = static_cast<DWORD>(path.GetLength());
    if (length == 0 || !m_path.Reserve(length + 1))
        return false;
    wmemcpy(m_path.Text(), path.GetString(), length + 1);
    m_topParent = top.parent.Get();
    m_topName = top.name.GetString();
    m_topNameLength = top.name.GetLength();
    if (!Push(top.handle.Release(), top.id, length))
        return false;

    while (m_depth > 0)
    {
        const FILE_ID_BOTH_DIR_INFO* entry = nullptr;
        switch (NextEntry(m_levels[m_depth - 1], entry))
        {
        case Next::Error:
            return false;
        case Next::End:
            if (!RemoveEmptiedFolder())
                return false;
            break;
        case Next::Entry:
            if (!HandleEntry(*entry))
                return false;
            break;
        }
    }
    return true;
}

} // namespace

bool DeletePinnedTree(PinnedFolder& folder)
{
    if (folder.isLink)
    {
        // The path itself names a link: only the link goes.
        if (!MarkForDeletion(folder.handle.Get()))
            return false;
        folder.handle.Reset();
        return !IsStillThere(folder.parent.Get(), folder.name, folder.name.GetLength(), folder.id);
    }
    TreeWalk walk;
    return walk.Run(folder);
}

bool CVELTORCleanerDlg::DeleteDirectoryTree(const wchar_t* path)
{
    PinnedFolder folder;
    if (PinFolder(CString(path), PinPurpose::Delete, folder) != PinResult::Pinned)
        return false;
    return DeletePinnedTree(folder);
}
