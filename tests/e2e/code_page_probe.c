/* Ends with the system code page it runs under as its exit code. Built with the manifest of
 * the program's UTF-8 copy, it shows the code page that copy is given. */
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
  (void)instance;
  (void)previous;
  (void)commandLine;
  (void)show;
  return (int)GetACP();
}
