// A Windows host program: loads phmap.dll with LoadLibrary, finds the four exports with
// GetProcAddress and calls them in the host's order, twice over (load, use, LibExit, FreeLibrary,
// and load again), as the client program does when a user opens the report more than once.
//
//   win_host MODULE BLOCK_FILE SCREENSHOT_FOLDER
//
// BLOCK_FILE holds the connection parameter block as the host hands it (bytes in the ANSI code
// page; win_host adds the NUL). Each round calls DBSyncXE, SetEmpresa(1), then
// Ex_F_RMapaRegistroPHV12 modal and modeless. The host plays the user: once the screen
// "Mapa Registro de pH - V12" has been shown for a moment it saves a picture of it
// (SCREENSHOT_FOLDER\round<N>-<modal|modeless>.bmp, from the screen) and closes it as the user
// would (WM_CLOSE). It prints one line per step for the test to read; a failing export's error
// ends the run with status 1.
//
// Like the real host it is no Qt program and runs the thread's Windows message loop itself while
// the modeless screen is open. The modal screen runs the module's own loop, which also dispatches
// this program's timer messages, the way a host's timers keep running under a modal dialog.
#include "module/exports.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <windows.h>

namespace {

const wchar_t* const ScreenTitle = L"Mapa Registro de pH - V12";
constexpr UINT TickMs = 250;
// Ticks between the screen's first sight and the picture: time for it to paint.
constexpr int SettleTicks = 8;
constexpr int GiveUpTicks = 120; // half a minute

struct Closer {
    std::wstring picture;
    int seenAt = -1;
    int ticks = 0;
    bool done = false;
    bool found = false;
};

Closer* activeCloser = nullptr;

bool saveScreenPicture(HWND window, const std::wstring& path)
{
    RECT r{};
    if (!GetWindowRect(window, &r))
        return false;
    const int width = r.right - r.left, height = r.bottom - r.top;
    if (width <= 0 || height <= 0)
        return false;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    const bool copied = BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY) != 0;
    SelectObject(memory, old);

    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = height; // bottom-up, as BMP files store rows
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    const DWORD rowBytes = DWORD((width * 3 + 3) & ~3);
    std::vector<unsigned char> pixels(std::size_t(rowBytes) * std::size_t(height));
    const bool read = copied
        && GetDIBits(memory, bitmap, 0, UINT(height), pixels.data(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS) != 0;
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    if (!read)
        return false;

    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42; // "BM"
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = DWORD(file.bfOffBits + pixels.size());
    std::ofstream out(path.c_str(), std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&info), sizeof info);
    out.write(reinterpret_cast<const char*>(pixels.data()), std::streamsize(pixels.size()));
    return bool(out);
}

// A named CALLBACK function, not a lambda: a lambda converts only to a pointer of the default
// calling convention, and 32-bit Windows calls window enumerators with __stdcall.
BOOL CALLBACK closeOwnWindow(HWND window, LPARAM)
{
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId() && IsWindowVisible(window)) {
        wchar_t title[256] = {};
        GetWindowTextW(window, title, 256);
        std::printf("  \"%ls\"\n", title);
        PostMessageW(window, WM_CLOSE, 0, 0);
    }
    return TRUE;
}

// One timer tick of the user: look for the screen, let it paint, picture it, close it.
void tick(Closer& closer)
{
    if (closer.done)
        return;
    ++closer.ticks;
    HWND window = FindWindowW(nullptr, ScreenTitle);
    if (window && IsWindowVisible(window)) {
        if (closer.seenAt < 0)
            closer.seenAt = closer.ticks;
        if (closer.ticks - closer.seenAt >= SettleTicks) {
            closer.found = true;
            const bool saved = saveScreenPicture(window, closer.picture);
            std::printf("screen shown; picture %s\n", saved ? "saved" : "NOT saved");
            std::fflush(stdout);
            PostMessageW(window, WM_CLOSE, 0, 0);
            closer.done = true;
        }
    } else if (closer.ticks >= GiveUpTicks) {
        // Whatever this process shows instead (a message box, a screen of another title) is
        // named for the test's output and closed, so that the run ends instead of waiting.
        closer.done = true;
        std::printf("screen not shown; windows of this program:\n");
        EnumWindows(closeOwnWindow, 0);
        std::fflush(stdout);
    }
}

LRESULT CALLBACK timerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER && activeCloser) {
        tick(*activeCloser);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// A message-only window whose timer drives the user's steps in whichever loop is running.
HWND makeTimerWindow()
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = timerWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"phmap_win_host_timer";
    RegisterClassW(&windowClass);
    return CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           windowClass.hInstance, nullptr);
}

template <typename Function>
Function exported(HMODULE module, const char* name)
{
    FARPROC address = GetProcAddress(module, name);
    if (!address) {
        std::printf("error: the module has no export %s\n", name);
        std::exit(1);
    }
    return reinterpret_cast<Function>(reinterpret_cast<void*>(address));
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: win_host MODULE BLOCK_FILE SCREENSHOT_FOLDER\n");
        return 2;
    }
    const std::wstring modulePath = argv[1], blockPath = argv[2], pictures = argv[3];
    std::ifstream blockFile(blockPath.c_str(), std::ios::binary);
    if (!blockFile) {
        std::printf("error: cannot read the block file\n");
        return 1;
    }
    std::string block((std::istreambuf_iterator<char>(blockFile)), std::istreambuf_iterator<char>());
    block.push_back('\0');

    const HWND timerWindow = makeTimerWindow();
    SetTimer(timerWindow, 1, TickMs, nullptr);

    for (int round = 1; round <= 2; ++round) {
        // The module's Qt libraries lie beside it, not beside this program: the altered search
        // path makes Windows look for them in the module's folder.
        HMODULE module = LoadLibraryExW(modulePath.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        if (!module) {
            std::printf("error: cannot load the module (error %lu)\n", GetLastError());
            return 1;
        }
        const auto dbSyncXE = exported<DBSyncXEFunction>(module, "DBSyncXE");
        const auto setEmpresa = exported<SetEmpresaFunction>(module, "SetEmpresa");
        const auto exF = exported<Ex_F_RMapaRegistroPHV12Function>(module, "Ex_F_RMapaRegistroPHV12");
        const auto libExit = exported<LibExitFunction>(module, "LibExit");
        std::printf("round %d: loaded\n", round);

        std::string failure;
        try {
            dbSyncXE(0, 0, block.c_str());
            std::printf("round %d: connected\n", round);
            setEmpresa(1);
            std::printf("round %d: company 1\n", round);

            Closer modal;
            modal.picture = pictures + L"\\round" + std::to_wstring(round) + L"-modal.bmp";
            activeCloser = &modal;
            exF(0, 1);
            activeCloser = nullptr;
            std::printf("round %d: modal screen %s\n", round, modal.found ? "closed" : "never shown");

            Closer modeless;
            modeless.picture = pictures + L"\\round" + std::to_wstring(round) + L"-modeless.bmp";
            activeCloser = &modeless;
            exF(0, 0);
            std::printf("round %d: modeless call returned\n", round);
            // The host's own message loop runs the modeless screen until the user closes it.
            MSG message;
            while (!modeless.done && GetMessageW(&message, nullptr, 0, 0) > 0) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
            // Let the close reach the screen before the module goes.
            const DWORD until = GetTickCount() + 1000;
            while (GetTickCount() < until) {
                while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                    TranslateMessage(&message);
                    DispatchMessageW(&message);
                }
                Sleep(20);
            }
            activeCloser = nullptr;
            std::printf("round %d: modeless screen %s\n", round, modeless.found ? "closed" : "never shown");
        } catch (const std::exception& e) {
            // Only the text leaves the handler: the exception object's code lies in the module,
            // which must not be unloaded before the object is gone.
            failure = e.what();
        }
        if (!failure.empty()) {
            std::printf("error: %s\n", failure.c_str());
            libExit();
            FreeLibrary(module);
            return 1;
        }
        std::fflush(stdout);
        libExit();
        std::printf("round %d: LibExit\n", round);
        if (!FreeLibrary(module)) {
            std::printf("error: FreeLibrary failed (error %lu)\n", GetLastError());
            return 1;
        }
        std::printf("round %d: unloaded\n", round);
        std::fflush(stdout);
    }
    return 0;
}
