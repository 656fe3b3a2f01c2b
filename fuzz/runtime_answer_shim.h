/* The C consultation runtime's reading of one answer line from memory. */
#ifndef KBTOOLS_RUNTIME_ANSWER_SHIM_H
#define KBTOOLS_RUNTIME_ANSWER_SHIM_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#define RUNTIME_NO_LINE 0 /* the bytes hold no line */
#define RUNTIME_REFUSED 1 /* the first line is no number: asked again */
#define RUNTIME_NUMBER 2  /* the first line is a number: *number */

/* What the runtime's findnum makes of the first line of the bytes. */
int runtime_read_number(const char* bytes, size_t size, float* number);

#ifdef __cplusplus
}
#endif

#endif
