#pragma once

// The six functions of the USB link library, as the program finds them by
// name. These alone are exported: on Windows through Velquin.def, by their
// undecorated names; elsewhere the library is built with hidden visibility.
// On Windows they use __stdcall, the likely convention of the gauge's own
// link library; a second build with VELQUIN_CDECL uses __cdecl, for the
// tests that the program takes either (device/LinkFunction.h). On 64-bit
// Windows there is only one convention and the keyword changes nothing.

#include <stdint.h>

#if defined(_WIN32) && defined(VELQUIN_CDECL)
#define VELQUIN_EXPORT
#define VELQUIN_CALL __cdecl
#elif defined(_WIN32)
#define VELQUIN_EXPORT
#define VELQUIN_CALL __stdcall
#else
#define VELQUIN_EXPORT __attribute__((visibility("default")))
#define VELQUIN_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

// The device type of the attached gauge (0 for none), opening a session.
VELQUIN_EXPORT uint8_t VELQUIN_CALL InitUSB(void);
VELQUIN_EXPORT uint8_t VELQUIN_CALL CloseUSB(void);
// serviceBuffer: the 8-byte command block.
VELQUIN_EXPORT uint8_t VELQUIN_CALL SendServiceBuffer(uint8_t* serviceBuffer);
VELQUIN_EXPORT uint8_t VELQUIN_CALL CheckServiceBuffer(uint8_t* serviceBuffer);
// bulkBuffer holds highestIndex + 1 bytes; the program passes 256, 256, 0.
VELQUIN_EXPORT uint8_t VELQUIN_CALL CheckBulkBuffer(uint8_t* bulkBuffer, int32_t highestIndex,
                                                    int32_t length, int32_t zero);
VELQUIN_EXPORT uint8_t VELQUIN_CALL SendBulkBuffer(uint8_t* bulkBuffer, int32_t highestIndex,
                                                   int32_t length, int32_t zero);

#ifdef __cplusplus
}
#endif
