// Reading the protected folders: each source names folders, each name is
// placed where it really is, and the ids along each place are read.
#pragma once

#include "guard/ProtectedFolders.h"

// The steps of the reading, in their order.
enum class ReadingStep
{
    SystemFolders,       // the Windows and profiles folders, and the machine's variables
    ProgramFolders,      // the program-files and common-files settings
    RegisteredProfiles,  // every registered profile, and the settings files of users not logged on
    LoadedUsers,         // the loaded users' folder settings and variables
    KnownFolders,        // the known-folder manager
    Placing,             // every name opened, to learn where it really is
    Identities,          // the ids along every place, which the guard compares
};
const int kReadingStepCount = 7;

// Told as each step of a reading ends (the bench times them apart).
class ReadingSteps
{
public:
    virtual void Ended(ReadingStep step) = 0;

protected:
    ~ReadingSteps() = default;
};

// The host's Windows, program-files, common-files, application-data and
// profiles folders; every known folder the shell can name, for the running
// user and for new users; the folders of every user whose settings are
// loaded or in a registered profile's settings file, as those settings name
// them; every profile registered in ProfileList with its users' data folders.
// Each where it really is (links, drive aliases and short names resolved),
// with no length limit. steps, when given, is told as each step ends.
ProtectedFolders ReadProtectedFolders(ReadingSteps* steps = nullptr);
