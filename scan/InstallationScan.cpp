// The installation scan: the keys, the installation bases, the registered location and the program folders.
#include "scan/InstallationScan.h"

#include <shlobj.h>

#include <utility>

#include "host/system/HostProbes.h"
#include "host/base/PathLimits.h"
#include "host/registry/RegistryText.h"
#include "host/base/ScopedHandles.h"
#include "scan/VendorFolder.h"
#include "scan/ProgramFilesBases.h"

namespace
{

const wchar_t kProductKey[] = L"SOFTWARE\\VELTOR";
const wchar_t kLegacyKey[] = L"SOFTWARE\\Tessamir";
const wchar_t kProductInstallationKey[] = L"SOFTWARE\\VELTOR\\Installation";
const wchar_t kLegacyInstallationKey[] = L"SOFTWARE\\Tessamir\\Installation";
const wchar_t kLocationValue[] = L"VELTORLocation";
// The vendor folders are spelt differently from the legacy registry key.
const wchar_t kInstallBase[] = L"Dravenhal\\VELTOR\\InstallShell";
const wchar_t kLegacyInstallBase[] = L"Tesamir\\VELTOR\\InstallShell";
const wchar_t kProgramFolder[] = L"VELTOR";
// The whole value, however long a path can be, with its terminator.
const DWORD kLocationBytes = (kLongestPath + 1) * sizeof(wchar_t);

// A key counts as present only when it can be opened for everything the removal does to it.
bool KeyOpensWithFullAccess(const wchar_t* subkey)
{
    ScopedRegKey key;
    return RegOpenKeyExW(HKEY_LOCAL_MACHINE, subkey, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, key.Receive()) == ERROR_SUCCESS;
}

void StoreIfExists(const CString& candidate, CString& member, bool& found)
{
    if (FileExists(candidate))
    {
        member = candidate;
        found = true;
    }
}

// The vendor folder that holds the installation base, which the removal deletes whole.
std::unique_ptr<PinnedFolder> LookAtVendorFolder(const CString& installBase, PinResult& look)
{
    const CString vendor = VendorFolderOf(installBase);
    return vendor.IsEmpty() ? nullptr : LookAtFolder(vendor, &look);
}

} // namespace

ScanFindings ScanInstallation(bool x86Host)
{
    // The same links are trusted here as at the removal, so both judge alike.
    EnableRedirectionTrust();
    ProtectedFoldersOnce guard;
    std::unique_ptr<PinnedFolder> looked[kFoundFolderCount];
    // Why a folder found was not seen where it was looked at: Remove says so.
    PinResult looks[kFoundFolderCount] = { PinResult::Refused, PinResult::Refused, PinResult::Refused,
                                           PinResult::Refused, PinResult::Refused };
    ScanFindings found;

    found.productKeyFound = KeyOpensWithFullAccess(kProductKey);
    found.legacyKeyFound = KeyOpensWithFullAccess(kLegacyKey);

    // Without an application-data path the candidates would name the current drive's root.
    const CString appData = GetCommonAppDataPath(x86Host);
    if (!appData.IsEmpty())
    {
        StoreIfExists(appData + L"\\" + kLegacyInstallBase, found.legacyInstallBase, found.installBaseFound);
        StoreIfExists(appData + L"\\" + kInstallBase, found.installBase, found.installBaseFound);
        looked[kLegacyInstallBaseVendor] = LookAtVendorFolder(found.legacyInstallBase, looks[kLegacyInstallBaseVendor]);
        looked[kInstallBaseVendor] = LookAtVendorFolder(found.installBase, looks[kInstallBaseVendor]);
    }

    // The program-files folders first: a registered location that is one of
    // them is deleted as that folder, which Remove judges when it takes it.
    const bool programFilesFound =
        FindProgramFilesFolders(x86Host, found.x86ProgramFilesLocation, found.nativeProgramFilesLocation);
    looked[kX86ProgramFiles] = LookAtFolder(found.x86ProgramFilesLocation, &looks[kX86ProgramFiles]);
    looked[kNativeProgramFiles] = LookAtFolder(found.nativeProgramFilesLocation, &looks[kNativeProgramFiles]);
    guard.JudgeAtRemove(looked[kX86ProgramFiles].get());
    guard.JudgeAtRemove(looked[kNativeProgramFiles].get());

    if (found.productKeyFound)
        ReadRegisteredLocation(true, guard, found.registeredLocation, looked[kRegisteredLocation], &found.kept);
    if (found.legacyKeyFound || (found.productKeyFound && found.registeredLocation.IsEmpty()))
        ReadRegisteredLocation(false, guard, found.registeredLocation, looked[kRegisteredLocation], &found.kept);
    found.filesFound = !found.registeredLocation.IsEmpty() || programFilesFound;
    // A location recorded with nothing looked at is a file, which no removal deletes.
    if (!found.registeredLocation.IsEmpty() && !looked[kRegisteredLocation])
        looks[kRegisteredLocation] = PinResult::NotAFolder;

    // The registered location is usually a program-files folder: the same
    // folder, however it is spelt, is deleted once, as that folder.
    for (const FoundFolder programFiles : { kX86ProgramFiles, kNativeProgramFiles })
    {
        if (looked[kRegisteredLocation] && looked[programFiles] &&
            RelateFolders(looked[kRegisteredLocation]->lineage, looked[programFiles]->lineage) == FolderRelation::Same)
        {
            found.registeredLocation.Empty();
            looked[kRegisteredLocation].reset();
        }
    }

    const CString paths[kFoundFolderCount] = {
        VendorFolderOf(found.installBase), VendorFolderOf(found.legacyInstallBase), found.registeredLocation,
        found.x86ProgramFilesLocation,     found.nativeProgramFilesLocation,
    };
    found.folders.HoldAll(paths, looked);
    for (int i = 0; i < kFoundFolderCount; ++i)
        found.folders.NoteLook(static_cast<FoundFolder>(i), looks[i]);

    found.anythingFound = found.productKeyFound || found.legacyKeyFound || found.installBaseFound || found.filesFound;
    return found;
}

bool ReadRegisteredLocation(bool productKey, ProtectedFoldersOnce& guard, CString& location,
                            std::unique_ptr<PinnedFolder>& looked, KeptFolders* kept)
{
    ScopedRegKey key;
    const wchar_t* subkey = productKey ? kProductInstallationKey : kLegacyInstallationKey;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, subkey, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, key.Receive()) == ERROR_SUCCESS)
    {
        RegistryData data;
        if (ReadRegistryValue(key.Get(), kLocationValue, kLocationBytes, data) == ValueRead::Read)
        {
            // The value decides what gets deleted: only a plain, unprotected local
            // folder is taken, and the folder opened there is kept beside its
            // text. Existence is the open itself, which has no length limit.
            const CString text = TextFromRegistryData(data.bytes.Data(), data.size);
            std::unique_ptr<PinnedFolder> found;
            Refusal why;
            if (!text.IsEmpty() && RecordLocation(text, guard, found, &why))
            {
                location = text;
                looked = std::move(found);
                return true;
            }
            if (kept && why.why != Refusal::Why::Allowed)
                kept->Add(text, why);
        }
    }
    return false;
}

bool FindProgramFilesFolders(bool x86Host, CString& x86Location, CString& nativeLocation)
{
    const CString programFiles(GetSpecialFolderPath(CSIDL_PROGRAM_FILES, x86Host).get());
    if (programFiles.IsEmpty())
        return false;

    const ProgramFilesBases bases = ChooseProgramFilesBases(programFiles);
    if (!bases.native.IsEmpty())
    {
        const CString candidate = bases.native + L"\\" + kProgramFolder;
        if (FileExists(candidate))
            nativeLocation = candidate;
    }
    const CString candidate = bases.x86 + L"\\" + kProgramFolder;
    if (FileExists(candidate))
        x86Location = candidate;
    return !nativeLocation.IsEmpty() || !x86Location.IsEmpty();
}
