#include "guard/ProtectedList.h"

#include <algorithm>
#include <memory>

#include "guard/FolderNames.h"
#include "guard/FolderPlaces.h"
#include "guard/KnownFolders.h"
#include "guard/MachineFolders.h"
#include "guard/UserFolders.h"
#include "guard/UserVariables.h"
#include "host/DrivePath.h"
#include "host/PlaceLineage.h"
#include "host/SystemFolders.h"
#include "host/VariableExpansion.h"

namespace
{

// The texts in a stable order without repeats (case ignored), so that each is opened once.
void SortUnique(CStringArray& texts, CStringArray& unique)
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
    }
}

// The ids along a protected place: the folder (or, when it is not there yet,
// the nearest folder on its way that is) and every folder above it. A place
// on no local drive, or on a drive that is not there, is none the removal
// reaches. Where a folder was opened at the place while it was placed
// (opened, not 0), the folder there now must be that one: another put there
// meanwhile leaves the list incomplete.
void KeepLineage(const CString& place, ULONGLONG opened, ProtectedFolders& folders, LineageCache& cache, ULONGLONG* last)
{
    if (!IsDrivePath(place))
        return;
    FolderLineage lineage;
    const LineageRead read = ReadLineageOfPlace(place, lineage, &cache);
    const bool same = opened == 0 || (read == LineageRead::Whole && lineage.ids.back() == opened);
    if (read == LineageRead::Failed || (last && read != LineageRead::Whole) || !same)
    {
        folders.Take(Answered::Unknown);
        return;
    }
    for (const ULONGLONG id : lineage.ids)
        folders.kept.Add(id);
    if (last)
        *last = lineage.ids.back();
}

// What the guard compares: the ids of every protected folder and of the
// folders above it, and those of the Windows and profiles folders, which must be there.
void KeepIdentities(ProtectedFolders& folders, ULONGLONG windowsOpened, ULONGLONG profilesOpened, const IdList& keepOpened)
{
    LineageCache cache;
    KeepLineage(folders.windows, windowsOpened, folders, cache, &folders.windowsId);
    KeepLineage(folders.profiles, profilesOpened, folders, cache, &folders.profilesId);
    if (!IsDrivePath(folders.windows) || !IsDrivePath(folders.profiles))
        folders.Take(Answered::Unknown);
    for (int i = 0; i < folders.keep.GetSize(); ++i)
        KeepLineage(folders.keep[i], keepOpened[static_cast<size_t>(i)], folders, cache, nullptr);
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
    ProtectedFolders m_folders;
    FolderNames m_names;
    Lookups m_lookups;
    VariableTable m_machine;
    ULONGLONG m_windowsOpened = 0;  // the ids of the folders opened where each place was read
    ULONGLONG m_profilesOpened = 0;
    IdList m_keepOpened;
};

void ProtectedListReading::ReadSystemFolders()
{
    m_folders.complete = true;  // until a source fails to answer
    const CString windows = SystemWindowsFolder();
    m_folders.windows = ResolveOne(windows, m_folders, m_lookups, m_windowsOpened);
    m_folders.profiles = ResolveOne(ProfilesFolder(), m_folders, m_lookups, m_profilesOpened);
    m_machine = MachineVariables(windows, m_names);
}

void ProtectedListReading::ReadProgramFolders()
{
    AddProgramFolderSettings(m_machine, m_names);
}

void ProtectedListReading::ReadRegisteredProfiles()
{
    AddRegisteredProfiles(m_machine, m_names);
}

void ProtectedListReading::ReadLoadedUsers()
{
    AddLoadedUsersFolders(m_machine, m_names);
}

void ProtectedListReading::ReadKnownFolders()
{
    AddKnownFolders(m_names);
}

void ProtectedListReading::PlaceNames()
{
    CStringArray unique;
    SortUnique(m_names.texts, unique);
    PlacedFolders keep;
    for (int i = 0; i < unique.GetSize(); ++i)
        ResolveInto(unique[i], m_folders, m_lookups, keep);
    m_folders.keep = keep.places;
    m_keepOpened = keep.ids;
    m_folders.complete = m_folders.complete && m_names.complete;
}

ProtectedFolders ProtectedListReading::Finish()
{
    KeepIdentities(m_folders, m_windowsOpened, m_profilesOpened, m_keepOpened);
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
