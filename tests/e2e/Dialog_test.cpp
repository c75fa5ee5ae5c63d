// The main dialog through its real window: what it shows for each host state,
// how it looks, and every way of ending it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "words/FindingsSummary.h"
#include "res/resource.h"
#include "tests/ExpectedTexts.h"
#include "tests/bench/BenchHost.h"
#include "tests/e2e/CleanerWindow.h"

namespace
{

std::string Narrow(const std::wstring& text)
{
    std::string out;
    for (wchar_t ch : text)
        out += ch == L'\r' ? std::string("\\r") : ch == L'\n' ? std::string("\\n") : std::string(1, static_cast<char>(ch));
    return out;
}

void ProductKey() { CreateKey(L"SOFTWARE\\VELTOR\\Installation"); }
void LegacyKey() { CreateKey(L"SOFTWARE\\Tessamir\\Installation"); }
void InstallBase() { CreateFileWithText(Expand(L"{appdata}\\Dravenhal\\VELTOR\\InstallShell\\setup.log")); }
void ProgramFolder() { CreateFileWithText(Expand(L"{pf}\\VELTOR\\veltor.exe")); }

enum class Ending { CloseButton, Enter, Escape, CloseBox };

struct SummaryCase
{
    const char* name;
    std::vector<std::function<void()>> make;
    const wchar_t* text;
    bool checked, radiosEnabled, removeEnabled;
    Ending ending;
};

void End(CleanerWindow& window, Ending ending)
{
    switch (ending)
    {
    case Ending::CloseButton: window.Click(IDC_CLOSE_BUTTON); break;
    case Ending::Enter: window.PressKey(VK_RETURN); break;
    case Ending::Escape: window.PressKey(VK_ESCAPE); break;
    case Ending::CloseBox: window.CloseBox(); break;
    }
}

class MainDialog : public CleanPrefixTest
{
};

// The ARGB pixels, top row first, of the window icon of this size that the
// window gives the X server (_NET_WM_ICON: width, height, pixels, repeated).
// The X window is the one Wine made for this very window, never one found by
// its title: the other build's program may show the same dialog meanwhile.
std::vector<uint32_t> WindowIconPixels(HWND window, uint32_t size)
{
    const auto xWindow = reinterpret_cast<uintptr_t>(GetPropW(window, L"__wine_x11_whole_window"));
    if (xWindow == 0)
        return {};
    const std::string text =
        ShellOutput("xprop -notype -id " + std::to_string(xWindow) + " -f _NET_WM_ICON 32c _NET_WM_ICON");
    std::vector<uint32_t> values;
    for (size_t at = text.find('='); at != std::string::npos && at < text.size(); )
    {
        at = text.find_first_of("0123456789", at);
        if (at == std::string::npos)
            break;
        size_t end = 0;
        values.push_back(static_cast<uint32_t>(std::stoul(text.substr(at), &end)));
        at += end;
    }
    for (size_t i = 0; i + 2 <= values.size(); )
    {
        const uint32_t width = values[i], height = values[i + 1];
        const size_t count = static_cast<size_t>(width) * height;
        if (i + 2 + count > values.size())
            break;
        if (width == size && height == size)
            return std::vector<uint32_t>(values.begin() + i + 2, values.begin() + i + 2 + count);
        i += 2 + count;
    }
    return {};
}

// The ARGB pixels, top row first, of the 32-bit image of this size in the
// program's icon group, read from the executable.
std::vector<uint32_t> ProgramIconPixels(int size)
{
    std::vector<uint32_t> pixels;
    HMODULE module = LoadLibraryExW(L"C:\\bench\\VELTORCleaner.exe", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module)
        return pixels;
    HRSRC group = FindResourceW(module, MAKEINTRESOURCEW(IDR_MAINFRAME), RT_GROUP_ICON);
    BYTE* directory = group ? static_cast<BYTE*>(LockResource(LoadResource(module, group))) : nullptr;
    const int id = directory ? LookupIconIdFromDirectoryEx(directory, TRUE, size, size, LR_DEFAULTCOLOR) : 0;
    HRSRC image = id ? FindResourceW(module, MAKEINTRESOURCEW(id), RT_ICON) : nullptr;
    const auto* header = image ? static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(module, image))) : nullptr;
    if (header && header->biWidth == size && header->biHeight == 2 * size && header->biBitCount == 32)
    {
        const auto* rows = reinterpret_cast<const uint32_t*>(reinterpret_cast<const BYTE*>(header) + header->biSize);
        for (int y = size - 1; y >= 0; --y)  // stored bottom-up
            pixels.insert(pixels.end(), rows + y * size, rows + (y + 1) * size);
    }
    FreeLibrary(module);
    return pixels;
}

} // namespace

// One host state for each status text; each run ends in one of the four ways.
TEST_F(MainDialog, SummaryAndControlsForEachHostState)
{
    const SummaryCase cases[] = {
        { "product key, base, files", { ProductKey, InstallBase, ProgramFolder }, EXPECTED_SUMMARY_48_OR_LATER, true, true, true, Ending::Enter },
        { "legacy key, base, files", { LegacyKey, InstallBase, ProgramFolder }, EXPECTED_SUMMARY_47_OR_EARLIER, true, true, true, Ending::Escape },
        { "key and base", { ProductKey, InstallBase }, EXPECTED_SUMMARY_KEYS_AND_BASE, false, false, true, Ending::CloseBox },
        { "key and files", { LegacyKey, ProgramFolder }, EXPECTED_SUMMARY_KEYS_AND_FILES, true, true, true, Ending::CloseButton },
        { "base and files", { InstallBase, ProgramFolder }, EXPECTED_SUMMARY_BASE_AND_FILES, true, true, true, Ending::Enter },
        { "both keys", { ProductKey, LegacyKey }, EXPECTED_SUMMARY_KEYS, false, false, true, Ending::Escape },
        { "base", { InstallBase }, EXPECTED_SUMMARY_BASE, false, false, true, Ending::CloseBox },
        { "files", { ProgramFolder }, EXPECTED_SUMMARY_FILES, true, false, true, Ending::CloseButton },
        { "nothing", {}, EXPECTED_SUMMARY_NOTHING, false, false, false, Ending::Enter },
    };
    for (const SummaryCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClearVeltorTraces();
        for (const auto& make : c.make)
            make();

        CleanerWindow window;
        ASSERT_TRUE(window.Start());
        EXPECT_EQ(Narrow(c.text), Narrow(window.Text(IDC_STATUS_EDIT)));
        EXPECT_EQ(c.checked, window.IsChecked(IDC_REMOVE_FILES_RADIO));
        EXPECT_FALSE(window.IsChecked(IDC_LEAVE_FILES_RADIO));
        EXPECT_EQ(c.radiosEnabled, window.IsEnabled(IDC_REMOVE_FILES_RADIO));
        EXPECT_EQ(c.radiosEnabled, window.IsEnabled(IDC_LEAVE_FILES_RADIO));
        EXPECT_EQ(c.removeEnabled, window.IsEnabled(IDC_REMOVE_BUTTON));
        EXPECT_EQ(L"Cancel", window.Text(IDC_CLOSE_BUTTON));
        EXPECT_TRUE(window.IsEnabled(IDC_CLOSE_BUTTON));

        End(window, c.ending);
        EXPECT_TRUE(window.WaitForExit()) << "the dialog did not end";
    }
}

TEST_F(MainDialog, RadioButtonsExcludeEachOther)
{
    ProductKey();
    ProgramFolder();
    CleanerWindow window;
    ASSERT_TRUE(window.Start());
    window.ClickAndWait(IDC_LEAVE_FILES_RADIO);
    EXPECT_TRUE(window.IsChecked(IDC_LEAVE_FILES_RADIO));
    EXPECT_FALSE(window.IsChecked(IDC_REMOVE_FILES_RADIO));
    window.ClickAndWait(IDC_REMOVE_FILES_RADIO);
    EXPECT_TRUE(window.IsChecked(IDC_REMOVE_FILES_RADIO));
    EXPECT_FALSE(window.IsChecked(IDC_LEAVE_FILES_RADIO));
    window.Click(IDC_CLOSE_BUTTON);
    EXPECT_TRUE(window.WaitForExit());
}

TEST_F(MainDialog, WindowMatchesItsTemplate)
{
    CleanerWindow window;
    ASSERT_TRUE(window.Start());
    HWND dialog = window.Dialog();

    struct { int id; const wchar_t* className; LONG style; const wchar_t* text; } const controls[] = {
        { IDC_CLOSE_BUTTON, L"Button", 0x50010001, L"Cancel" },
        { IDC_STATUS_EDIT, L"Edit", 0x50210805, nullptr },
        { IDC_REMOVE_FILES_RADIO, L"Button", 0x50000009, L"Remove VELTOR files" },
        { IDC_LEAVE_FILES_RADIO, L"Button", 0x50000009, L"Leave VELTOR files" },
        { -1, L"Button", 0x50000007, L"" },
        { IDC_FILES_GROUP, L"Button", 0x50000007, L"" },
        { IDC_REMOVE_BUTTON, L"Button", 0x50010000, L"Remove" },
        { -1, L"Static", 0x5000180E, nullptr },
    };
    HWND child = GetWindow(dialog, GW_CHILD);
    for (const auto& expected : controls)
    {
        SCOPED_TRACE(expected.id);
        ASSERT_NE(nullptr, child);
        wchar_t className[32] = L"";
        GetClassNameW(child, className, 32);
        EXPECT_EQ(expected.id, static_cast<int>(static_cast<short>(GetDlgCtrlID(child))));
        EXPECT_EQ(0, lstrcmpiW(expected.className, className)) << "class";
        // Disabled states belong to the summary, not the template.
        EXPECT_EQ(expected.style, GetWindowLongW(child, GWL_STYLE) & ~WS_DISABLED);
        if (expected.text)
        {
            wchar_t text[64] = L"";
            GetWindowTextW(child, text, 64);
            EXPECT_STREQ(expected.text, text);
        }
        child = GetWindow(child, GW_HWNDNEXT);
    }
    EXPECT_EQ(nullptr, child) << "more controls than the template has";

    EXPECT_EQ(0x00040000, GetWindowLongW(dialog, GWL_EXSTYLE) & WS_EX_APPWINDOW);
    const LONG style = GetWindowLongW(dialog, GWL_STYLE);
    EXPECT_TRUE((style & WS_CAPTION) == WS_CAPTION && (style & WS_SYSMENU) && (style & WS_MINIMIZEBOX));
    EXPECT_FALSE(style & (WS_MAXIMIZEBOX | WS_THICKFRAME));
    // Wine answers WM_GETICON only within the window's own process, but its
    // X11 driver hands the icon set on the window to the X server.
    // A window without an icon gets Wine's default one of the same size, so the
    // pixels are compared with the 32 x 32 image of the program's icon group.
    const std::vector<uint32_t> shown = WindowIconPixels(dialog, 32);
    const std::vector<uint32_t> own = ProgramIconPixels(32);
    ASSERT_EQ(32u * 32u, own.size()) << "no 32 x 32 image in the icon group";
    ASSERT_EQ(own.size(), shown.size()) << "no 32 x 32 icon on the program's own X window";
    int differing = 0;
    for (size_t i = 0; i < own.size(); ++i)
        differing += own[i] != shown[i];
    EXPECT_EQ(0, differing) << "pixels of the window's icon unlike the program's";

    // The close button has the focus when the dialog opens.
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info));
    EXPECT_EQ(window.Item(IDC_CLOSE_BUTTON), info.hwndFocus);

    window.Click(IDC_CLOSE_BUTTON);
    EXPECT_TRUE(window.WaitForExit());
}
