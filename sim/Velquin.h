#pragma once

// The six functions of the USB link library, as the program finds them by
// name. The library is built with hidden visibility; these alone are
// exported.

#include <stdint.h>

#define VELQUIN_EXPORT __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

// The device type of the attached gauge (0 for none), opening a session.
VELQUIN_EXPORT uint8_t InitUSB(void);
VELQUIN_EXPORT uint8_t CloseUSB(void);
// serviceBuffer: the 8-byte command block.
VELQUIN_EXPORT uint8_t SendServiceBuffer(uint8_t* serviceBuffer);
VELQUIN_EXPORT uint8_t CheckServiceBuffer(uint8_t* serviceBuffer);
// bulkBuffer holds highestIndex + 1 bytes; the program passes 256, 256, 0.
VELQUIN_EXPORT uint8_t CheckBulkBuffer(uint8_t* bulkBuffer, int32_t highestIndex, int32_t length,
                                       int32_t zero);
VELQUIN_EXPORT uint8_t SendBulkBuffer(uint8_t* bulkBuffer, int32_t highestIndex, int32_t length,
                                      int32_t zero);

#ifdef __cplusplus
}
#endif
