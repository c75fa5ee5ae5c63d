#include "host/PlaceLineage.h"

#include "host/DrivePath.h"
#include "host/FileHandles.h"
#include "host/ScopedHandles.h"

namespace
{

enum class IdRead
{
    Read,
    NotThere,
    Failed,
};

// Whether its parent lists the entry at prefix as a link; false when the
// listing does not answer (for a folder just opened there, even "not there"
// only says that something changed in between).
bool ReadListedAsLink(const CString& prefix, bool& link)
{
    WIN32_FIND_DATAW entry;
    const HANDLE found = FindFirstFileExW(L"\\\\?\\" + prefix, FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
    if (found == INVALID_HANDLE_VALUE)
        return false;
    FindClose(found);
    link = IsLink(entry.dwFileAttributes, entry.dwReserved0);
    return true;
}

// The id of the folder at prefix. One on the way to the place (not its
// root, not the place itself) must be no link: the place was read where
// every folder really is, so a link there now stands where a folder stood,
// and the folders it leads through are not the ones above the place.
IdRead ReadIdOf(const CString& prefix, bool onTheWay, ULONGLONG& id)
{
    // The long-path form opens folders deeper than MAX_PATH and takes the names as they stand.
    ScopedFileHandle folder(CreateFileW(L"\\\\?\\" + prefix, FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!folder.IsValid())
        return IsNotThere(GetLastError()) ? IdRead::NotThere : IdRead::Failed;
    HandleFacts facts;
    if (!ReadHandleFacts(folder.Get(), facts))
        return IdRead::Failed;
    if (onTheWay)
    {
        bool listedAsLink = false;
        if (!ReadListedAsLink(prefix, listedAsLink) || IsLinkOnTheWay(facts, listedAsLink))
            return IdRead::Failed;
    }
    id = facts.id;
    return IdRead::Read;
}

} // namespace

bool IsLinkOnTheWay(const HandleFacts& opened, bool listedAsLink)
{
    return IsLink(opened.attributes, opened.reparseTag) || listedAsLink;
}

bool LineageCache::Find(const CString& prefix, ULONGLONG& id) const
{
    const ULONGLONG* found = m_ids.Find(prefix);
    if (!found)
        return false;
    id = *found;
    return true;
}

void LineageCache::Add(const CString& prefix, ULONGLONG id)
{
    m_ids.Add(prefix, id);
}

LineageRead ReadLineageOfPlace(const CString& place, FolderLineage& lineage, LineageCache* cache)
{
    lineage = FolderLineage();
    const int length = place.GetLength();
    if (!IsDrivePath(place) || (length > 3 && place[length - 1] == L'\\'))
        return LineageRead::Failed;
    lineage.root = place.Left(3);
    // The root "X:\" first, then each prefix that ends a name: "X:\A", "X:\A\B", ...
    int end = 3;
    for (;;)
    {
        const bool last = end == length;
        const CString prefix = place.Left(end);
        ULONGLONG id = 0;
        // The last is opened as itself, so it is never taken from what a prefix's open learnt.
        if (last || !cache || !cache->Find(prefix, id))
        {
            switch (ReadIdOf(prefix, !last && end > 3, id))
            {
            case IdRead::NotThere:
                return lineage.ids.empty() ? LineageRead::NoDrive : LineageRead::UpToMissing;
            case IdRead::Failed:
                return LineageRead::Failed;
            case IdRead::Read:
                if (cache && !last)
                    cache->Add(prefix, id);
                break;
            }
        }
        lineage.ids.push_back(id);
        if (last)
            return LineageRead::Whole;
        const int start = end == 3 ? 3 : end + 1;
        const int separator = place.Find(L"\\", start);
        end = separator < 0 ? length : separator;
        if (end == start)
            return LineageRead::Failed;  // an empty name
    }
}
