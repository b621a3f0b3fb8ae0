// What the Windows file layer decides by itself, declared here so that its
// tests can ask it.
#pragma once

#include <cstdint>

#include "files/file.h"

// What the error of a lock that was refused says: another program holds the
// byte (kBusy), the file system has no such locks (kUnsupported), or the
// lock failed otherwise (kFailed).
LockResult lockResultOfError(std::uint32_t error);
