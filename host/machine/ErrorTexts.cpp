// The descriptions of the DOS error codes, as a DOS C runtime's standard error report prints
// them.
#include "platform/Errors.h"

namespace dos {

// The texts are string literals, so the pointer stays valid for the whole run and the caller must
// not free or change it. The switch has no default, which lets a compiler that checks enum
// switches point out an enumerator added without a text.
const char* errorText(DosError error) {
    switch (error) {
    // Success has a text as well, so a caller may print any result without testing for it first.
    case DosError::None: return "Error 0";
    case DosError::InvalidFunction: return "Invalid function number";
    case DosError::FileNotFound: return "No such file or directory";
    case DosError::PathNotFound: return "Path not found";
    case DosError::TooManyOpenFiles: return "Too many open files";
    case DosError::AccessDenied: return "Permission denied";
    case DosError::InvalidHandle: return "Bad file number";
    case DosError::ArenaTrashed: return "Memory arena trashed";
    case DosError::NotEnoughMemory: return "Not enough memory";
    case DosError::InvalidBlock: return "Invalid memory block address";
    case DosError::BadEnvironment: return "Invalid environment";
    case DosError::InvalidFormat: return "Invalid format";
    case DosError::InvalidAccess: return "Invalid access code";
    case DosError::InvalidData: return "Invalid data";
    case DosError::InvalidDrive: return "Invalid drive specified";
    case DosError::CurrentDirectory: return "Attempted to remove current directory";
    case DosError::NotSameDevice: return "Not same device";
    case DosError::NoMoreFiles: return "No more files";
    case DosError::WriteFault: return "Write fault";
    case DosError::DiskFull: return "No space left on device";
    case DosError::FileExists: return "File already exists";
    }
    // Reached by a value that matches no case, such as a number cast to DosError; the result is
    // therefore never null.
    return "Unknown error";
}

} // namespace dos
