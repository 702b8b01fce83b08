// Stands in for the user's browser in the link test: writes each argument it was
// started with, one a line in UTF-8, to the file $VANTREL_RECORD_TO.
#include <cstdio>
#include <cstdlib>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

int main()
{
    const wchar_t* to = _wgetenv(L"VANTREL_RECORD_TO");
    if (to == nullptr)
        return 2;
    int count = 0;
    wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    FILE* out = _wfopen(to, L"wb");
    if (out == nullptr || arguments == nullptr)
        return 1;
    for (int i = 1; i < count; ++i)
    {
        char utf8[8192];
        const int bytes =
            ::WideCharToMultiByte(CP_UTF8, 0, arguments[i], -1, utf8, sizeof(utf8), nullptr, nullptr);
        if (bytes > 0)
            std::fprintf(out, "%s\n", utf8);
    }
    std::fclose(out);
    ::LocalFree(arguments);
    return 0;
}
