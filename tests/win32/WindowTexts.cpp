// Prints what the top-level windows of one title show inside, for the installer tests to read
// the pages that the X server sees only as one window: a line "window <class>" for each such
// window, then one line "<class>\t<visible>\t<text>" for each of its controls, in UTF-8.
#include <windows.h>

#include <string>

namespace {

std::string Utf8(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string bytes(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), bytes.data(), size, nullptr,
                        nullptr);
    return bytes;
}

std::wstring TextOf(HWND window) {
    std::wstring text(size_t(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(size_t(GetWindowTextW(window, text.data(), int(text.size()))));
    for (wchar_t& c : text) {
        c = c == L'\r' || c == L'\n' || c == L'\t' ? L' ' : c;
    }
    return text;
}

std::wstring ClassOf(HWND window) {
    wchar_t kind[64] = {};
    GetClassNameW(window, kind, 64);
    return kind;
}

void Print(const std::string& line) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line.data(), DWORD(line.size()), &written, nullptr);
}

BOOL CALLBACK PrintControl(HWND control, LPARAM /*unused*/) {
    Print(Utf8(ClassOf(control)) + "\t" + (IsWindowVisible(control) != FALSE ? "1" : "0") + "\t" +
          Utf8(TextOf(control)) + "\n");
    return TRUE;
}

BOOL CALLBACK PrintIfTitled(HWND window, LPARAM title) {
    if (TextOf(window) == reinterpret_cast<const wchar_t*>(title)) {
        Print("window " + Utf8(ClassOf(window)) + "\n");
        EnumChildWindows(window, PrintControl, 0);
    }
    return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        return 2;
    }
    EnumWindows(PrintIfTitled, reinterpret_cast<LPARAM>(argv[1]));
    return 0;
}
