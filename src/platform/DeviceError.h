#pragma once
// What went wrong on a raw drive, in the terms its callers report to the user.
namespace platform {

enum class DeviceError {
    kNone = 0,
    kNoAdminRights,   // EACCES, EPERM
    kWriteProtected,  // EROFS
    kNoDevice,        // the drive or its medium is gone
    kBadSectorSize,   // the device does not use 512-byte sectors
    kOutOfRange,      // a position outside the device
    kIoError,         // anything else, a short transfer included
};

// Maps an errno value; 0 maps to kNone.
DeviceError DeviceErrorFromErrno(int err);

}  // namespace platform
