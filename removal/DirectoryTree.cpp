// Deleting one folder with everything beneath it, depth first, through handles.
#include "removal/DirectoryTree.h"

#include <cstdlib>
#include <cstring>

#include "host/files/EntryDeletion.h"
#include "host/files/FileHandles.h"
#include "host/files/FolderListing.h"
#include "host/base/PathJoin.h"

namespace
{

const DWORD kListingBytes = 64 * 1024;

// Every entry is opened for what its deletion needs: DELETE, its attributes
// read (the checks) and written (read-only cleared).
const ACCESS_MASK kDeleteAccess = DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES;
// The opened handle does not hold what the listing showed (STATUS_OBJECT_TYPE_MISMATCH).
const LONG kStatusNotAsListed = static_cast<LONG>(0xC0000024);

bool IsDotOrDotDot(const FILE_ID_BOTH_DIR_INFO& entry)
{
    const DWORD bytes = entry.FileNameLength;
    return (bytes == 2 || bytes == 4) && entry.FileName[0] == L'.' && (bytes == 2 || entry.FileName[1] == L'.');
}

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
    bool keep;         // it holds a folder that is kept: it stays, emptied of the rest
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
    explicit TreeWalk(InnerFolderJudge judge) : m_judge(judge) {}
    ~TreeWalk()
    {
        while (m_depth > 0)
            Pop();
        free(m_levels);
        free(m_scratch);
    }

    bool Run(PinnedFolder& top);
    const CString& KeptInside() const { return m_keptInside; }
    Refusal::Why KeptWhy() const { return m_keptWhy; }

private:
    bool Push(HANDLE folder, ULONGLONG id, DWORD pathLength);
    void Pop();
    Next NextEntry(Level& level, const FILE_ID_BOTH_DIR_INFO*& entry);
    bool HandleEntry(const FILE_ID_BOTH_DIR_INFO& entry);
    LONG OpenListed(const FILE_ID_BOTH_DIR_INFO& entry, ACCESS_MASK access, ULONG share, ULONG options, bool link,
                    ScopedFileHandle& handle, HandleFacts& facts);
    bool DeleteEntry(const FILE_ID_BOTH_DIR_INFO& entry, bool link);
    bool EnterFolder(const FILE_ID_BOTH_DIR_INFO& entry);
    bool RemoveEmptiedFolder();
    void KeepFolder(const FILE_ID_BOTH_DIR_INFO& entry, Refusal::Why why);

    InnerFolderJudge m_judge;
    CString m_keptInside;
    Refusal::Why m_keptWhy = Refusal::Why::Allowed;
    Level* m_levels = nullptr;
    int m_depth = 0;
    int m_capacity = 0;
    BYTE* m_scratch = nullptr;
    WideBuffer m_path;     // volume path of the deepest level (the levels' paths are its prefixes)
    WideBuffer m_answer;   // an opened entry's volume path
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
    m_levels[m_depth++] = Level{ folder, id, pathLength, nullptr, 0, 0, true, false };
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
// when the last one is used up. A batch is checked whole, then copied to the
// level's own memory, so that a level keeps only what it still has to handle
// while deeper ones run.
Next TreeWalk::NextEntry(Level& level, const FILE_ID_BOTH_DIR_INFO*& entry)
{
    if (!level.batch || level.next >= level.batchBytes)
    {
        free(level.batch);
        level.batch = nullptr;
        if (!m_scratch && !(m_scratch = static_cast<BYTE*>(malloc(kListingBytes))))
            return Next::Error;
        DWORD bytes = 0;
        const ListingRead read = ReadListingBatch(level.folder, level.restart, m_scratch, kListingBytes, bytes);
        level.restart = false;
        if (read != ListingRead::Batch)
            return read == ListingRead::End ? Next::End : Next::Error;
        if (!IsWellFormedBatch(m_scratch, bytes) || !(level.batch = static_cast<BYTE*>(malloc(bytes))))
            return Next::Error;
        memcpy(level.batch, m_scratch, bytes);
        level.batchBytes = bytes;
        level.next = 0;
    }
    DWORD next = 0;
    if (!ListingEntryAt(level.batch, level.batchBytes, level.next, entry, next))
        return Next::Error;
    level.next = next;
    return Next::Entry;
}

// Opens the listed entry inside the deepest held folder and checks that the
// handle holds what the listing showed, where it showed it. An entry that is
// gone (or going) since the listing reports that status, with no handle.
LONG TreeWalk::OpenListed(const FILE_ID_BOTH_DIR_INFO& entry, ACCESS_MASK access, ULONG share, ULONG options, bool link,
                          ScopedFileHandle& handle, HandleFacts& facts)
{
    const Level& level = m_levels[m_depth - 1];
    HANDLE opened;
    const LONG status = OpenRelative(level.folder, entry.FileName, static_cast<int>(entry.FileNameLength / sizeof(wchar_t)),
                                     access, share, options, &opened);
    if (status != kStatusSuccess)
        return status;
    handle = ScopedFileHandle(opened);
    const ExpectedEntry expected = { m_path.Data(), level.pathLength, entry.FileName,
                                     static_cast<DWORD>(entry.FileNameLength / sizeof(wchar_t)),
                                     static_cast<ULONGLONG>(entry.FileId.QuadPart), link };
    return IsExpectedEntry(opened, expected, facts, m_answer) ? kStatusSuccess : kStatusNotAsListed;
}

// A file, or a link as the link: Windows opens a link itself, never its
// target, and deletes it by handle. Where the handle shows anything but what
// was listed (Wine follows links), nothing is deleted through it.
bool TreeWalk::DeleteEntry(const FILE_ID_BOTH_DIR_INFO& entry, bool link)
{
    ScopedFileHandle handle;
    HandleFacts facts;
    const LONG status = OpenListed(entry, kDeleteAccess, kShareAll, link ? 0 : FILE_NON_DIRECTORY_FILE, link, handle, facts);
    if (status == kStatusNotFound || status == kStatusDeletePending)
    {
        // Gone since the listing, or going: going counts once it has gone.
        return status == kStatusNotFound ||
               IsGoneFrom(m_levels[m_depth - 1].folder, entry.FileName,
                          static_cast<int>(entry.FileNameLength / sizeof(wchar_t)),
                          static_cast<ULONGLONG>(entry.FileId.QuadPart));
    }
    return status == kStatusSuccess && DeleteThroughHandle(handle.Get(), facts);
}

// Leaves the entry's folder whole, and every folder that holds it in the tree.
void TreeWalk::KeepFolder(const FILE_ID_BOTH_DIR_INFO& entry, Refusal::Why why)
{
    for (int i = 0; i < m_depth; ++i)
        m_levels[i].keep = true;
    if (!m_keptInside.IsEmpty())
        return;
    const DWORD topLength = m_levels[0].pathLength;
    const DWORD parentLength = m_levels[m_depth - 1].pathLength;
    CString relative(m_path.Data() + topLength, static_cast<int>(parentLength - topLength));
    relative += L'\\';
    relative += CString(entry.FileName, static_cast<int>(entry.FileNameLength / sizeof(wchar_t)));
    m_keptInside = relative.Mid(1);
    m_keptWhy = why;
}

bool TreeWalk::EnterFolder(const FILE_ID_BOTH_DIR_INFO& entry)
{
    ScopedFileHandle folder;
    HandleFacts facts;
    const LONG status = OpenListed(entry, FILE_LIST_DIRECTORY | READ_CONTROL | kDeleteAccess, kShareNoDelete,
                                   FILE_DIRECTORY_FILE | FILE_OPEN_FOR_BACKUP_INTENT, false, folder, facts);
    if (status == kStatusNotFound)
        return true;
    if (status != kStatusSuccess)
        return false;
    // Asked on the handle held for its deletion: one query a folder.
    const Refusal::Why why = m_judge(folder.Get());
    if (why != Refusal::Why::Allowed)
    {
        KeepFolder(entry, why);
        return true;
    }
    const DWORD pathLength = JoinPath(m_path, m_levels[m_depth - 1].pathLength, entry.FileName,
                                      entry.FileNameLength / sizeof(wchar_t));
    return pathLength > 0 && Push(folder.Release(), facts.id, pathLength);
}

bool TreeWalk::HandleEntry(const FILE_ID_BOTH_DIR_INFO& entry)
{
    if (IsDotOrDotDot(entry))
        return true;
    // For a reparse point the listing keeps its tag where extended attributes' size would be.
    if (IsLink(entry.FileAttributes, entry.EaSize))
        return DeleteEntry(entry, true);
    if (entry.FileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return EnterFolder(entry);
    return DeleteEntry(entry, false);
}

// The deepest folder is empty: delete it through its own handle, then make sure
// it is gone, since some platforms delete only at close and say nothing if that fails.
bool TreeWalk::RemoveEmptiedFolder()
{
    Level& level = m_levels[m_depth - 1];
    if (level.keep)
    {
        Pop();
        return true;
    }
    HandleFacts facts;
    if (!ReadHandleFacts(level.folder, facts) || facts.id != level.id || !DeleteThroughHandle(level.folder, facts))
        return false;
    CloseHandle(level.folder);
    level.folder = INVALID_HANDLE_VALUE;
    const ULONGLONG id = level.id;
    const DWORD pathLength = level.pathLength;
    Pop();
    if (m_depth == 0)
        return IsGoneFrom(m_topParent, m_topName, m_topNameLength, id);
    const DWORD nameStart = m_levels[m_depth - 1].pathLength + 1;
    return IsGoneFrom(m_levels[m_depth - 1].folder, m_path.Data() + nameStart, static_cast<int>(pathLength - nameStart), id);
}

bool TreeWalk::Run(PinnedFolder& top)
{
    const CString path = ReadVolumePath(top.handle.Get());
    const DWORD length = static_cast<DWORD>(path.GetLength());
    if (length == 0 || !m_path.Reserve(length + 1))
        return false;
    wmemcpy(m_path.Data(), path.GetString(), length + 1);
    m_topParent = top.Parent();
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

Refusal::Why JudgeInnerFolderOwner(HANDLE folder)
{
    return JudgeOwner(ReadOwnerSid(folder));
}

TreeDeletion DeletePinnedTree(PinnedFolder& folder, InnerFolderJudge judge)
{
    TreeDeletion result;
    if (folder.isLink)
    {
        // The path itself names a link: only the link goes.
        HandleFacts facts;
        if (!ReadHandleFacts(folder.handle.Get(), facts) || !DeleteThroughHandle(folder.handle.Get(), facts))
            return result;
        folder.handle.Reset();
        result.removed = IsGoneFrom(folder.Parent(), folder.name, folder.name.GetLength(), folder.id);
        return result;
    }
    TreeWalk walk(judge);
    const bool walked = walk.Run(folder);
    result.removed = walked && walk.KeptInside().IsEmpty();
    // A walk that failed besides is told as a failure.
    if (walked)
    {
        result.keptInside = walk.KeptInside();
        result.keptWhy = walk.KeptWhy();
    }
    return result;
}
