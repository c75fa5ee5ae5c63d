// The ids of the folders along a place, from its drive's root down: what the
// guard compares, for the folders it protects and for the folder about to be
// deleted alike, instead of their names.
#pragma once

#include "afx/afxstr.h"
#include "host/files/FileHandles.h"
#include "host/base/IdCollections.h"
#include "host/files/PinnedFolder.h"

enum class LineageRead
{
    Whole,        // every folder along the place is there
    UpToMissing,  // a folder along it is not there: the lineage ends at the nearest one that is
    NoDrive,      // its drive is not there (a letter mapped in another session, a removable drive taken out)
    ThroughLink,  // a folder on the way is a link: the lineage ends with the link's own id
    Failed,       // a folder along it is there and did not answer
};

// Whether a folder on the way to a place is a link, from what its handle,
// opened as itself, showed (Windows opens a link itself) and from whether
// its parent lists it as one (Wine follows every link on open, so only the
// listing shows it).
bool IsLinkOnTheWay(const HandleFacts& opened, bool listedAsLink);

// What one reading learnt of the folders along places, so that what many
// places share (a drive's root, a profile) is opened once.
class LineageCache
{
public:
    bool Find(const CString& prefix, ULONGLONG& id) const;
    void Add(const CString& prefix, ULONGLONG id);
    // Prefixes seen not there in this reading: what lies below them is not
    // there either, and is not asked again.
    bool IsMissing(const CString& prefix) const { return m_missing.Find(prefix) != nullptr; }
    void AddMissing(const CString& prefix) { m_missing.Add(prefix, true); }

private:
    PathTable<ULONGLONG> m_ids;
    PathTable<bool> m_missing;
};

// The lineage of place, a drive path such as Windows gives for where a folder
// really is ("C:\Users\bob"): the drive's root and each folder below it
// opened as Win32 opens it, the last as itself where the platform allows (a
// link's own id, not its target's), each id read through its handle. The
// names on the way are Windows' own spelling of them; short names and drive
// aliases open the folders they name. A link on the way is ThroughLink when
// linkEnd is given (set to the length of the link's own path in place), and
// Failed when it is not: the folders it leads through are not above the place.
// A folder mount on the way, where linkEnd is given, is a step: its own id,
// then the mounted volume's root's, and on below it as Windows opens the place.
LineageRead ReadLineageOfPlace(const CString& place, FolderLineage& lineage, LineageCache* cache = nullptr,
                               int* linkEnd = nullptr);
