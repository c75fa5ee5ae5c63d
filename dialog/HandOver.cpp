// The dialog's operations over the host, the scan and the removal: each hands
// over to host/, scan/ or removal/, which know nothing of the dialog, and
// copies what they give back into the dialog's members.
#include <utility>

#include "dialog/VELTORCleanerDlg.h"
#include "host/system/HostProbes.h"
#include "removal/RemovalEngine.h"
#include "scan/InstallationScan.h"

LONG CVELTORCleanerDlg::ReadProcessorArchitecture()
{
    return ::ReadProcessorArchitecture(m_bX86Host);
}

void CVELTORCleanerDlg::DetectInstallation()
{
    ScanFindings found = ScanInstallation(m_bX86Host);
    TakeBackFindings(found);
}

void CVELTORCleanerDlg::RemoveInstallation(bool bRemoveFiles, bool& bKeysRemoved, bool& bInstallBaseRemoved,
                                           bool& bFilesRemoved)
{
    ScanFindings findings = LendFindings();
    {
        // The list of what users keep is read again and the folders deleted: that can take a while.
        CWaitCursor wait;
        m_removal = RemoveFound(findings, bRemoveFiles);
    }
    TakeBackFindings(findings);
    // A flag is written only for a group that was due.
    if (m_bProductKeyFound || m_bLegacyKeyFound)
        bKeysRemoved = m_removal.keys;
    if (m_bInstallBaseFound)
        bInstallBaseRemoved = m_removal.installBase;
    if (m_bFilesFound && bRemoveFiles)
        bFilesRemoved = m_removal.files;
}

ScanFindings CVELTORCleanerDlg::LendFindings()
{
    ScanFindings findings;
    findings.productKeyFound = m_bProductKeyFound;
    findings.legacyKeyFound = m_bLegacyKeyFound;
    findings.installBaseFound = m_bInstallBaseFound;
    findings.filesFound = m_bFilesFound;
    findings.anythingFound = m_bAnythingFound;
    findings.installBase = m_strInstallBase;
    findings.legacyInstallBase = m_strLegacyInstallBase;
    findings.registeredLocation = m_strRegisteredLocation;
    findings.x86ProgramFilesLocation = m_strX86ProgramFilesLocation;
    findings.nativeProgramFilesLocation = m_strNativeProgramFilesLocation;
    findings.folders = std::move(m_foundFolders);
    findings.kept = m_keptAtScan;
    return findings;
}

void CVELTORCleanerDlg::TakeBackFindings(ScanFindings& findings)
{
    m_bProductKeyFound = findings.productKeyFound;
    m_bLegacyKeyFound = findings.legacyKeyFound;
    m_bInstallBaseFound = findings.installBaseFound;
    m_bFilesFound = findings.filesFound;
    m_bAnythingFound = findings.anythingFound;
    m_strInstallBase = findings.installBase;
    m_strLegacyInstallBase = findings.legacyInstallBase;
    m_strRegisteredLocation = findings.registeredLocation;
    m_strX86ProgramFilesLocation = findings.x86ProgramFilesLocation;
    m_strNativeProgramFilesLocation = findings.nativeProgramFilesLocation;
    m_foundFolders = std::move(findings.folders);
    m_keptAtScan = findings.kept;
}
