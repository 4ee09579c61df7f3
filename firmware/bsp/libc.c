/* The C library functions the compiler may call on its own (structure copies
 * and clears); the firmware has no other C library. */
#include <stddef.h>

void *memcpy(void *destination, const void *source, size_t count);
void *memmove(void *destination, const void *source, size_t count);
void *memset(void *destination, int value, size_t count);

void *memcpy(void *destination, const void *source, size_t count)
{
    unsigned char *d = destination;
    const unsigned char *s = source;
    while (count-- > 0u)
        *d++ = *s++;
    return destination;
}

void *memmove(void *destination, const void *source, size_t count)
{
    unsigned char *d = destination;
    const unsigned char *s = source;
    if (d < s) {
        while (count-- > 0u)
            *d++ = *s++;
    } else {
        d += count;
        s += count;
        while (count-- > 0u)
            *--d = *--s;
    }
    return destination;
}

void *memset(void *destination, int value, size_t count)
{
    unsigned char *d = destination;
    while (count-- > 0u)
        *d++ = (unsigned char)value;
    return destination;
}
