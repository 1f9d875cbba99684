/* Loaded by e2e_window into the launcher's process, to read the system menu of its window
   from inside that process. menuItemState runs as a thread the test starts there, with the
   item's command (SC_MOVE, SC_CLOSE, ...) as its parameter; the thread's exit code is
   GetMenuState(GetSystemMenu(window, FALSE), command, MF_BYCOMMAND) for the process's
   launcher window (class WTWindow): 0xFFFFFFFF when the menu holds no such item, or when
   there is no such window. */
#include <windows.h>

static BOOL CALLBACK findOwnLauncherWindow(HWND window, LPARAM found) {
  DWORD process = 0;
  wchar_t name[16];
  GetWindowThreadProcessId(window, &process);
  if (process == GetCurrentProcessId() && GetClassNameW(window, name, 16) > 0 &&
      lstrcmpW(name, L"WTWindow") == 0) {
    *(HWND*)found = window;
    return FALSE;
  }
  return TRUE;
}

__declspec(dllexport) DWORD WINAPI menuItemState(LPVOID command) {
  HWND window = NULL;
  EnumWindows(findOwnLauncherWindow, (LPARAM)&window);
  if (window == NULL) return 0xFFFFFFFF;
  return GetMenuState(GetSystemMenu(window, FALSE), (UINT)(UINT_PTR)command, MF_BYCOMMAND);
}
