/*
 * Formatted output written byte by byte through bsp_putc. xil_printf scans the format and parses
 * the flags '-' and '0', a width from digits or '*', and any run of 'l'. It then hands integers to
 * put_number and characters or strings to put_text. Both helpers pad with spaces before the text,
 * or after it when '-' is given. Numbers get zeros after the sign instead when '0' comes without
 * '-'. No precision is parsed.
 */
#include <limits.h>
#include <stdarg.h>

#include "bsp_printf.h"

struct conversion
{
    int left; /* '-' */
    int zero; /* '0' */
    int width;
};

static void put_padding(u8 fill, int count)
{
    /* A count of zero or less, as when the text is wider than the field, pads nothing. */
    for (; count > 0; count--)
        bsp_putc(fill);
}

static void put_text(const char *text, int length, const struct conversion *c)
{
    if (!c->left)
        put_padding(' ', c->width - length);
    for (int n = 0; n < length; n++)
        bsp_putc((u8)text[n]);
    if (c->left)
        put_padding(' ', c->width - length);
}

static void put_number(unsigned long long magnitude, int negative, unsigned base, int upper,
                       const struct conversion *c)
{
    const char *digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char reversed[24]; /* 2^64 has 20 decimal digits */
    int count = 0;

    /* The do-while emits at least one digit, so zero prints as "0"; digits come out least
       significant first and are written back in reverse. */
    do {
        reversed[count++] = digits[magnitude % base];
        magnitude /= base;
    } while (magnitude != 0u);

    int length = count + (negative ? 1 : 0);
    /* Example: -42 with %05d has length 3, so "-", two zeros, then "42" give "-0042". */
    if (c->zero && !c->left) {
        if (negative)
            bsp_putc('-');
        put_padding('0', c->width - length);
    } else {
        if (!c->left)
            put_padding(' ', c->width - length);
        if (negative)
            bsp_putc('-');
    }
    while (count > 0)
        bsp_putc((u8)reversed[--count]);
    if (c->left)
        put_padding(' ', c->width - length);
}

void xil_printf(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    for (const char *f = format; *f != '\0'; f++) {
        if (*f != '%') {
            bsp_putc((u8)*f);
            continue;
        }
        const char *start = f++;
        struct conversion c = {0, 0, 0};
        for (;; f++) {
            if (*f == '-')
                c.left = 1;
            else if (*f == '0')
                c.zero = 1;
            else
                break;
        }
        if (*f == '*') {
            c.width = va_arg(args, int);
            if (c.width < 0) {
                c.left = 1;
                /* A negative '*' width means left-justify with its magnitude; INT_MIN has no
                   positive counterpart, so it becomes width 0. */
                c.width = c.width == INT_MIN ? 0 : -c.width;
            }
            f++;
        } else {
            for (; *f >= '0' && *f <= '9'; f++)
                c.width = c.width < 10000 ? c.width * 10 + (*f - '0') : c.width;
        }
        int longs = 0;
        /* Two or more 'l' read a long long, one reads a long, none reads an int. */
        for (; *f == 'l'; f++)
            longs++;

        switch (*f) {
        case 'd':
        case 'i': {
            long long v = longs >= 2   ? va_arg(args, long long)
                          : longs == 1 ? va_arg(args, long)
                                       : va_arg(args, int);
            /* the magnitude of the most negative value only fits unsigned */
            unsigned long long m = v < 0 ? 0ull - (unsigned long long)v : (unsigned long long)v;
            put_number(m, v < 0, 10u, 0, &c);
            break;
        }
        case 'u':
        case 'x':
        case 'X': {
            unsigned long long v = longs >= 2   ? va_arg(args, unsigned long long)
                                   : longs == 1 ? va_arg(args, unsigned long)
                                                : va_arg(args, unsigned);
            put_number(v, 0, *f == 'u' ? 10u : 16u, *f == 'X', &c);
            break;
        }
        case 'c': {
            /* A char argument is promoted to int through the variadic call, so it is read as int. */
            char ch = (char)va_arg(args, int);
            put_text(&ch, 1, &c);
            break;
        }
        case 's': {
            const char *s = va_arg(args, const char *);
            if (s == NULL)
                s = "(null)";
            int length = 0;
            while (s[length] != '\0')
                length++;
            put_text(s, length, &c);
            break;
        }
        case '%':
            bsp_putc('%');
            break;
        default:
            /* unknown or cut short: write what was there, stop at the end */
            for (const char *p = start; p <= f && *p != '\0'; p++)
                bsp_putc((u8)*p);
            /* When the format ends inside a conversion, stepping back lets the outer f++ land on
               the terminator and stop there. */
            if (*f == '\0')
                f--;
            break;
        }
    }
    va_end(args);
}
