// The ids of the folders along a place, read from the drive's root down.
#include "host/files/PlaceLineage.h"

#include "host/base/DrivePath.h"
#include "host/files/FileHandles.h"
#include "host/files/FolderAnswers.h"
#include "host/files/LinkText.h"
#include "host/base/ScopedHandles.h"

namespace
{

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

// The id of the folder at prefix, and, for one on the way to the place (not
// its root, not the place itself), whether it is a link: the folders a link
// leads through are not the ones above its own place.
Answer<ULONGLONG> ReadIdOf(const CString& prefix, bool onTheWay, bool& link)
{
    link = false;
    // The long-path form opens folders deeper than MAX_PATH and takes the names as they stand.
    ScopedFileHandle folder;
    const Answered opened = OpenToLook(L"\\\\?\\" + prefix, FILE_FLAG_OPEN_REPARSE_POINT, folder);
    if (opened != Answered::Found)
        return opened == Answered::None ? Answer<ULONGLONG>::None() : Answer<ULONGLONG>::Unknown();
    HandleFacts facts;
    if (!ReadHandleFacts(folder.Get(), facts))
        return Answer<ULONGLONG>::Unknown();
    if (onTheWay)
    {
        bool listedAsLink = false;
        if (!ReadListedAsLink(prefix, listedAsLink))
            return Answer<ULONGLONG>::Unknown();
        link = IsLinkOnTheWay(facts, listedAsLink);
    }
    return Answer<ULONGLONG>::Of(facts.id);
}

// The id of the root of the volume a folder mount at prefix mounts, opened
// as the mount says; false for any other link, or a volume that does not answer.
bool ReadMountedRoot(const CString& prefix, ULONGLONG& id)
{
    const Answer<LinkText> says = ReadLinkText(prefix);
    const CString volume = says.Found() ? VolumeMountedBy(says.Value()) : CString();
    if (volume.IsEmpty())
        return false;
    ScopedFileHandle root;
    HandleFacts facts;
    if (OpenToLook(volume, 0, root) != Answered::Found || !ReadHandleFacts(root.Get(), facts) ||
        !(facts.attributes & FILE_ATTRIBUTE_DIRECTORY) || IsLink(facts.attributes, facts.reparseTag))
        return false;
    id = facts.id;
    return true;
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

LineageRead ReadLineageOfPlace(const CString& place, FolderLineage& lineage, LineageCache* cache, int* linkEnd)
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
        bool link = false;
        if (cache && cache->IsMissing(prefix))
            return lineage.ids.empty() ? LineageRead::NoDrive : LineageRead::UpToMissing;
        // The last is opened as itself, so it is never taken from what a prefix's open learnt.
        if (last || !cache || !cache->Find(prefix, id))
        {
            const Answer<ULONGLONG> read = ReadIdOf(prefix, !last && end > 3, link);
            switch (read.Kind())
            {
            case Answered::None:
                if (cache)
                    cache->AddMissing(prefix);
                return lineage.ids.empty() ? LineageRead::NoDrive : LineageRead::UpToMissing;
            case Answered::Unknown:
                return LineageRead::Failed;
            case Answered::Found:
                id = read.Value();
                if (cache && !last && !link)
                    cache->Add(prefix, id);
                break;
            }
        }
        lineage.ids.push_back(id);
        if (link)
        {
            if (!linkEnd)
                return LineageRead::Failed;
            // A folder mount is a step of the way, not a link: Windows goes on
            // from the mounted volume's root, and so does the lineage.
            ULONGLONG root = 0;
            if (!ReadMountedRoot(prefix, root))
            {
                *linkEnd = end;
                return LineageRead::ThroughLink;
            }
            lineage.ids.push_back(root);
        }
        if (last)
            return LineageRead::Whole;
        const int start = end == 3 ? 3 : end + 1;
        const int separator = place.Find(L"\\", start);
        end = separator < 0 ? length : separator;
        if (end == start)
            return LineageRead::Failed;  // an empty name
    }
}
