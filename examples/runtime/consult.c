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
 * the input ended before a conclusion.
 *
 * Written in C89 so that it builds wherever the generated file does.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifndef KB_FUNCTION
#error "compile with -DKB_FUNCTION=<knowledge base name>, the function that fendlo wrote"
#endif

#define ANSWER_LENGTH 200

static int first_answer = 0;

/* Reads one answer line without its line end; at the end of the input the
   consultation cannot go on. */
static void read_answer(char *answer)
{
    size_t length;
    if (fgets(answer, ANSWER_LENGTH, stdin) == NULL) {
        printf("\n");
        fprintf(stderr, "consultation ended: no more answers\n");
        exit(0);
    }
    length = strlen(answer);
    if (length > 0 && answer[length - 1] != '\n') {
        /* A longer line: the rest of it is not part of the answer. */
        int c;
        while ((c = getchar()) != EOF && c != '\n') {
        }
    }
    while (length > 0 && (answer[length - 1] == '\n' || answer[length - 1] == '\r')) {
        answer[--length] = '\0';
    }
}

/* values[0] is the factor's name, values[1] to values[count] its values.
   Returns the number of the value chosen. */
int findchar(char **values, int count)
{
    char answer[ANSWER_LENGTH];
    char *end;
    long choice;
    int i;

    printf("%s?\n", values[0]);
    for (i = 1; i <= count; i++) {
        printf("  %d  %s\n", i, values[i]);
    }
    for (;;) {
        printf("choose 1 to %d: ", count);
        fflush(stdout);
        read_answer(answer);
        choice = strtol(answer, &end, 10);
        if (end != answer && *end == '\0' && choice >= 1 && choice <= count) {
            return (int)choice;
        }
    }
}

/* Asks for the value of a numeric factor. */
float findnum(char *name)
{
    char answer[ANSWER_LENGTH];
    char *end;
    double number;

    for (;;) {
        printf("%s? enter a number: ", name);
        fflush(stdout);
        read_answer(answer);
        number = strtod(answer, &end);
        /* A NaN would fail both tests of a threshold. */
        if (end != answer && *end == '\0' && number == number) {
            return (float)number;
        }
    }
}

/* values is the result factor's table; val the number of the conclusion. */
int showanswer(char **values, int val)
{
    printf("%s: %s\n", values[0], values[val]);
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
