#include "host/RegistryText.h"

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
