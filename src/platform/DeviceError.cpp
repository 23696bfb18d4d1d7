#include "platform/DeviceError.h"

#include <cerrno>

namespace platform {

DeviceError DeviceErrorFromErrno(int err)
{
    switch (err) {
    case 0: return DeviceError::kNone;
    case EACCES:
    case EPERM: return DeviceError::kNoAdminRights;
    case EROFS: return DeviceError::kWriteProtected;
    case ENOENT:
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM: return DeviceError::kNoDevice;
    case EINVAL: return DeviceError::kOutOfRange;
    default: return DeviceError::kIoError;
    }
}

}  // namespace platform
