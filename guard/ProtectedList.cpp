// The protected-folder list read step by step, from its sources to the ids the guard compares.
#include "guard/ProtectedList.h"

#include <algorithm>
#include <memory>

#include "guard/FolderNames.h"
#include "guard/FolderPlaces.h"
#include "guard/KnownFolders.h"
#include "guard/MachineFolders.h"
#include "guard/OthersFolders.h"
#include "guard/UserFolders.h"
#include "guard/UserVariables.h"
#include "host/base/DrivePath.h"
#include "host/files/FileHandles.h"
#include "host/files/FolderAnswers.h"
#include "host/base/IdCollections.h"
#include "host/base/PathJoin.h"
#include "host/files/PlaceLineage.h"
#include "host/system/SystemFolders.h"
#include "guard/VariableExpansion.h"

namespace
{

// The texts in a stable order without repeats (case ignored), so that each
// is opened once, each with who named it first.
void SortUnique(const CStringArray& texts, const CStringArray& sources, CStringArray& unique, CStringArray& uniqueSources)
{
    const int count = texts.GetSize();
    std::unique_ptr<int[]> order(new int[count]);
    for (int i = 0; i < count; ++i)
        order[i] = i;
    auto compare = [&](int a, int b) {
        return CompareStringOrdinal(texts[a], texts[a].GetLength(), texts[b], texts[b].GetLength(), TRUE) == CSTR_LESS_THAN;
    };
    std::sort(order.get(), order.get() + count, compare);
    for (int i = 0; i < count; ++i)
    {
        if (i > 0 && !compare(order[i - 1], order[i]))
            continue;
        unique.Add(texts[order[i]]);
        uniqueSources.Add(order[i] < sources.GetSize() ? sources[order[i]] : CString());
    }
}

// The registered profiles' folders placed from their parents' listings (the
// profiles folder, mostly): one listing and one open of the parent stand for
// an open of each profile's folder. The id of each is read again from its own
// handle when its lineage is, and must be the listed one. A folder that is
// not a plain folder, or a parent that cannot be listed, is placed as any
// other name. A parent is listed only where no link lies on its way or at
// it (each folder opened as itself): a link could lead anywhere, to another
// machine's share among them, and is placed by what it says instead.
class ProfileParents
{
public:
    // windowsId: the Windows folder's, as opened when it was placed; 0 where
    // it was not, and then no listing is trusted.
    explicit ProfileParents(ULONGLONG windowsId) : m_windowsId(windowsId) {}

    // Where the profile folder full (a drive path) is, and its listed id;
    // false where it is to be placed as any other name.
    bool Place(const CString& full, CString& place, ULONGLONG& id)
    {
        const int separator = LastSeparator(full);
        if (separator <= 2 || separator == full.GetLength() - 1)
            return false;
        const CString parent = full.Left(separator);
        const CString key = PathKey(parent);
        if (!m_places.Find(key))
            m_places.Add(key, Read(parent, key));
        const CString& parentPlace = *m_places.Find(key);
        const ListedEntry* entry =
            parentPlace.IsEmpty() ? nullptr : m_entries.Find(key + L"\\" + PathKey(full.Mid(separator + 1)));
        if (!entry || !IsPlainListedFolder(entry->attributes))
            return false;
        place = JoinPath(parentPlace, entry->name);
        id = entry->id;
        return true;
    }

    // Whether the profile folder full is a plain folder its parent lists
    // (None: its parent, listed, does not hold it), as Place reads it.
    Answered ListedAsPlainFolder(const CString& full)
    {
        CString place;
        ULONGLONG id = 0;
        if (Place(full, place, id))
            return Answered::Found;
        const int separator = LastSeparator(full);
        if (separator <= 2 || separator == full.GetLength() - 1)
            return Answered::Unknown;
        const CString key = PathKey(full.Left(separator));
        const CString* parentPlace = m_places.Find(key);
        const bool listed = parentPlace && !parentPlace->IsEmpty();
        return listed && !m_entries.Find(key + L"\\" + PathKey(full.Mid(separator + 1))) ? Answered::None
                                                                                           : Answered::Unknown;
    }

private:
    // Where the parent is, with its entries read into m_entries (keyed by the
    // parent's key and the entry's); empty where it cannot be used.
    CString Read(const CString& parent, const CString& key)
    {
        FolderLineage way;
        const Answer<bool> parentIsLink = ReadListedReparse(parent);
        if (ReadLineageOfPlace(parent, way, &m_ways) != LineageRead::Whole || !parentIsLink.Found() || parentIsLink.Value() ||
            IsInWindowsFolder(way))
            return CString();
        PathTable<ListedEntry> entries;
        Answer<CString> place;
        if (ReadListedEntries(parent, entries, place) != Answered::Found || !place.Found() || !IsDrivePath(place.Value()))
            return CString();
        entries.ForEach([&](const CString& name, const ListedEntry& entry) { m_entries.Add(key + L"\\" + name, entry); });
        return place.Value();
    }

    // Whether the folder with this lineage is the Windows folder or inside it,
    // by ids: there a 32-bit process's opens are sent elsewhere (System32 to
    // SysWOW64), and a listing would show another folder than an open of the
    // name reaches.
    bool IsInWindowsFolder(const FolderLineage& way) const
    {
        if (m_windowsId == 0)
            return true;
        for (size_t i = 0; i < way.ids.size(); ++i)
        {
            if (way.ids[i] == m_windowsId)
                return true;
        }
        return false;
    }

    const ULONGLONG m_windowsId;
    PathTable<CString> m_places;
    PathTable<ListedEntry> m_entries;
    LineageCache m_ways;
};

// What each registered profile's folder lists, read once when a name below it
// is to be placed: a name it does not list is certainly not there, and the
// folder it would be in (the profile's, which is placed itself) protects all
// it would. Thousands of profiles cost a listing each, not an open per name.
class ProfileListings
{
public:
    ProfileListings(const CStringArray& profiles, Lookups& lookups, ProfileParents& parents)
        : m_profiles(profiles), m_lookups(lookups), m_parents(parents), m_states(new State[profiles.GetSize() + 1]()),
          m_listed(new PathTable<bool>[profiles.GetSize() + 1])
    {
    }

    // What the listing of profile's folder answered.
    Answered Listing(int profile)
    {
        const State state = Read(profile);
        return state == State::Listed ? Answered::Found : state == State::Missing ? Answered::None : Answered::Unknown;
    }
    // Whether the name relative below profile's folder is certainly not
    // there: a part the listing along it does not hold. Each deeper folder
    // is listed once, when a name below it is asked about, and only on
    // through plain folders: a link's listing would be read where it leads.
    bool IsCertainlyAbsent(int profile, const CString& relative)
    {
        Answered listing = Listing(profile);
        CString folderKey;  // the folder listed, relative to the profile's, as a key
        for (int start = 0;;)
        {
            const int separator = relative.Find(L"\\", start);
            const int end = separator < 0 ? relative.GetLength() : separator;
            const CString part(relative.GetString() + start, end - start);
            const bool* listed = folderKey.IsEmpty() ? m_listed[profile].Find(PathKey(part))
                                                     : m_deeperNames.Find(folderKey + L"\\" + PathKey(part));
            switch (JudgeListedPart(part, listing, listed))
            {
            case ListedPart::Absent:
                return true;
            case ListedPart::PlacedAsAnyName:
                return false;
            case ListedPart::PlainFolder:
                break;
            }
            if (separator < 0)
                return false;
            folderKey = PathKey(relative.Left(end));
            listing = DeeperListing(profile, relative.Left(end), folderKey);
            start = separator + 1;
        }
    }

    // The listings of profile are let go once its names are placed.
    void Done(int profile)
    {
        m_listed[profile].Clear();
        m_deeperListings.Clear();
        m_deeperNames.Clear();
    }

private:
    enum class State
    {
        Unread,
        Missing,   // the profile's folder is not there
        Listed,    // its names are in m_listed
        Unlisted,  // not listed: on no local drive, or the listing did not answer
    };

    // Listed only on a drive of this machine's own, a mapped drive never
    // opened, and only a plain folder its parent lists, on a way with no link.
    State Read(int profile)
    {
        State& state = m_states[profile];
        if (state != State::Unread)
            return state;
        state = State::Unlisted;
        const Answer<CString> full = FullPathOf(m_profiles[profile]);
        if (!full.Found() || !IsDrivePath(full.Value()) || m_lookups.NetworkOfDrive(full.Value()[0]).Kind() != Answered::None ||
            m_lookups.HasDrive(full.Value()[0]) != Answered::Found)
            return state;
        const Answered plain = m_parents.ListedAsPlainFolder(full.Value());
        if (plain != Answered::Found)
        {
            if (plain == Answered::None)
                state = State::Missing;
            return state;
        }
        switch (ReadListedNames(full.Value(), m_listed[profile]))
        {
        case Answered::Found:
            state = State::Listed;
            break;
        case Answered::None:
            state = State::Missing;
            break;
        case Answered::Unknown:
            break;
        }
        return state;
    }

    // What the listing of folder (relative to profile's, key its key) answered, read once.
    Answered DeeperListing(int profile, const CString& folder, const CString& key)
    {
        if (const Answered* known = m_deeperListings.Find(key))
            return *known;
        PathTable<bool> names;
        const Answered listing = ReadListedNames(JoinPath(m_profiles[profile], folder), names);
        names.ForEach([&](const CString& name, bool plain) { m_deeperNames.Add(key + L"\\" + name, plain); });
        m_deeperListings.Add(key, listing);
        return listing;
    }

    const CStringArray& m_profiles;
    Lookups& m_lookups;
    ProfileParents& m_parents;
    std::unique_ptr<State[]> m_states;
    std::unique_ptr<PathTable<bool>[]> m_listed;
    // The deeper folders of the profile being read only: what each listing
    // answered, and what they list (keyed by folder and name).
    PathTable<Answered> m_deeperListings;
    PathTable<bool> m_deeperNames;
};

// Links a place may pass on its way before it is given up on: each target is
// a place Windows named, with no link on it, so more than a few is someone
// making links while the list is read.
const int kMostLinksOnTheWay = 16;

void KeepLineage(const CString& place, int index, ULONGLONG opened, ProtectedFolders& folders, Lookups& lookups,
                 LineageCache& cache, ULONGLONG* last, int links = 0);

// Where a link on the way to place (the first linkEnd characters of it) leads,
// with the rest of place below it there: the folders Windows reaches when it
// opens place. A target on no drive is none the removal reaches; one on a
// share is where this machine's share of that name leads. A target that cannot
// be opened or named leaves the list incomplete.
void KeepBeyondLink(const CString& place, int linkEnd, int index, ULONGLONG opened, ProtectedFolders& folders,
                    Lookups& lookups, LineageCache& cache, int links)
{
    const CString link = place.Left(linkEnd);
    if (links >= kMostLinksOnTheWay)
    {
        folders.Take(Answered::Unknown);
        return;
    }
    // By what the link says where it can be read on the link itself (a
    // network target is then never opened); else, where the platform follows
    // every link on open (Wine), by opening it through.
    const Answer<LinkText> says = ReadLinkText(link);
    if (!folders.Take(says))
        return;
    Answer<CString> leads = Answer<CString>::Unknown();
    if (says.Value().heldAsItself)
        leads = JudgeLinkTarget(link, says.Value());
    else
    {
        ScopedFileHandle target;
        if (OpenToLook(L"\\\\?\\" + link, 0, target) == Answered::Found)
            leads = ReadFolderPlace(target.Get(), link);
    }
    NetworkPath network;
    if (leads.Found() && !IsDrivePath(leads.Value()))
        leads = SplitNetworkPath(leads.Value(), network) ? lookups.network.Place(network, folders.windows)
                                                         : Answer<CString>::Unknown();
    if (folders.Take(leads))
        KeepLineage(JoinPath(leads.Value(), place.Mid(linkEnd + 1)), index, opened, folders, lookups, cache, nullptr,
                    links + 1);
}

// The ids along a protected place: the folder (or, when it is not there yet,
// the nearest folder on its way that is) and every folder above it; through
// a link on the way, the link's own and those along where it leads. A place
// on no local drive, or on a drive that is not there, is none the removal
// reaches. Where a folder was opened at the place while it was placed
// (opened, not 0), the folder there now must be that one: another put there
// meanwhile leaves the list incomplete. last, when given, takes the id of the
// folder itself, which must be there with no link on its way.
void KeepLineage(const CString& place, int index, ULONGLONG opened, ProtectedFolders& folders, Lookups& lookups,
                 LineageCache& cache, ULONGLONG* last, int links)
{
    if (!IsDrivePath(place))
        return;
    FolderLineage lineage;
    int linkEnd = 0;
    const LineageRead read = ReadLineageOfPlace(place, lineage, &cache, last ? nullptr : &linkEnd);
    if (read == LineageRead::ThroughLink)
    {
        for (size_t i = 0; i < lineage.ids.size(); ++i)
            folders.Keep(lineage.ids[i], index, false);
        KeepBeyondLink(place, linkEnd, index, opened, folders, lookups, cache, links);
        return;
    }
    const bool same = opened == 0 || (read == LineageRead::Whole && lineage.ids.back() == opened);
    if (read == LineageRead::Failed || (last && read != LineageRead::Whole) || !same)
    {
        folders.Take(Answered::Unknown);
        return;
    }
    for (size_t i = 0; i < lineage.ids.size(); ++i)
        folders.Keep(lineage.ids[i], index, read == LineageRead::Whole && i + 1 == lineage.ids.size());
    if (last)
        *last = lineage.ids.back();
}

// What the guard compares: the ids of every protected folder and of the
// folders above it, and those of the Windows and profiles folders, which must be there.
void KeepIdentities(ProtectedFolders& folders, Lookups& lookups, ULONGLONG windowsOpened, ULONGLONG profilesOpened,
                    const IdList& keepOpened)
{
    LineageCache cache;
    folders.reading = L"the Windows folder";
    KeepLineage(folders.windows, ProtectedFolders::kWindows, windowsOpened, folders, lookups, cache, &folders.windowsId);
    folders.reading = L"the folder of the users' profiles";
    KeepLineage(folders.profiles, ProtectedFolders::kProfiles, profilesOpened, folders, lookups, cache,
                &folders.profilesId);
    if (!IsDrivePath(folders.windows) || !IsDrivePath(folders.profiles))
        folders.Take(Answered::Unknown);
    for (int i = 0; i < folders.keep.GetSize(); ++i)
    {
        folders.reading = L"the folders along " + folders.keep[i];
        KeepLineage(folders.keep[i], i, keepOpened[static_cast<size_t>(i)], folders, lookups, cache, nullptr);
    }
    folders.kept.Seal();
}

// The reading, one step at a time, in the order of ReadingStep.
class ProtectedListReading
{
public:
    void ReadSystemFolders();
    void ReadProgramFolders();
    void ReadRegisteredProfiles();
    void ReadLoadedUsers();
    void ReadKnownFolders();
    void PlaceNames();
    ProtectedFolders Finish();

private:
    void RequireLetterHere(const CString& text, const CString& source);

    ProtectedFolders m_folders;
    FolderNames m_names;
    Lookups m_lookups{ m_names.drives };
    VariableTable m_machine;
    ULONGLONG m_windowsOpened = 0;  // the ids of the folders opened where each place was read
    ULONGLONG m_profilesOpened = 0;
    IdList m_keepOpened;
};

void ProtectedListReading::ReadSystemFolders()
{
    m_folders.complete = true;  // until a source fails to answer
    const CString windows = SystemWindowsFolder();
    m_folders.reading = L"the place of the Windows folder";
    m_folders.windows = ResolveOne(windows, m_folders, m_lookups, m_windowsOpened);
    m_folders.reading = L"the place of the folder of the users' profiles";
    m_folders.profiles = ResolveOne(ProfilesFolder(), m_folders, m_lookups, m_profilesOpened);
    m_names.reading = L"the machine's settings";
    m_machine = MachineVariables(windows, m_names);
}

void ProtectedListReading::ReadProgramFolders()
{
    m_names.reading = L"the machine's program-files settings";
    AddProgramFolderSettings(m_machine, m_names);
    // What the host keeps for others: its shares and its other programs.
    m_names.reading = L"the list of this machine's shares";
    AddSharedFolders(m_names);
    m_names.reading = L"the list of the programs registered on this machine";
    AddRegisteredPrograms(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, m_machine, m_names);
    AddRegisteredPrograms(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, m_machine, m_names);
}

void ProtectedListReading::ReadRegisteredProfiles()
{
    m_names.reading = L"the list of registered profiles";
    AddRegisteredProfiles(m_machine, m_names);
}

void ProtectedListReading::ReadLoadedUsers()
{
    m_names.reading = L"the list of users logged on";
    AddLoadedUsersFolders(m_machine, m_names);
}

void ProtectedListReading::ReadKnownFolders()
{
    m_names.reading = L"the shell's known folders";
    AddKnownFolders(m_names);
}

void ProtectedListReading::RequireLetterHere(const CString& text, const CString& source)
{
    wchar_t letter;
    CString rest;
    if (!SplitDriveText(text, letter, rest) || m_lookups.HasDrive(letter) == Answered::Found)
        return;
    m_folders.reading = L"the drive of " + text + L", " + source + L",";
    m_folders.Take(Answered::Unknown);
}

void ProtectedListReading::PlaceNames()
{
    // A folder the machine, a new user's settings or the list of profiles
    // names on a drive letter this session does not have may be on that
    // letter in another session, or once the drive comes: where, no one here
    // can tell. (A user's own settings judge their letters as that user's.)
    for (int i = 0; i < m_names.texts.GetSize(); ++i)
    {
        if (!m_names.usersOwn[static_cast<size_t>(i)])
            RequireLetterHere(m_names.texts[i], m_names.sources[i]);
    }
    for (int p = 0; p < m_names.profiles.GetSize(); ++p)
        RequireLetterHere(m_names.profiles[p], m_names.profileSources[p]);

    // The folders below every profile, each where the listings along it hold
    // every part: what a listing does not hold is certainly not there, and the
    // profile's folder, placed itself, protects all it would.
    CStringArray named = m_names.texts;
    CStringArray namedBy = m_names.sources;
    ProfileParents parents(m_windowsOpened);
    ProfileListings listings(m_names.profiles, m_lookups, parents);
    for (int p = 0; p < m_names.profiles.GetSize(); ++p)
    {
        const Answered listing = listings.Listing(p);
        if (listing == Answered::None)
            continue;
        for (int i = 0; i < m_names.belowProfiles.GetSize(); ++i)
        {
            if (listings.IsCertainlyAbsent(p, m_names.belowProfiles[i]))
                continue;
            named.Add(JoinPath(m_names.profiles[p], m_names.belowProfiles[i]));
            namedBy.Add(m_names.profileSources[p]);
        }
        listings.Done(p);
    }
    CStringArray unique;
    CStringArray sources;
    SortUnique(named, namedBy, unique, sources);
    PlacedFolders keep;
    PathTable<bool> placed;
    // A plain folder its parent lists is placed from that one listing: where
    // many names share a parent (the profiles, the programs' folders) it is
    // listed once instead of each name opened. Only a drive path of this
    // machine's own, as written: anything Win32 would rewrite is placed as any name.
    auto placeListed = [&](const CString& text, CString& place, ULONGLONG& id) {
        const Answer<CString> full = FullPathOf(text);
        return full.Found() && full.Value() == text && IsDrivePath(text) &&
               m_lookups.NetworkOfDrive(text[0]).Kind() == Answered::None &&
               m_lookups.HasDrive(text[0]) == Answered::Found && parents.Place(text, place, id);
    };
    for (int p = 0; p < m_names.profiles.GetSize(); ++p)
    {
        const CString& home = m_names.profiles[p];
        CString place;
        ULONGLONG id = 0;
        if (!placeListed(home, place, id))
            continue;
        keep.Add(place, id);
        m_folders.keepSources.Add(m_names.profileSources[p]);
        placed.Add(home, true);
    }
    for (int i = 0; i < unique.GetSize(); ++i)
    {
        if (placed.Find(unique[i]))
            continue;
        CString place;
        ULONGLONG id = 0;
        if (placeListed(unique[i], place, id))
        {
            keep.Add(place, id);
            m_folders.keepSources.Add(sources[i]);
            continue;
        }
        m_folders.reading = L"the place of " + unique[i] + L", " + sources[i] + L",";
        const int before = keep.places.GetSize();
        ResolveInto(unique[i], m_folders, m_lookups, keep);
        for (int j = before; j < keep.places.GetSize(); ++j)
            m_folders.keepSources.Add(sources[i]);
    }
    if (m_folders.firstUnknown.IsEmpty())
        m_folders.firstUnknown = m_names.firstUnknown;
    m_folders.keep = keep.places;
    m_keepOpened = keep.ids;
    m_folders.complete = m_folders.complete && m_names.complete;
}

ProtectedFolders ProtectedListReading::Finish()
{
    KeepIdentities(m_folders, m_lookups, m_windowsOpened, m_profilesOpened, m_keepOpened);
    return m_folders;
}

} // namespace

ProtectedFolders ReadProtectedFolders(ReadingSteps* steps)
{
    ProtectedListReading reading;
    auto ended = [steps](ReadingStep step) {
        if (steps)
            steps->Ended(step);
    };
    reading.ReadSystemFolders();
    ended(ReadingStep::SystemFolders);
    reading.ReadProgramFolders();
    ended(ReadingStep::ProgramFolders);
    reading.ReadRegisteredProfiles();
    ended(ReadingStep::RegisteredProfiles);
    reading.ReadLoadedUsers();
    ended(ReadingStep::LoadedUsers);
    reading.ReadKnownFolders();
    ended(ReadingStep::KnownFolders);
    reading.PlaceNames();
    ended(ReadingStep::Placing);
    ProtectedFolders folders = reading.Finish();
    ended(ReadingStep::Identities);
    return folders;
}
