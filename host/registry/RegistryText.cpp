// Registry values read whole, however long, and their data taken as text.
#include "host/registry/RegistryText.h"

CString TextFromRegistryData(const BYTE* data, DWORD bytes)
{
    const wchar_t* text = reinterpret_cast<const wchar_t*>(data);
    const int units = static_cast<int>(bytes / sizeof(wchar_t));
    int length = 0;
    while (length < units && text[length] != L'\0')
        ++length;
    return CString(text, length);
}

std::optional<bool> IsX86ArchitectureText(const char* data, DWORD bytes)
{
    DWORD length = 0;
    while (length < bytes && data[length] != '\0')
        ++length;
    if (length == 0)
        return std::nullopt;
    if (length != 3)
        return false;
    return (data[0] == 'x' || data[0] == 'X') && data[1] == '8' && data[2] == '6';
}

ValueRead ReadRegistryValue(HKEY key, const wchar_t* name, DWORD maxBytes, RegistryData& data)
{
    // Most values fit the first buffer, so one call reads them; a longer one
    // says its size and is read again. A value that keeps growing between the
    // calls is given up on, not chased.
    const DWORD kFirstBytes = 512;
    DWORD capacity = maxBytes < kFirstBytes ? maxBytes : kFirstBytes;
    const int kAttempts = 8;
    for (int attempt = 0; attempt < kAttempts; ++attempt)
    {
        // One spare byte pair, so that the data always ends in a null code unit.
        if (!data.bytes.Reserve(capacity + 2))
            return ValueRead::Failed;
        BYTE* bytes = data.bytes.Data();
        DWORD read = capacity;
        DWORD type = 0;
        const LONG status = RegQueryValueExW(key, name, nullptr, &type, bytes, &read);
        if (status == ERROR_FILE_NOT_FOUND)
            return ValueRead::Absent;
        if (status == ERROR_MORE_DATA)
        {
            if (read > maxBytes)
                return ValueRead::TooLong;
            if (read <= capacity)
                return ValueRead::Failed;  // it said no size it needs
            capacity = read;
            continue;
        }
        if (status != ERROR_SUCCESS || read > capacity)
            return ValueRead::Failed;
        bytes[read] = 0;
        bytes[read + 1] = 0;
        data.size = read;
        data.type = type;
        return ValueRead::Read;
    }
    return ValueRead::Failed;
}
