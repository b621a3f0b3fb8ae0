// Included ahead of file_windows.cc in the test build of it, so that
// its Win32 calls go through win32_faults.h.
#pragma once

#include "win32_faults.h"

#define CreateFileW faultyCreateFileW
#define ReadFile faultyReadFile
#define WriteFile faultyWriteFile
#define SetFilePointerEx faultySetFilePointerEx
#define SetEndOfFile faultySetEndOfFile
#define FlushFileBuffers faultyFlushFileBuffers
#define CloseHandle faultyCloseHandle
#define LockFileEx faultyLockFileEx
#define SetFileInformationByHandle faultySetFileInformationByHandle
#define GetFileSizeEx faultyGetFileSizeEx
