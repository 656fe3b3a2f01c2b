/* The C consultation runtime's reading of an answer line, for the check
   that it reads every line as kbconsult does. The runtime is included
   whole, so that its own functions, static as they are, do the reading;
   its main and the knowledge base's function are renamed out of the way. */
#define KB_FUNCTION runtime_shim_knowledge_base
#define main runtime_shim_main
#include "examples/runtime/consult.c"
#undef main

#include "fuzz/runtime_answer_shim.h"

int runtime_shim_knowledge_base() {
  return 0;
}

int runtime_read_number(const char* bytes, size_t size, float* number) {
  char answer[ANSWER_BUFFER];
  int length;
  FILE* in;

  if (size == 0) return RUNTIME_NO_LINE;
  in = fmemopen((void*)bytes, size, "r");
  if (in == NULL) return RUNTIME_NO_LINE;
  length = read_line(in, answer);
  fclose(in);
  if (length < 0) return RUNTIME_NO_LINE;
  if (memchr(answer, '\0', (size_t)length) != NULL) return RUNTIME_REFUSED;
  return answer_number(answer, number) ? RUNTIME_NUMBER : RUNTIME_REFUSED;
}
