// The Win32 calls of the Windows file layer, as a test build makes
// them: each is counted, logged with the name of the file it is on, and
// fails where the test says, with the error it says.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

enum class Win32Call {
  kCreateFile,
  kReadFile,
  kWriteFile,
  kSetFilePointer,
  kSetEndOfFile,
  kFlushFileBuffers,
  kCloseHandle,
  kLockFileEx,
  kSetFileInformation,
  kGetFileSize,
};

struct Win32Step {
  Win32Call call;
  std::string name;  // as the file was opened by
};

// Forgets the log and every failure.
void resetWin32Faults();
// The calls so far.
std::vector<Win32Step> win32Calls();
const char* nameOf(Win32Call call);
// Call `index` (from 0, since the reset) fails with `error`; with `forGood`
// so does every later call of its kind on its file.
void failWin32Call(std::size_t index, DWORD error, bool forGood = false);

HANDLE faultyCreateFileW(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                         DWORD disposition, DWORD flags, HANDLE model);
BOOL faultyReadFile(HANDLE file, LPVOID buffer, DWORD size, LPDWORD count, LPOVERLAPPED at);
BOOL faultyWriteFile(HANDLE file, LPCVOID bytes, DWORD size, LPDWORD count, LPOVERLAPPED at);
BOOL faultySetFilePointerEx(HANDLE file, LARGE_INTEGER to, PLARGE_INTEGER now, DWORD method);
BOOL faultySetEndOfFile(HANDLE file);
BOOL faultyFlushFileBuffers(HANDLE file);
BOOL faultyCloseHandle(HANDLE file);
BOOL faultyLockFileEx(HANDLE file, DWORD flags, DWORD reserved, DWORD low, DWORD high,
                      LPOVERLAPPED at);
BOOL faultySetFileInformationByHandle(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, LPVOID info,
                                      DWORD size);
BOOL faultyGetFileSizeEx(HANDLE file, PLARGE_INTEGER size);
