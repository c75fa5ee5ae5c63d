// The resources of the built program, read back from the executable the way
// Windows reads them: icon images, the side picture, the manifest and the
// version record.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "res/resource.h"
#include "tests/ExpectedTexts.h"

namespace {

// The program under test lies beside this test program (see tools/wine-run).
const wchar_t kProgram[] = L"C:\\bench\\VELTORCleaner.exe";

#pragma pack(push, 2)
// Two-byte packing makes this 14 bytes, as stored in the resource. With default alignment it would
// be padded to 16, and every entry after the first would be read from the wrong place.
struct GroupIconEntry
{
    // Each side has one byte, so an image 256 pixels wide or high is stored as 0.
    BYTE width, height, colourCount, reserved;
    WORD planes, bitCount;
    DWORD bytesInRes;
    // Names the RT_ICON resource that holds the image itself; the icon test follows it from the
    // group to the pixels.
    WORD id;
};
struct GroupIconHeader
{
    WORD reserved, type, count;
    // Declared with one element, but count entries follow in the resource. Check count and the
    // resource's size before indexing past the first.
    GroupIconEntry entries[1];
};
#pragma pack(pop)

// A view into the loaded module, not a copy: nothing here frees it, and it is valid only until
// TearDownTestSuite unloads the module. A null data means the resource was not found.
struct ResourceBytes
{
    const BYTE* data = nullptr;
    DWORD size = 0;
};

// The program is loaded once for the whole suite and shared by its tests through s_module, which
// they only read.
class ProgramResources : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Loading as data runs none of the program's code and resolves none of its imports; only
        // its resources become reachable.
        s_module = LoadLibraryExW(kProgram, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        // The second attempt drops the image-resource flag, for a loader that refuses the
        // combination. Find works the same with either handle.
        if (!s_module)
            s_module = LoadLibraryExW(kProgram, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    }
    static void TearDownTestSuite()
    {
        if (s_module)
            FreeLibrary(s_module);
        s_module = nullptr;
    }
    // A fatal failure here keeps the test body from running, so no test looks up resources through
    // a null module, which would mean the test program itself.
    void SetUp() override { ASSERT_NE(nullptr, s_module) << "cannot load " << GetLastError(); }

    // Returns null data and size 0 when the resource is absent, so callers assert on data before
    // they read through it.
    static ResourceBytes Find(LPCWSTR type, WORD id)
    {
        ResourceBytes bytes;
        HRSRC info = FindResourceW(s_module, MAKEINTRESOURCEW(id), type);
        if (!info)
            return bytes;
        // Neither the loaded handle nor the locked pointer needs a release; both go with the
        // module.
        HGLOBAL loaded = LoadResource(s_module, info);
        bytes.data = static_cast<const BYTE*>(LockResource(loaded));
        bytes.size = SizeofResource(s_module, info);
        return bytes;
    }

    static HMODULE s_module;
};
HMODULE ProgramResources::s_module = nullptr;

// The architecture the manifest must name: the one of the image itself.
std::string ImageArchitecture()
{
    // Only the first 4096 bytes are read, so the PE file header must lie within them; otherwise
    // the result is empty.
    std::vector<char> head(4096);
    HANDLE file = CreateFileW(kProgram, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return "";
    // Stays 0 if the read fails, and the length check below then returns an empty string.
    DWORD read = 0;
    ReadFile(file, head.data(), static_cast<DWORD>(head.size()), &read, nullptr);
    CloseHandle(file);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(head.data());
    // The order matters: the DOS header must be whole before e_lfanew is used, and a negative
    // offset is refused before the cast would make it huge. With e_lfanew at 128, 128 + 4 + 20 =
    // 152 bytes must have been read.
    if (read < sizeof(IMAGE_DOS_HEADER) || dos->e_lfanew < 0 ||
        static_cast<DWORD>(dos->e_lfanew) + sizeof(DWORD) + sizeof(IMAGE_FILE_HEADER) > read)
        return "";
    // The DWORD skipped here is the PE signature, which stands before the file header.
    const auto* file_header = reinterpret_cast<const IMAGE_FILE_HEADER*>(head.data() + dos->e_lfanew + sizeof(DWORD));
    // The names returned are the spellings a manifest uses for processorArchitecture. An unlisted
    // machine gives an empty string, which the manifest test refuses.
    switch (file_header->Machine)
    {
    case IMAGE_FILE_MACHINE_I386: return "x86";
    case IMAGE_FILE_MACHINE_AMD64: return "amd64";
    default: return "";
    }
}

TEST_F(ProgramResources, IconGroupHoldsSixDibImagesWithAlpha)
{
    ResourceBytes group = Find(RT_GROUP_ICON, IDR_MAINFRAME);
    ASSERT_NE(nullptr, group.data);
    const auto* header = reinterpret_cast<const GroupIconHeader*>(group.data);
    const int expected[] = { 256, 128, 64, 48, 32, 16 };
    ASSERT_EQ(6, header->count);
    // Six bytes of header and six entries of 14 bytes make at least 90 bytes, so the loop below
    // stays inside the resource.
    ASSERT_GE(group.size, 6 + 6 * sizeof(GroupIconEntry));
    for (int i = 0; i < 6; ++i)
    {
        const GroupIconEntry& entry = header->entries[i];
        SCOPED_TRACE(expected[i]);
        // The remainder maps 256 to the stored 0 and leaves the smaller sizes as they are.
        EXPECT_EQ(expected[i] % 256, entry.width);
        EXPECT_EQ(expected[i] % 256, entry.height);
        EXPECT_EQ(32, entry.bitCount);
        ResourceBytes image = Find(RT_ICON, entry.id);
        ASSERT_NE(nullptr, image.data);
        EXPECT_EQ(entry.bytesInRes, image.size);
        ASSERT_GE(image.size, sizeof(BITMAPINFOHEADER));
        // Must stop the test: a PNG image has no BITMAPINFOHEADER, so the fields read below would
        // be meaningless.
        ASSERT_NE(0, std::memcmp(image.data, "\x89PNG", 4)) << "stored as PNG";
        const auto* dib = reinterpret_cast<const BITMAPINFOHEADER*>(image.data);
        EXPECT_EQ(sizeof(BITMAPINFOHEADER), dib->biSize);
        EXPECT_EQ(expected[i], dib->biWidth);
        EXPECT_EQ(2 * expected[i], dib->biHeight);  // colour and mask
        EXPECT_EQ(32, dib->biBitCount);
        EXPECT_EQ(static_cast<DWORD>(BI_RGB), dib->biCompression);
        // The alpha channel is used: not every pixel is opaque, not every one clear.
        const BYTE* pixels = image.data + dib->biSize;
        bool opaque = false, clear = false;
        // Covers the colour rows only; the mask that follows them has no alpha.
        for (int p = 0; p < expected[i] * expected[i]; ++p)
        {
            // A pixel is stored as blue, green, red, alpha, so alpha is the last of its four
            // bytes.
            BYTE alpha = pixels[4 * p + 3];
            opaque |= alpha == 255;
            clear |= alpha == 0;
        }
        EXPECT_TRUE(opaque && clear);
    }
    // Also lets Windows pick and decode an image from the group. Without LR_SHARED the icon
    // belongs to the test, which destroys it.
    HICON icon = static_cast<HICON>(LoadImageW(s_module, MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON, 32, 32, 0));
    EXPECT_NE(nullptr, icon);
    if (icon)
        DestroyIcon(icon);
}

TEST_F(ProgramResources, SidePictureIsAnUncompressedBottomUp8BitDib)
{
    ResourceBytes bitmap = Find(RT_BITMAP, IDB_SIDE_PICTURE);
    ASSERT_NE(nullptr, bitmap.data);
    ASSERT_GE(bitmap.size, sizeof(BITMAPINFOHEADER));
    const auto* dib = reinterpret_cast<const BITMAPINFOHEADER*>(bitmap.data);
    EXPECT_EQ(sizeof(BITMAPINFOHEADER), dib->biSize);
    EXPECT_EQ(180, dib->biWidth);
    EXPECT_EQ(390, dib->biHeight);  // positive: bottom-up
    EXPECT_EQ(1, dib->biPlanes);
    EXPECT_EQ(8, dib->biBitCount);
    EXPECT_EQ(static_cast<DWORD>(BI_RGB), dib->biCompression);
    // The palette has 255 entries, not the full 256 of an 8-bit picture, so the pixels start one
    // entry earlier. The size check below counts on this.
    EXPECT_EQ(255u, dib->biClrUsed);
    EXPECT_EQ(255u, dib->biClrImportant);
    // Pixels per metre: 2834 is about 72 per inch.
    EXPECT_EQ(2834, dib->biXPelsPerMeter);
    EXPECT_EQ(2834, dib->biYPelsPerMeter);
    // The bytes in one row, not the number of rows: 180 pixels of one byte each, with no padding
    // needed.
    const DWORD rows = 180;  // already a multiple of four bytes
    // 40 + 255 * 4 + 180 * 390 = 71260 bytes, with nothing left over after the pixels.
    EXPECT_EQ(sizeof(BITMAPINFOHEADER) + 255 * sizeof(RGBQUAD) + rows * 390, bitmap.size);

    // Zero width and height without LR_DEFAULTSIZE keep the picture's own size, which is compared
    // next.
    HBITMAP loaded = static_cast<HBITMAP>(LoadImageW(s_module, MAKEINTRESOURCEW(IDB_SIDE_PICTURE), IMAGE_BITMAP, 0, 0, 0));
    ASSERT_NE(nullptr, loaded);
    BITMAP info = {};
    GetObjectW(loaded, sizeof(info), &info);
    EXPECT_EQ(180, info.bmWidth);
    EXPECT_EQ(390, info.bmHeight);
    DeleteObject(loaded);
}

TEST_F(ProgramResources, ManifestAsksForCommonControls6AndNoElevation)
{
    // Id 1 is where Windows looks for the manifest of an executable that starts a process.
    ResourceBytes manifest = Find(RT_MANIFEST, 1);
    ASSERT_NE(nullptr, manifest.data);
    // The size is passed because resource data need not end in a null.
    const std::string xml(reinterpret_cast<const char*>(manifest.data), manifest.size);
    // Taken from the built file, so the same test serves the x86 and the amd64 build.
    const std::string architecture = ImageArchitecture();
    ASSERT_FALSE(architecture.empty());
    // Each part is sought on its own as exact text, so the attributes may stand in any order, but
    // a change of quotes or spacing within a part fails.
    for (const std::string& part : {
             std::string("<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>"),
             std::string("type=\"win32\""),
             std::string("name=\"Microsoft.Windows.Common-Controls\""),
             std::string("version=\"6.0.0.0\""),
             "processorArchitecture=\"" + architecture + "\"",
             std::string("publicKeyToken=\"6595b64144ccf1df\""),
             std::string("language=\"*\"") })
        EXPECT_NE(std::string::npos, xml.find(part)) << part;
}

TEST_F(ProgramResources, VersionRecordHoldsItsStringsInOrder)
{
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeW(kProgram, &ignored);
    ASSERT_NE(0u, size);
    std::vector<BYTE> record(size);
    ASSERT_TRUE(GetFileVersionInfoW(kProgram, 0, size, record.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // VerQueryValueW returns pointers into record, so the vector must stay alive and unchanged
    // while they are used.
    ASSERT_TRUE(VerQueryValueW(record.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(0x00010000u, fixed->dwFileVersionMS);
    EXPECT_EQ(0u, fixed->dwFileVersionLS);
    EXPECT_EQ(0x00010000u, fixed->dwProductVersionMS);
    EXPECT_EQ(0u, fixed->dwProductVersionLS);
    EXPECT_EQ(0x3Fu, fixed->dwFileFlagsMask);
    EXPECT_EQ(0u, fixed->dwFileFlags);
    EXPECT_EQ(static_cast<DWORD>(VOS__WINDOWS32), fixed->dwFileOS);
    EXPECT_EQ(static_cast<DWORD>(VFT_APP), fixed->dwFileType);
    EXPECT_EQ(0u, fixed->dwFileSubtype);
    EXPECT_EQ(0u, fixed->dwFileDateMS | fixed->dwFileDateLS);

    WORD* translation = nullptr;
    ASSERT_TRUE(VerQueryValueW(record.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length));
    // Four bytes are one language and code page pair, so the record declares a single translation.
    ASSERT_EQ(4u, length);
    // 0x0409 and 1252, which is 0x04E4, together form the block name 040904e4 used in the string
    // queries.
    EXPECT_EQ(0x0409, translation[0]);
    EXPECT_EQ(1252, translation[1]);

    for (const wchar_t* name : { L"FileVersion", L"ProductVersion" })
    {
        wchar_t* value = nullptr;
        ASSERT_TRUE(VerQueryValueW(record.data(), (std::wstring(L"\\StringFileInfo\\040904e4\\") + name).c_str(),
                                   reinterpret_cast<void**>(&value), &length)) << name;
        EXPECT_STREQ(L"1.0.0.0", value);
    }

    // The eight names appear in the record in this order, each with a text.
    const wchar_t* const order[] = { L"CompanyName", L"FileDescription", L"FileVersion", L"InternalName",
                                     L"LegalCopyright", L"OriginalFilename", L"ProductName", L"ProductVersion" };
    // The API looks strings up by name and tells nothing of their order, so the record is also
    // searched as raw UTF-16 text.
    const std::wstring raw(reinterpret_cast<const wchar_t*>(record.data()), size / sizeof(wchar_t));
    size_t previous = 0;
    for (const wchar_t* name : order)
    {
        // Each search starts at the beginning and finds the first occurrence, so a name that also
        // stood inside an earlier value would be found there.
        size_t at = raw.find(name);
        ASSERT_NE(std::wstring::npos, at) << "no " << name;
        EXPECT_GT(at, previous) << "out of order: " << name;
        previous = at;
        wchar_t* value = nullptr;
        ASSERT_TRUE(VerQueryValueW(record.data(), (std::wstring(L"\\StringFileInfo\\040904e4\\") + name).c_str(),
                                   reinterpret_cast<void**>(&value), &length)) << name;
        // The length counts the closing null, so more than 1 means the text is not empty.
        EXPECT_GT(length, 1u) << name;
    }
}

// Reads a DLGTEMPLATEEX the way the dialog manager does.
class TemplateReader
{
public:
    // Borrows the bytes, which must outlive the reader. Reads run strictly forward from offset 0.
    TemplateReader(const BYTE* data, DWORD size) : m_data(data), m_size(size) {}
    bool Ok() const { return m_ok; }
    template <typename T> T Take()
    {
        T value{};
        // A read past the end returns zero, leaves the position alone and clears m_ok for good, so
        // a caller can make many reads and ask Ok() once.
        if (m_at + sizeof(T) > m_size)
        {
            m_ok = false;
            return value;
        }
        // Copied rather than cast, so the field's address need not be aligned for T.
        std::memcpy(&value, m_data + m_at, sizeof(T));
        m_at += sizeof(T);
        return value;
    }
    // A name or an ordinal: "#n" for an ordinal, the text otherwise.
    std::wstring NameOrOrdinal()
    {
        // The first word decides the form: 0xFFFF announces an ordinal in the next word, 0 is an
        // empty text, and anything else is already the first character.
        const WORD first = Take<WORD>();
        if (first == 0xFFFF)
            return L"#" + std::to_wstring(Take<WORD>());
        std::wstring text;
        // A text without its closing null ends too, because Take clears m_ok at the end of the
        // data.
        for (WORD ch = first; m_ok && ch != 0; ch = Take<WORD>())
            text += static_cast<wchar_t>(ch);
        return text;
    }
    // Rounds the offset up from the start of the template: with 4, 70 becomes 72 and 72 stays. The
    // bounds are left to the next Take.
    void AlignTo(size_t bytes) { m_at = (m_at + bytes - 1) / bytes * bytes; }

private:
    const BYTE* m_data;
    DWORD m_size;
    size_t m_at = 0;
    bool m_ok = true;
};

// The predefined classes that a template may name by ordinal.
std::wstring ClassName(const std::wstring& nameOrOrdinal)
{
    if (nameOrOrdinal == L"#128") return L"Button";
    if (nameOrOrdinal == L"#129") return L"Edit";
    if (nameOrOrdinal == L"#130") return L"Static";
    return nameOrOrdinal;
}

// Every Take moves the reader on, so the expectations must keep the order and the widths of the
// template's fields; one wrong type shifts all that follow.
TEST_F(ProgramResources, DialogTemplateAsTheProgramDrawsIt)
{
    const ResourceBytes bytes = Find(RT_DIALOG, IDD_VELTORCLEANER_DIALOG);
    ASSERT_NE(nullptr, bytes.data) << "no dialog template 102";
    TemplateReader t(bytes.data, bytes.size);
    EXPECT_EQ(1, t.Take<WORD>()) << "version";
    EXPECT_EQ(0xFFFF, t.Take<WORD>()) << "an extended template";
    EXPECT_EQ(0u, t.Take<DWORD>()) << "help id";
    EXPECT_EQ(0x00040000u, t.Take<DWORD>()) << "extended style";
    EXPECT_EQ(0x90CA00CCu, t.Take<DWORD>()) << "style";
    const WORD count = t.Take<WORD>();
    EXPECT_EQ(8, count);
    EXPECT_EQ(0, t.Take<short>());
    EXPECT_EQ(0, t.Take<short>());
    EXPECT_EQ(456, t.Take<short>());
    EXPECT_EQ(287, t.Take<short>());
    EXPECT_EQ(L"", t.NameOrOrdinal()) << "menu";
    EXPECT_EQ(L"", t.NameOrOrdinal()) << "class";
    EXPECT_EQ(L"VELTOR Cleaner", t.NameOrOrdinal()) << "caption";
    // The font fields are present only because the style above contains DS_SETFONT (0x40).
    EXPECT_EQ(8, t.Take<WORD>()) << "points";
    EXPECT_EQ(0, t.Take<WORD>()) << "weight";
    EXPECT_EQ(0, t.Take<BYTE>()) << "italic";
    EXPECT_EQ(1, t.Take<BYTE>()) << "character set";
    EXPECT_EQ(L"MS Shell Dlg", t.NameOrOrdinal()) << "face";

    // The rows stand in the template's own order, since controls are compared by position; two of
    // them share the id -1 and could not be told apart by id.
    struct { int id; const wchar_t* className; const wchar_t* text; DWORD style; short x, y, cx, cy; } const controls[] = {
        { 1, L"Button", L"Cancel", 0x50010001, 397, 263, 52, 14 },
        // Wraps long lines and scrolls down: no ES_AUTOHSCROLL, and WS_VSCROLL.
        { 1000, L"Edit", L"", 0x50210805, 161, 33, 261, 71 },
        { 1001, L"Button", L"Remove VELTOR files", 0x50000009, 253, 127, 90, 17 },
        { 1002, L"Button", L"Leave VELTOR files", 0x50000009, 253, 149, 90, 17 },
        { -1, L"Button", L"", 0x50000007, 135, 7, 314, 246 },
        { 1003, L"Button", L"", 0x50000007, 223, 113, 151, 66 },
        { 1004, L"Button", L"Remove", 0x50010000, 271, 206, 49, 14 },
        { -1, L"Static", L"#130", 0x5000180E, 7, 11, 121, 241 },  // the picture: bitmap 130
    };
    // Must hold before the loop, which reads one control per row and would otherwise run past the
    // last control or miss some.
    ASSERT_EQ(sizeof controls / sizeof controls[0], count);
    for (const auto& expected : controls)
    {
        SCOPED_TRACE(expected.id);
        // Each control starts on a four-byte boundary, while the texts before it can end on any
        // even offset.
        t.AlignTo(4);
        EXPECT_EQ(0u, t.Take<DWORD>()) << "help id";
        EXPECT_EQ(0u, t.Take<DWORD>()) << "extended style";
        EXPECT_EQ(expected.style, t.Take<DWORD>()) << "style";
        EXPECT_EQ(expected.x, t.Take<short>());
        EXPECT_EQ(expected.y, t.Take<short>());
        EXPECT_EQ(expected.cx, t.Take<short>());
        EXPECT_EQ(expected.cy, t.Take<short>());
        // The cast turns the stored 0xFFFFFFFF into the -1 of the table.
        EXPECT_EQ(expected.id, static_cast<int>(t.Take<DWORD>())) << "id";
        const std::wstring className = ClassName(t.NameOrOrdinal());
        EXPECT_EQ(0, lstrcmpiW(expected.className, className.c_str())) << "class (names ignore case)";
        EXPECT_EQ(std::wstring(expected.text), t.NameOrOrdinal());
        // Zero means no extra bytes follow, so the next control comes right after the alignment.
        EXPECT_EQ(0, t.Take<WORD>()) << "creation data";
        // Asked after each control, so a short template stops the loop instead of being compared
        // as zeros.
        ASSERT_TRUE(t.Ok()) << "the template ends early";
    }
}

// The refusal box is shown before any window, to a user this bench cannot be;
// its text is checked where it lives, in the executable's data.
TEST(ProgramTexts, RefusalTextIsInTheProgram)
{
    HANDLE file = CreateFileW(kProgram, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    std::string image(GetFileSize(file, nullptr), '\0');
    DWORD read = 0;
    ReadFile(file, &image[0], static_cast<DWORD>(image.size()), &read, nullptr);
    CloseHandle(file);
    // A short read would leave zeros at the end of the buffer, and a missing text could then not
    // be told from an unread one.
    ASSERT_EQ(image.size(), read);
    const std::wstring text = EXPECTED_REFUSAL;
    // The text as the UTF-16 bytes it has in memory. The closing null is included, so a longer
    // text that merely begins this way does not match.
    const std::string bytes(reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * sizeof(wchar_t));
    EXPECT_NE(std::string::npos, image.find(bytes)) << "the refusal text, as the program must show it, is not in it";
}

}  // namespace
