// Drives a running VELTORCleaner.exe through its real window, as a user would.
#pragma once

#include <windows.h>

#include <string>

// How long anything may take before it counts as not happening: generous, as
// the bench may run the program under CPU emulation, where its start alone
// takes a minute or more. Every wait ends as soon as what it waits for happens.
const DWORD kPatienceMs = 300000;

class CleanerWindow
{
public:
    CleanerWindow();
    ~CleanerWindow();
    CleanerWindow(const CleanerWindow&) = delete;
    CleanerWindow& operator=(const CleanerWindow&) = delete;

    // Starts the program from C:\bench and waits for its dialog; false if none shows.
    bool Start();
    HWND Dialog() const { return m_dialog; }
    HWND Item(int id) const { return GetDlgItem(m_dialog, id); }

    std::wstring Text(int id) const;
    bool IsEnabled(int id) const { return IsWindowEnabled(Item(id)) != FALSE; }
    bool IsChecked(int id) const { return SendMessageW(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

    // Posted, not sent: a click may open a modal box.
    void Click(int id) const { PostMessageW(Item(id), BM_CLICK, 0, 0); }
    // Sent: returns once the click has been handled (for clicks that open nothing).
    void ClickAndWait(int id) const;
    // Returns once the dialog is back in its message loop, its handlers done.
    void Sync() const;
    void PressKey(WORD key) const;
    void CloseBox() const { PostMessageW(m_dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }

    // A message box of the program with this caption, waited for.
    HWND WaitForMessageBox(const wchar_t* caption) const;
    // Waits until the Remove button is disabled: the command has finished.
    bool WaitForRemoval() const;
    // Waits for the process to end; false when it is still running.
    bool WaitForExit(DWORD milliseconds = kPatienceMs) const;

private:
    PROCESS_INFORMATION m_process;
    HWND m_dialog = nullptr;
};

// The text and caption of a message box, and its buttons.
std::wstring MessageBoxText(HWND box);
void PressMessageBoxButton(HWND box, int id);
