// Reading the protected folders: each source names folders, each name is
// placed where it really is, and the ids along each place are read.
#pragma once

#include "guard/FolderNames.h"
#include "guard/FolderPlaces.h"
#include "guard/ProtectedFolders.h"
#include "host/VariableExpansion.h"

// The host's Windows, program-files, common-files, application-data and
// profiles folders; every known folder the shell can name, for the running
// user and for new users; the folders of every user whose settings are
// loaded or in a registered profile's settings file, as those settings name
// them; every profile registered in ProfileList with its users' data folders.
// Each where it really is (links, drive aliases and short names resolved),
// with no length limit.
ProtectedFolders ReadProtectedFolders();

// The same reading, one step at a time, in this order, so that each can be
// timed apart; Finish gives what ReadProtectedFolders gives.
class ProtectedListReading
{
public:
    void ReadSystemFolders();       // the Windows and profiles folders, and the machine's variables
    void ReadProgramFolders();      // the program-files and common-files settings
    void ReadRegisteredProfiles();  // every registered profile, and the settings files of users not logged on
    void ReadLoadedUsers();         // the loaded users' folder settings and variables
    void ReadKnownFolders();        // the known-folder manager
    void PlaceNames();              // every name opened, to learn where it really is
    ProtectedFolders Finish();      // the ids along every place, which the guard compares

private:
    ProtectedFolders m_folders;
    FolderNames m_names;
    Lookups m_lookups;
    VariableTable m_machine;
    ULONGLONG m_windowsOpened = 0;  // the ids of the folders opened where each place was read
    ULONGLONG m_profilesOpened = 0;
    IdList m_keepOpened;
};
