// The real dialog driven from another process: started, read, clicked and closed.
#include "tests/e2e/CleanerWindow.h"

#include "res/resource.h"

namespace
{

const DWORD kPollMs = 25;

struct FindBox
{
    DWORD threadId;
    const wchar_t* caption;
    HWND found;
};

BOOL CALLBACK MatchBox(HWND hwnd, LPARAM param)
{
    FindBox* find = reinterpret_cast<FindBox*>(param);
    wchar_t className[32];
    wchar_t caption[128];
    GetClassNameW(hwnd, className, 32);
    GetWindowTextW(hwnd, caption, 128);
    if (wcscmp(className, L"#32770") == 0 && wcscmp(caption, find->caption) == 0 && IsWindowVisible(hwnd))
    {
        find->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

} // namespace

CleanerWindow::CleanerWindow() : m_process()
{
}

CleanerWindow::~CleanerWindow()
{
    if (m_process.hProcess)
    {
        if (WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT)
            TerminateProcess(m_process.hProcess, 1);
        WaitForSingleObject(m_process.hProcess, 5000);
        CloseHandle(m_process.hThread);
        CloseHandle(m_process.hProcess);
    }
}

bool CleanerWindow::Start()
{
    wchar_t commandLine[] = L"C:\\bench\\VELTORCleaner.exe";
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    if (!CreateProcessW(commandLine, commandLine, nullptr, nullptr, FALSE, 0, nullptr, L"C:\\bench", &si, &m_process))
        return false;
    WaitForInputIdle(m_process.hProcess, kPatienceMs);
    for (DWORD waited = 0; waited < kPatienceMs; waited += kPollMs)
    {
        FindBox find = { m_process.dwThreadId, L"VELTOR Cleaner", nullptr };
        EnumThreadWindows(m_process.dwThreadId, &MatchBox, reinterpret_cast<LPARAM>(&find));
        // The window may show before its initialisation has finished; the
        // summary in the status box is the last thing it does. Sent, not
        // GetWindowTextLength: that reads only captions across processes.
        if (find.found && SendDlgItemMessageW(find.found, IDC_STATUS_EDIT, WM_GETTEXTLENGTH, 0, 0) > 0)
        {
            m_dialog = find.found;
            return true;
        }
        if (WaitForSingleObject(m_process.hProcess, kPollMs) != WAIT_TIMEOUT)
            return false;
    }
    return false;
}

std::wstring CleanerWindow::Text(int id) const
{
    // Sent: the length of another process's control is not read otherwise.
    const LRESULT length = SendDlgItemMessageW(m_dialog, id, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
    const UINT got = GetDlgItemTextW(m_dialog, id, &text[0], static_cast<int>(text.size()));
    text.resize(got);
    return text;
}

// The dialog manager reads keys from the control that has the focus.
void CleanerWindow::PressKey(WORD key) const
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    HWND target = m_dialog;
    if (GetGUIThreadInfo(m_process.dwThreadId, &info) && info.hwndFocus)
        target = info.hwndFocus;
    PostMessageW(target, WM_KEYDOWN, key, 1);
    PostMessageW(target, WM_KEYUP, key, 0xC0000001);
}

HWND CleanerWindow::WaitForMessageBox(const wchar_t* caption) const
{
    for (DWORD waited = 0; waited < kPatienceMs; waited += kPollMs)
    {
        FindBox find = { m_process.dwThreadId, caption, nullptr };
        EnumThreadWindows(m_process.dwThreadId, &MatchBox, reinterpret_cast<LPARAM>(&find));
        if (find.found)
            return find.found;
        Sleep(kPollMs);
    }
    return nullptr;
}

bool CleanerWindow::WaitForRemoval() const
{
    for (DWORD waited = 0; waited < 2 * kPatienceMs; waited += kPollMs)
    {
        if (!IsEnabled(IDC_REMOVE_BUTTON))
            return true;
        Sleep(kPollMs);
    }
    return false;
}

void CleanerWindow::ClickAndWait(int id) const
{
    DWORD_PTR ignored;
    SendMessageTimeoutW(Item(id), BM_CLICK, 0, 0, SMTO_NORMAL, kPatienceMs, &ignored);
}

void CleanerWindow::Sync() const
{
    DWORD_PTR ignored;
    SendMessageTimeoutW(m_dialog, WM_NULL, 0, 0, SMTO_NORMAL, kPatienceMs, &ignored);
}

bool CleanerWindow::WaitForExit(DWORD milliseconds) const
{
    return WaitForSingleObject(m_process.hProcess, milliseconds) == WAIT_OBJECT_0;
}

std::wstring MessageBoxText(HWND box)
{
    // The message box shows its text in a static control of id 0xFFFF.
    wchar_t text[1024] = L"";
    GetDlgItemTextW(box, 0xFFFF, text, 1024);
    return text;
}

void PressMessageBoxButton(HWND box, int id)
{
    PostMessageW(GetDlgItem(box, id), BM_CLICK, 0, 0);
}
