#pragma once

#ifdef _WIN32
#include "store/windowsfilesystem.h"
#else
#include "store/posixfilesystem.h"
#endif

namespace tessarine::store {

// The file-system seam of the platform the program was built for.
#ifdef _WIN32
using NativeFileSystem = WindowsFileSystem;
#else
using NativeFileSystem = PosixFileSystem;
#endif

} // namespace tessarine::store
