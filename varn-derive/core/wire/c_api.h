/* The one call between the Rust bridge and the core. Nothing C++ throws
 * crosses it: every outcome comes back as a buffer. */
#ifndef VARN_C_API_H
#define VARN_C_API_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#define VARN_NOEXCEPT noexcept
#else
#define VARN_NOEXCEPT
#endif

typedef struct VarnBuffer {
  uint8_t* data;
  size_t len;
} VarnBuffer;

/* A flag of varn_derive_expand: no text records in the output, every token
 * its own record. For a compiler whose parse of source text does not give
 * the tokens the call-site span (wire.h, TextRuns). */
#define VARN_EXPAND_NO_TEXT 1u

/* Expands one derive input, given in the input wire form (wire.h), into the
 * output wire form: a status byte, then tokens or a panic message. `flags`
 * is 0 or VARN_EXPAND_NO_TEXT. The null buffer when memory ran out so far
 * that not even the panic fitted. */
VarnBuffer varn_derive_expand(const uint8_t* input, size_t len, uint32_t flags) VARN_NOEXCEPT;

/* Frees a buffer returned by varn_derive_expand. */
void varn_buffer_free(VarnBuffer buffer) VARN_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
