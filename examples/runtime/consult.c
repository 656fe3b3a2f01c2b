/*
 * Consultation runtime for the C that fendlo generates.
 *
 * The generated file asks its factors through findchar and findnum and
 * shows its conclusions through showanswer; this file supplies the three
 * and a main that runs the knowledge base's function, whose name is given
 * when compiling:
 *
 *     cc -std=gnu89 -DKB_FUNCTION=LOAN -o loan -x c LOAN.C -x none consult.c LOAN_chains.c
 *
 * (-x c because the compiler takes a capital .C for C++; LOAN_chains.c holds
 * the routine of the example's chained result.)
 *
 * Each conclusion is shown as "<result factor>: <value>". The program's exit
 * status is what the knowledge base's function returns, the number of the
 * conclusion it reached (1 for the result factor's first value), or 0 when
 * the input ended before a conclusion; 1 with a line on standard error when
 * standard input cannot be read (a directory, say). An answer line is read
 * as the knowledge base's own consultation (kbconsult) reads it.
 *
 * Written in C89 so that it builds wherever the generated file does.
 */
#include <errno.h>
#include <float.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifndef KB_FUNCTION
#error "compile with -DKB_FUNCTION=<knowledge base name>, the function that fendlo wrote"
#endif

/* An answer is at most ANSWER_LENGTH characters; its buffer also holds the
   terminating zero. */
#define ANSWER_LENGTH 200
#define ANSWER_BUFFER (ANSWER_LENGTH + 1)

/* What read_line returns besides a length. */
#define END_OF_INPUT (-1)
#define UNREADABLE_INPUT (-2)

static int first_answer = 0;

/* Reads one line from `in` into `answer` and returns the length of the
   answer: a line ends at a line feed (or at the end of the input), one
   carriage return before its end is dropped, any other carriage return
   and any zero byte are part of the answer, and the answer is cut to
   ANSWER_LENGTH characters. END_OF_INPUT when no line is left;
   UNREADABLE_INPUT when the input cannot be read (errno says why). */
static int read_line(FILE *in, char *answer)
{
    int c, length = 0, last = EOF;
    long total = 0;
    while ((c = getc(in)) != EOF && c != '\n') {
        if (length < ANSWER_LENGTH) answer[length++] = (char)c;
        total++;
        last = c;
    }
    if (c == EOF && ferror(in)) {
#ifdef EBADF
        /* A closed standard input has nothing to read, as an empty one. */
        if (errno == EBADF && total == 0) return END_OF_INPUT;
#endif
        return UNREADABLE_INPUT;
    }
    if (c == EOF && total == 0) return END_OF_INPUT;
    /* A dropped carriage return past the cut changes nothing. */
    if (last == '\r' && total <= ANSWER_LENGTH) length--;
    answer[length] = '\0';
    return length;
}

/* Reads one answer line from standard input; at the end of the input the
   consultation cannot go on. Returns 0 for a line that can be no answer (it
   holds a zero byte), 1 otherwise. */
static int read_answer(char *answer)
{
    int length = read_line(stdin, answer);
    if (length == END_OF_INPUT) {
        printf("\n");
        fprintf(stderr, "consultation ended: no more answers\n");
        exit(0);
    }
    if (length == UNREADABLE_INPUT) {
        int error = errno;
        printf("\n");
        fprintf(stderr, "standard input: %s\n", strerror(error));
        exit(1);
    }
    return memchr(answer, '\0', (size_t)length) == NULL;
}

/* The answer without the blanks and tabs around it. */
static char *trimmed(char *answer)
{
    size_t length;
    while (*answer == ' ' || *answer == '\t') answer++;
    length = strlen(answer);
    while (length > 0 && (answer[length - 1] == ' ' || answer[length - 1] == '\t')) {
        answer[--length] = '\0';
    }
    return answer;
}

/* Whether two names are the same, letter case aside. */
static int same_in_any_case(const char *a, const char *b)
{
    for (; *a != '\0' && *b != '\0'; a++, b++) {
        char x = *a >= 'A' && *a <= 'Z' ? (char)(*a - 'A' + 'a') : *a;
        char y = *b >= 'A' && *b <= 'Z' ? (char)(*b - 'A' + 'a') : *b;
        if (x != y) return 0;
    }
    return *a == *b;
}

/* The number of the value that an answer chooses, 0 for none: a value's
   name as it stands, else a value's number, else a name in any case. */
static int chosen_value(char **values, int count, const char *answer)
{
    size_t length = strlen(answer);
    int i;
    for (i = 1; i <= count; i++) {
        if (strcmp(values[i], answer) == 0) return i;
    }
    if (length > 0 && length <= 4 && strspn(answer, "0123456789") == length) {
        i = atoi(answer);
        if (i >= 1 && i <= count) return i;
    }
    for (i = 1; i <= count; i++) {
        if (same_in_any_case(values[i], answer)) return i;
    }
    return 0;
}

/* values[0] is the factor's name, values[1] to values[count] its values.
   Returns the number of the value chosen: the answer is the value's number
   or its name, in any letter case. */
int findchar(char **values, int count)
{
    char answer[ANSWER_BUFFER];
    int i, choice;

    printf("%s?\n", values[0]);
    for (i = 1; i <= count; i++) {
        printf("  %d  %s\n", i, values[i]);
    }
    for (;;) {
        printf("choose 1 to %d: ", count);
        fflush(stdout);
        if (!read_answer(answer)) continue;
        choice = chosen_value(values, count, trimmed(answer));
        if (choice != 0) {
            return choice;
        }
    }
}

/* The answer's digits, sign and decimal point, for the rounding below. */
#define KEPT_DIGITS 60

/* Writes the number that `text` stands for, rounded down to hundredths, as
   decimal text into `out` (at least KEPT_DIGITS + 4 bytes) and returns
   FLOORED. Returns NOT_A_NUMBER when the text is not a plain decimal number
   ([sign] digits [. digits] [exponent], blanks around it), and TOO_LARGE
   when it has more than KEPT_DIGITS digits before the point, leading zeros
   not counted: far beyond any float, as it stands. Below, the number is
   0.<digits> times ten to the power `point`. */
#define NOT_A_NUMBER 0
#define FLOORED 1
#define TOO_LARGE 2
static int floor_to_hundredths(const char *text, char *out)
{
    char digits[ANSWER_BUFFER];
    int count = 0, point = 0, seen_point = 0, seen_digit = 0, negative = 0, inexact = 0;
    long exponent = 0;
    char magnitude[KEPT_DIGITS + 4];
    int kept, length, i, at;

    while (*text == ' ' || *text == '\t') text++;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    for (; (*text >= '0' && *text <= '9') || (*text == '.' && !seen_point); text++) {
        if (*text == '.') {
            seen_point = 1;
        } else if (*text == '0' && count == 0) {
            /* A leading zero is no digit of the number: after the point it
               moves the first digit one place further down. */
            seen_digit = 1;
            if (seen_point) point--;
        } else {
            seen_digit = 1;
            digits[count++] = *text;
            if (!seen_point) point++;
        }
    }
    if (!seen_digit) return NOT_A_NUMBER;
    if (*text == 'e' || *text == 'E') {
        int minus = 0;
        text++;
        if (*text == '+' || *text == '-') minus = *text++ == '-';
        if (!(*text >= '0' && *text <= '9')) return NOT_A_NUMBER;
        for (; *text >= '0' && *text <= '9'; text++) {
            if (exponent < 100000L) exponent = exponent * 10 + (*text - '0');
        }
        point += (int)(minus ? -exponent : exponent);
    }
    while (*text == ' ' || *text == '\t') text++;
    if (*text != '\0') return NOT_A_NUMBER;
    if (count == 0) point = 0; /* zero, whatever its exponent */
    if (point > KEPT_DIGITS) return TOO_LARGE;
    /* The digits that stand before the point and in the first two places
       after it; any other digit that is not 0 is dropped. */
    kept = point + 2;
    for (i = kept < 0 ? 0 : kept; i < count; i++) {
        if (digits[i] != '0') inexact = 1;
    }
    /* The kept digits as hundredths, at least three of them: "0.05" is
       005, with a leading 1 when rounding down below zero carries. */
    length = kept < 3 ? 3 : kept;
    for (i = 0; i < length; i++) {
        int d = i - (length - kept);
        magnitude[i + 1] = d >= 0 && d < count ? digits[d] : '0';
    }
    magnitude[0] = '0';
    if (negative && inexact) {
        /* Down to hundredths is away from zero below zero. */
        for (i = length; magnitude[i] == '9'; i--) magnitude[i] = '0';
        magnitude[i]++;
    }
    at = 0;
    if (negative) out[at++] = '-';
    for (i = magnitude[0] == '0' ? 1 : 0; i <= length; i++) {
        if (i == length - 1) out[at++] = '.';
        out[at++] = magnitude[i];
    }
    out[at] = '\0';
    return FLOORED;
}

/* The nearest float that is not below d. Beyond the floats, d becomes an
   infinity, which stands on d's side of every threshold. */
static float float_not_below(double d)
{
    float f = (float)d;
    if ((double)f < d && f >= -FLT_MAX) {
        /* d lies within half a step above f: the smallest change that
           moves f takes it to the next float. */
        double step = d - (double)f;
        float next;
        while ((next = (float)((double)f + step)) == f) {
            step = step * 2;
        }
        f = next;
    }
    return f;
}

/* Sets *number to the number that an answer stands for, as findnum
   returns it, and returns 1; returns 0 when the answer is no decimal
   number. A decimal number only, as the knowledge base's own consultation
   takes it: no hexadecimal, no infinity, no NaN (which would fail both
   tests of a threshold). */
static int answer_number(const char *answer, float *number)
{
    char floor_text[KEPT_DIGITS + 8];
    switch (floor_to_hundredths(answer, floor_text)) {
    case FLOORED:
        *number = float_not_below(strtod(floor_text, NULL));
        return 1;
    case TOO_LARGE:
        *number = float_not_below(strtod(answer, NULL));
        return 1;
    }
    return 0;
}

/* Asks for the value of a numeric factor.

   The generated code compares the float it gets with thresholds written
   with two decimals (INCOME < 5000.00), which C reads as doubles. A float
   near the answer would miss them: 0.70 as a float is below the double
   0.70. The number returned is instead the nearest float not below the
   answer rounded down to hundredths, so it stands at or above every such
   threshold that the answer is at or above, and below every one that the
   answer is below (exactly so for answers up to 131072 in size, where
   floats are closer together than 0.01). */
float findnum(char *name)
{
    char answer[ANSWER_BUFFER];
    float number;

    for (;;) {
        printf("%s? enter a number: ", name);
        fflush(stdout);
        if (read_answer(answer) && answer_number(answer, &number)) {
            return number;
        }
    }
}

/* values is the result factor's table; val the number of the conclusion.
   A chained result is shown by its name, without the # that marks it, as
   the knowledge base's own consultation shows it. */
int showanswer(char **values, int val)
{
    const char *value = values[val];
    printf("%s: %s\n", values[0], value[0] == '#' ? value + 1 : value);
    if (first_answer == 0) {
        first_answer = val;
    }
    return val;
}

/* For the routines of chained results: hands the consultation over to the
   named continuation and returns the conclusion already shown. */
int hand_over(char *name)
{
    printf("handing over to %s\n", name);
    return first_answer;
}

int KB_FUNCTION();

int main()
{
    return KB_FUNCTION();
}
