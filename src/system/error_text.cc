#include <cstring>

#include "system/file.h"

// The same words on every platform: an errno value's are the C library's.
const char* errorText(int error) {
  switch (error) {
    case kIsFifo:
      return "a FIFO, not a regular file";
    case kIsDevice:
      return "a device, not a regular file";
    case kIsSocket:
      return "a socket, not a regular file";
    case kLinkToNothing:
      return "a link to a file that does not exist";
    case kIsLink:
      return "a symbolic link, not a regular file";
    default:
      return std::strerror(error);
  }
}
