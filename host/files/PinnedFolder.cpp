// A folder reached from its drive's root one listed name at a time, held, and its lineage.
#include "host/files/PinnedFolder.h"

#include "host/base/DrivePath.h"
#include "host/files/EntryDeletion.h"
#include "host/files/FileHandles.h"
#include "host/files/FolderListing.h"
#include "host/base/NameCompare.h"
#include "host/base/PathJoin.h"

namespace
{

// The names of path after its drive root "X:\", in order; false for anything
// else or an empty name (a trailing backslash is no name).
bool SplitLocalPath(const CString& path, CStringArray& names)
{
    if (path.GetLength() < 4 || !IsDrivePath(path))
        return false;
    int start = 3;
    while (start < path.GetLength())
    {
        int end = path.Find(L"\\", start);
        if (end < 0)
            end = path.GetLength();
        if (end == start)
            return false;
        names.Add(CString(path.GetString() + start, end - start));
        start = end + 1;
    }
    return names.GetSize() > 0;
}

PinResult FromOpenStatus(LONG status, bool last)
{
    if (status == kStatusNotFound)
        return PinResult::Missing;
    if (status == kStatusNotADirectory)
        return last ? PinResult::NotAFolder : PinResult::Missing;
    return PinResult::Refused;  // pending deletion, denied, unreadable: not seen gone
}

// Where the open starts: the drive's root, by the only path opened as text. A
// drive that is another name for a folder is followed here, and shows in the
// root's final path.
bool OpenRoot(const CString& path, ULONG share, ScopedFileHandle& root, CString& finalPath, CString& volumePath)
{
    const CString rootPath = path.Left(3);
    root = ScopedFileHandle(CreateFileW(rootPath, FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES, share,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!root.IsValid())
        return false;
    const Answer<CString> place = ReadFolderPlace(root.Get(), rootPath);
    finalPath = place.Found() && IsDrivePath(place.Value()) ? place.Value() : CString();
    volumePath = ReadVolumePath(root.Get());
    return !finalPath.IsEmpty() && !volumePath.IsEmpty();
}

// One step down: the folder that parent lists under name (or under name as
// its short name), opened by its long name inside parent and checked through
// the handle to be that listed entry: the same id, no link (the last may be a
// link itself), at the parent's path plus the long name. The listing is read
// before the open, so a name exchanged for a link in between shows as another id.
PinResult OpenStep(HANDLE parent, const CString& parentPath, const CString& name, ACCESS_MASK access, ULONG share,
                   bool last, ScopedFileHandle& folder, HandleFacts& facts, CString& longName)
{
    alignas(8) BYTE listing[sizeof(FILE_ID_BOTH_DIR_INFO) + 256 * sizeof(wchar_t)];
    const FILE_ID_BOTH_DIR_INFO* listed = nullptr;
    switch (FindListedEntry(parent, name, name.GetLength(), listing, sizeof listing, listed))
    {
    case ListingRead::End:
        return PinResult::Missing;
    case ListingRead::Error:
        return PinResult::Refused;
    case ListingRead::Batch:
        break;
    }
    // For a reparse point the listing keeps its tag where extended attributes' size would be.
    const bool link = IsLink(listed->FileAttributes, listed->EaSize);
    if (link && !last)
        return PinResult::Refused;
    if (!(listed->FileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return last ? PinResult::NotAFolder : PinResult::Missing;
    longName = CString(listed->FileName, static_cast<int>(listed->FileNameLength / sizeof(wchar_t)));
    const ULONGLONG id = static_cast<ULONGLONG>(listed->FileId.QuadPart);

    HANDLE opened;
    const LONG status = OpenRelative(parent, longName, longName.GetLength(), access, share,
                                     FILE_DIRECTORY_FILE | FILE_OPEN_FOR_BACKUP_INTENT, &opened);
    if (status != kStatusSuccess)
        return FromOpenStatus(status, last);
    folder = ScopedFileHandle(opened);
    const ExpectedEntry expected = { parentPath.GetString(), static_cast<DWORD>(parentPath.GetLength()),
                                     longName.GetString(), static_cast<DWORD>(longName.GetLength()), id, link };
    WideBuffer scratch;
    return IsExpectedEntry(opened, expected, facts, scratch) ? PinResult::Pinned : PinResult::Refused;
}

} // namespace

PinResult PinFolder(const CString& path, PinPurpose purpose, PinnedFolder& folder)
{
    CStringArray names;
    if (!SplitLocalPath(path, names))
        return PinResult::Refused;
    const bool forDeletion = purpose == PinPurpose::Delete;
    const ULONG share = forDeletion ? kShareNoDelete : kShareAll;

    const int count = names.GetSize();
    delete[] folder.chain;
    folder.chain = new ScopedFileHandle[count];
    folder.chainLength = 0;
    CString finalPath, volumePath;
    HandleFacts rootFacts;
    if (!OpenRoot(path, share, folder.chain[0], finalPath, volumePath) || !ReadHandleFacts(folder.chain[0].Get(), rootFacts))
        return PinResult::Refused;
    folder.chainLength = 1;
    FolderLineage lineage;
    lineage.root = finalPath;
    lineage.ids.reserve(count + 1);
    lineage.ids.push_back(rootFacts.id);

    for (int i = 0; i < count; ++i)
    {
        const bool last = i == count - 1;
        const ACCESS_MASK access = FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES |
                                   (last ? READ_CONTROL : 0) | (last && forDeletion ? DELETE | FILE_WRITE_ATTRIBUTES : 0);
        ScopedFileHandle opened;
        HandleFacts facts;
        CString longName;
        const PinResult step = OpenStep(folder.chain[i].Get(), volumePath, names[i], access, share, last, opened,
                                        facts, longName);
        if (step != PinResult::Pinned)
            return step;
        finalPath = JoinPath(finalPath, longName);
        volumePath = JoinPath(volumePath, longName);
        lineage.ids.push_back(facts.id);
        if (last)
        {
            folder.handle = static_cast<ScopedFileHandle&&>(opened);
            folder.name = longName;
            folder.id = facts.id;
            folder.isLink = IsLink(facts.attributes, facts.reparseTag);
        }
        else
        {
            folder.chain[i + 1] = static_cast<ScopedFileHandle&&>(opened);
            folder.chainLength = i + 2;
        }
    }
    folder.finalPath = finalPath;
    folder.lineage = static_cast<FolderLineage&&>(lineage);
    return PinResult::Pinned;
}

FolderRelation RelateFolders(const FolderLineage& a, const FolderLineage& b)
{
    const size_t shorter = a.ids.size() < b.ids.size() ? a.ids.size() : b.ids.size();
    if (shorter == 0 || !EqualIgnoringCase(a.root, a.root.GetLength(), b.root, b.root.GetLength()))
        return FolderRelation::Apart;
    for (size_t i = 0; i < shorter; ++i)
    {
        if (a.ids[i] != b.ids[i])
            return FolderRelation::Apart;
    }
    if (a.ids.size() == b.ids.size())
        return FolderRelation::Same;
    return a.ids.size() > b.ids.size() ? FolderRelation::Inside : FolderRelation::Holds;
}
