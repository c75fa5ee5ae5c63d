// The installation scan: which traces of VELTOR this host holds. It only looks,
// and holds the folders it found so that Remove deletes those very folders.
#pragma once

#include <memory>

#include "afx/afxstr.h"
#include "guard/FolderGuard.h"
#include "scan/FoundFolders.h"

// What the scan found. Paths are empty where nothing was found; the folders
// are held from the scan until the removal takes them or the findings end.
struct ScanFindings
{
    bool productKeyFound = false;
    bool legacyKeyFound = false;
    bool installBaseFound = false;
    bool filesFound = false;
    bool anythingFound = false;
    CString installBase;
    CString legacyInstallBase;
    CString registeredLocation;
    CString x86ProgramFilesLocation;
    CString nativeProgramFilesLocation;
    FoundFolders folders;
    KeptFolders kept;  // VELTOR's folders that are there and that the guard keeps, with why
};

// Looks at the registry keys, the installation bases, the registered location
// and the program-files folders. x86Host says whether the host is 32-bit x86
// Windows, which decides how the shell's folders are resolved.
ScanFindings ScanInstallation(bool x86Host);

// The location registered under the product key (productKey) or the legacy
// key, when it is a folder the program may delete (or one Remove judges as a
// program-files folder found elsewhere): its text, and the folder opened there
// to look at it. False, and both left as they were, otherwise; a folder there
// that the guard keeps goes to kept, when given, with why.
bool ReadRegisteredLocation(bool productKey, ProtectedFoldersOnce& guard, CString& location,
                            std::unique_ptr<PinnedFolder>& looked, KeptFolders* kept = nullptr);

// The "VELTOR" folders of the 32-bit and the native program-files folders that
// exist; true when either does.
bool FindProgramFilesFolders(bool x86Host, CString& x86Location, CString& nativeLocation);
