// The Remove button: confirm, remove, report.
#include "words/KeptWords.h"
#include "words/RemovalReport.h"
#include "dialog/VELTORCleanerDlg.h"

void CVELTORCleanerDlg::OnBnClickedRemove()
{
    if (MessageBox(kConfirmationMessage, kConfirmationCaption, MB_OKCANCEL | MB_ICONINFORMATION) == IDCANCEL)
        return;

    const bool bRemoveFiles = m_radioRemoveFiles.SendMessage(BM_GETCHECK, 0, 0) == BST_CHECKED;
    bool bKeysRemoved = false;
    bool bInstallBaseRemoved = false;
    bool bFilesRemoved = false;
    RemoveInstallation(bRemoveFiles, bKeysRemoved, bInstallBaseRemoved, bFilesRemoved);

    // The flags name what RemoveInstallation found of each group due; the
    // report reads the same from the removal's outcome, with what was kept.
    const FindingsFlags found = { m_bProductKeyFound, m_bLegacyKeyFound, m_bInstallBaseFound, m_bFilesFound,
                                  m_bAnythingFound };
    m_editStatus.SetWindowText(ComposeRemovalReport(OutcomeOf(found, bRemoveFiles, m_removal)));

    // The command runs once: only the close button, now "Exit", stays active.
    m_radioRemoveFiles.EnableWindow(FALSE);
    m_radioLeaveFiles.EnableWindow(FALSE);
    m_btnRemove.EnableWindow(FALSE);
    m_btnClose.SetWindowText(kExitCaption);
}
