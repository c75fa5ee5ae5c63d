// Each folder a source names placed where it really is, links and drive aliases resolved.
#include "guard/FolderPlaces.h"

#include "host/base/DrivePath.h"
#include "host/files/FileHandles.h"
#include "host/files/FolderAnswers.h"
#include "host/base/GrowingText.h"
#include "host/base/PathJoin.h"
#include "host/base/ScopedHandles.h"
#include "host/files/PlaceLineage.h"

const Answer<CString>& Lookups::NetworkOfDrive(wchar_t letter)
{
    static const Answer<CString> kNoDrive = Answer<CString>::None();
    const int index = DriveIndex(letter);
    if (index < 0)
        return kNoDrive;
    if (!m_driveJudged[index])
    {
        const Answer<CString>& device = m_drives.Of(letter);
        const bool recorded = device.Found() && !device.Value().IsEmpty();
        m_driveNetwork[index] = recorded ? NetworkPathOfDevice(device.Value()) : Answer<CString>::None();
        m_driveJudged[index] = true;
    }
    return m_driveNetwork[index];
}

Answered Lookups::HasDrive(wchar_t letter)
{
    return m_drives.Of(letter).Kind();
}

namespace
{

bool HasMissingAncestor(const CString& full, const Lookups& lookups)
{
    for (int cut = full.GetLength() - 1; cut > 2; --cut)
    {
        if (full[cut] == L'\\' && lookups.IsMissing(full.Left(cut)))
            return true;
    }
    return false;
}

// A link's own place as its folder lists it: where its parent really is, and
// its own long name.
void AddListedPlace(const CString& full, ProtectedFolders& folders, Lookups& lookups, PlacedFolders& out)
{
    const Answer<CString> listed = ReadListedName(full);
    if (!folders.Take(listed))
        return;
    const int separator = LastSeparator(full);
    PlacedFolders parent;
    ResolveInto(full.Left(separator > 2 ? separator : 3), folders, lookups, parent);
    for (int i = 0; i < parent.places.GetSize(); ++i)
        out.Add(JoinPath(parent.places[i], listed.Value()));
}

// Where a folder that is not there would be: its nearest ancestor that is
// there, where that really is (links, drive aliases and short names
// resolved), followed by the rest of its names; GetLongPathNameW expands
// nothing of a path that is not there. The text itself where no ancestor is
// there; where one is and cannot be opened, the list is left incomplete.
// Looked for from the drive's root down, so that a long path of folders that
// are not there costs a few opens, not one for each of its names.
CString PlaceOfMissing(const CString& full, ProtectedFolders& folders, Lookups& lookups)
{
    CString nearestPlace;
    int nearestCut = -1;
    for (int cut = 3; cut < full.GetLength();)
    {
        const CString ancestor = full.Left(cut);
        if (lookups.IsMissing(ancestor))
            break;
        const CString* known = lookups.foundPlace.Find(PathKey(ancestor));
        CString place;
        if (known)
            place = *known;
        else
        {
            ScopedFileHandle folder;
            // Only "not there" sends the search further up; an ancestor that
            // is there and cannot be opened (access denied to an administrator
            // without backup rights, say, while the lookup below it still
            // answers "not found") leaves the place unknown.
            const Answered there = OpenToLook(L"\\\\?\\" + ancestor, 0, folder);
            if (there == Answered::None)
            {
                lookups.AddMissing(ancestor);
                break;
            }
            if (!folders.Take(there))
                return full;
            // One Windows names on no drive is where the removal never reaches: the text stands.
            const Answer<CString> placed = ReadFolderPlace(folder.Get(), ancestor);
            if (!folders.Take(placed))
                return full;
            place = placed.Value();
            lookups.foundPlace.Add(PathKey(ancestor), place);
        }
        nearestPlace = place;
        nearestCut = cut;
        const int separator = full.Find(L"\\", cut == 3 ? 3 : cut + 1);
        if (separator < 0)
            break;  // the next one is the folder itself, which is not there
        cut = separator;
    }
    if (nearestCut < 0)
        return full;
    return JoinPath(nearestPlace, full.Mid(nearestCut == 3 ? 3 : nearestCut + 1));
}

// Opens the folder full names; a link at its name is opened as itself where
// the platform allows. On failure the list is left incomplete, or the text
// protects a folder that is not there.
bool OpenProtected(const CString& full, DWORD flags, ProtectedFolders& folders, Lookups& lookups, PlacedFolders& out,
                   ScopedFileHandle& folder)
{
    // The long-path form opens folders deeper than MAX_PATH too, and reads the
    // full path as it stands. Below a folder seen not there nothing is.
    bool missing = HasMissingAncestor(full, lookups);
    if (!missing)
    {
        const Answered there = OpenToLook(L"\\\\?\\" + full, flags, folder);
        if (there == Answered::Found)
            return true;
        missing = there == Answered::None;
    }
    if (missing)
    {
        // Its text too: a link on the way is judged where the link is.
        out.Add(full);
        lookups.AddMissing(full);
        const CString place = PlaceOfMissing(full, folders, lookups);
        if (place != full && IsDrivePath(place))
            out.Add(place);
        else if (place != full)
            ResolveInto(place, folders, lookups, out);  // on a share: where this machine's share leads
    }
    else
        folders.Take(Answered::Unknown);
    return false;
}

// The drive path that a device or NT form of a local path spells ("\\?\C:\...",
// "\\.\C:\...", "\??\C:\..."), which Win32 opens as that local folder; empty
// for any other text.
CString DrivePathOfDeviceForm(const CString& text)
{
    if (!IsDeviceForm(text))
        return CString();
    const CString rest = text.Mid(4);
    return IsDrivePath(rest) ? rest : CString();
}

// A device or NT form of a local path, opened as Win32 opens it: the folder is
// protected where it really is, with everything that a drive path gets.
void ResolveDeviceForm(const CString& text, const CString& drivePath, ProtectedFolders& folders, Lookups& lookups,
                       PlacedFolders& out)
{
    ScopedFileHandle entry;
    const Answered there = OpenToLook(text, FILE_FLAG_OPEN_REPARSE_POINT, entry);
    if (!folders.Take(there))
    {
        // Not there: where it would be, as its drive path says.
        if (there == Answered::None)
            ResolveInto(drivePath, folders, lookups, out);
        return;
    }
    const Answer<CString> place = ReadFolderPlace(entry.Get(), drivePath);
    entry.Reset();
    // One Windows names on no drive is protected where its text names it, as it stands.
    if (place.Kind() == Answered::None)
        out.Add(drivePath);
    else if (folders.Take(place))
        ResolveInto(place.Value(), folders, lookups, out);
}

// A network path: where this machine's share of its name leads on the local
// disk; nothing here where this machine has no such share.
void ResolveNetworkPath(const NetworkPath& path, ProtectedFolders& folders, Lookups& lookups, PlacedFolders& out)
{
    const Answer<CString> local = lookups.network.Place(path, folders.windows);
    // A share's folder is a drive path, which may lie on a letter mapped to
    // a share again: the placing's road ends such a round.
    if (folders.Take(local))
        ResolveInto(local.Value(), folders, lookups, out);
}

// A text on a drive letter this session maps to a share is where that share
// leads, never opened; false for a drive of this machine's own.
bool ResolveOnMappedDrive(const CString& full, ProtectedFolders& folders, Lookups& lookups, PlacedFolders& out)
{
    const Answer<CString>& network = lookups.NetworkOfDrive(full[0]);
    if (network.Kind() == Answered::None)
        return false;
    NetworkPath path;
    if (folders.Take(network) && SplitNetworkPath(JoinPath(network.Value(), full.Mid(3)), path))
        ResolveNetworkPath(path, folders, lookups, out);
    return true;
}

// One step of a placing: text read as Win32 reads it, placed where it
// really is, and sent on where it leads elsewhere.
void ResolveStep(const CString& text, ProtectedFolders& folders, Lookups& lookups, PlacedFolders& out)
{
    const CString drivePath = DrivePathOfDeviceForm(text);
    if (!drivePath.IsEmpty())
    {
        ResolveDeviceForm(text, drivePath, folders, lookups, out);
        return;
    }
    NetworkPath network;
    if (IsDeviceForm(text))
    {
        if (SplitNetworkPath(text, network))
            ResolveNetworkPath(network, folders, lookups, out);
        else
            folders.Take(Answered::Unknown);
        return;
    }
    // A text that is not absolute would be read against this process's own
    // current folder, not where the user's programs would read it.
    const Answer<CString> fullPath = IsAbsolutePath(text) ? FullPathOf(text) : Answer<CString>::Unknown();
    if (!folders.Take(fullPath))
        return;
    CString full = fullPath.Value();
    // A folder named with a trailing separator is the folder itself.
    if (full.GetLength() > 3 && full[full.GetLength() - 1] == L'\\')
        full = full.Left(full.GetLength() - 1);
    if (!IsDrivePath(full))
    {
        if (SplitNetworkPath(full, network))
            ResolveNetworkPath(network, folders, lookups, out);
        else
            folders.Take(Answered::Unknown);
        return;
    }
    if (ResolveOnMappedDrive(full, folders, lookups, out))
        return;
    ScopedFileHandle entry;
    if (!OpenProtected(full, FILE_FLAG_OPEN_REPARSE_POINT, folders, lookups, out, entry))
        return;
    HandleFacts facts;
    if (!ReadHandleFacts(entry.Get(), facts))
    {
        folders.Take(Answered::Unknown);
        return;
    }
    // A folder Windows names on no drive is protected where its text names it.
    const Answer<CString> place = ReadFolderPlace(entry.Get(), full);
    if (place.Kind() == Answered::None)
        out.Add(full);
    else if (!folders.Take(place))
        return;
    else if (IsDrivePath(place.Value()))
        out.Add(place.Value(), facts.id);
    else
        ResolveInto(place.Value(), folders, lookups, out);
    const bool openedAsLink = IsLink(facts.attributes, facts.reparseTag);
    entry.Reset();
    if (full.GetLength() == 3)
        return;  // a drive's root is listed by no folder, and is no link
    const Answer<bool> listedAsLink = ReadListedReparse(full);
    if (!folders.Take(listedAsLink))
        return;
    const LinkPlaces places = LinkPlacesToProtect(openedAsLink, listedAsLink.Value());
    if (places.listedPlace)
        AddListedPlace(full, folders, lookups, out);
    if (!places.target)
        return;
    // Where the link leads, by what it says where the system lets it be read:
    // a network target is placed by the share rule and never opened.
    const Answer<LinkText> says = ReadLinkText(full);
    if (!folders.Take(says))
        return;
    switch (ChooseLinkRoad(openedAsLink, says.Value()))
    {
    case LinkRoad::ByWhatItSays:
    {
        const Answer<CString> leads = JudgeLinkTarget(full, says.Value());
        if (folders.Take(leads))
            ResolveInto(leads.Value(), folders, lookups, out);
        return;
    }
    case LinkRoad::Unknown:
        folders.Take(Answered::Unknown);
        return;
    case LinkRoad::OpenedThrough:
        break;
    }
    ScopedFileHandle target;
    if (!OpenProtected(full, 0, folders, lookups, out, target))
        return;
    // A target on no drive is none the removal reaches; one on a share is
    // where this machine's share leads. One placed without an id could be
    // replaced unseen before its lineage is read.
    const Answer<CString> targetPlace = ReadFolderPlace(target.Get(), full);
    if (!folders.Take(targetPlace))
        return;
    if (!IsDrivePath(targetPlace.Value()))
    {
        target.Reset();
        ResolveInto(targetPlace.Value(), folders, lookups, out);
        return;
    }
    HandleFacts targetFacts;
    if (!ReadHandleFacts(target.Get(), targetFacts))
    {
        folders.Take(Answered::Unknown);
        return;
    }
    out.Add(targetPlace.Value(), targetFacts.id);
}

} // namespace

void ResolveInto(const CString& text, ProtectedFolders& folders, Lookups& lookups, PlacedFolders& out)
{
    // Every share, letter and link a placing passes sends it here again.
    const RoadStep step(lookups.road, text);
    if (folders.Take(step.Answer()))
        ResolveStep(text, folders, lookups, out);
}

CString ResolveOne(const CString& text, ProtectedFolders& folders, Lookups& lookups, ULONGLONG& id)
{
    PlacedFolders placed;
    id = 0;
    if (!text.IsEmpty())
        ResolveInto(text, folders, lookups, placed);
    if (placed.places.GetSize() == 0)
    {
        folders.Take(Answered::Unknown);
        return CString();
    }
    id = placed.ids[0];
    return placed.places[0];
}

ListedPart JudgeListedPart(const CString& part, Answered listing, const bool* listedAsPlainFolder)
{
    switch (listing)
    {
    case Answered::None:
        return ListedPart::Absent;
    case Answered::Found:
        break;
    case Answered::Unknown:
        return ListedPart::PlacedAsAnyName;
    }
    // Win32 drops a trailing dot or space before it opens: the listing holds the name without it.
    const int length = part.GetLength();
    if (length == 0 || part[length - 1] == L'.' || part[length - 1] == L' ')
        return ListedPart::PlacedAsAnyName;
    if (!listedAsPlainFolder)
        return ListedPart::Absent;
    return *listedAsPlainFolder ? ListedPart::PlainFolder : ListedPart::PlacedAsAnyName;
}

Answer<CString> JudgeLinkTarget(const CString& linkPlace, const LinkText& text)
{
    const CString& target = text.substitute;
    if (text.relative)
    {
        const int separator = LastSeparator(linkPlace);
        if (separator < 2 || target.IsEmpty() || target[0] == L'\\' || (target.GetLength() > 1 && target[1] == L':'))
            return Answer<CString>::Unknown();
        const Answer<CString> full = FullPathOf(JoinPath(linkPlace.Left(separator == 2 ? 3 : separator), target));
        return full.Found() && IsDrivePath(full.Value()) ? full : Answer<CString>::Unknown();
    }
    if (wcsncmp(target, L"\\??\\UNC\\", 8) == 0)
    {
        NetworkPath network;
        const CString path = L"\\" + target.Mid(7);
        return SplitNetworkPath(path, network) ? Answer<CString>::Of(path) : Answer<CString>::Unknown();
    }
    if (wcsncmp(target, L"\\??\\", 4) == 0 && IsDrivePath(target.Mid(4)))
        return Answer<CString>::Of(target.Mid(4));
    return Answer<CString>::Unknown();
}

namespace
{

// A link's target as a local drive path: a share of this machine's by its
// folder; Unknown for anything else.
Answer<CString> LocalTarget(const Answer<CString>& leads)
{
    if (!leads.Found() || IsDrivePath(leads.Value()))
        return leads.Found() ? leads : Answer<CString>::Unknown();
    NetworkPath network;
    NetworkPlaces shares;
    const Answer<CString> local =
        SplitNetworkPath(leads.Value(), network) ? shares.Place(network, CString()) : Answer<CString>::Unknown();
    return local.Found() ? local : Answer<CString>::Unknown();
}

} // namespace

Answer<CString> PlainWayTo(const CString& folder, LineageCache* ways)
{
    const int kMostLinks = 16;
    CString place = folder;
    // A folder named with a trailing separator is the folder itself.
    if (place.GetLength() > 3 && place[place.GetLength() - 1] == L'\\')
        place = place.Left(place.GetLength() - 1);
    for (int links = 0; links < kMostLinks; ++links)
    {
        FolderLineage lineage;
        int linkEnd = 0;
        const LineageRead read = ReadLineageOfPlace(place, lineage, ways, &linkEnd);
        if (read == LineageRead::Failed)
            return Answer<CString>::Unknown();
        if (read != LineageRead::ThroughLink)
        {
            // Up to a folder that is not there, or the folder itself: is it a link?
            if (read != LineageRead::Whole)
                return Answer<CString>::Of(place);
            const Answer<bool> itself = ReadListedReparse(place);
            if (!itself.Found())
                return Answer<CString>::Unknown();
            if (!itself.Value())
                return Answer<CString>::Of(place);
            linkEnd = place.GetLength();
        }
        const CString link = place.Left(linkEnd);
        const Answer<LinkText> says = ReadLinkText(link);
        if (!says.Found())
            return Answer<CString>::Unknown();
        if (!says.Value().heldAsItself)
            return Answer<CString>::Of(place);
        const Answer<CString> leads = LocalTarget(JudgeLinkTarget(link, says.Value()));
        if (!leads.Found())
            return Answer<CString>::Unknown();
        place = linkEnd == place.GetLength() ? leads.Value() : JoinPath(leads.Value(), place.Mid(linkEnd + 1));
    }
    return Answer<CString>::Unknown();
}

LinkRoad ChooseLinkRoad(bool openedAsLink, const LinkText& says)
{
    // A volume is always this machine's: a folder mount is opened through.
    if (says.heldAsItself)
        return VolumeMountedBy(says).IsEmpty() ? LinkRoad::ByWhatItSays : LinkRoad::OpenedThrough;
    return openedAsLink ? LinkRoad::Unknown : LinkRoad::OpenedThrough;
}

bool IsPlainListedFolder(DWORD attributes)
{
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

LinkPlaces LinkPlacesToProtect(bool openedAsLink, bool listedAsLink)
{
    LinkPlaces places;
    places.target = openedAsLink || listedAsLink;
    places.listedPlace = listedAsLink && !openedAsLink;
    return places;
}
