/* MyFunc.dlf: MYFUNC(x, y) = 2 x + y; the text "fail" is answered with a
   message, and mode -1 with the calling example. */
#include <string.h>
#include "Node.h"

long double MYFUNC(char* text, int32_t mode, Node* inputs) {
  if (mode == -1) {
    strcpy(text, "Y = MYFUNC(X, Y)");
    return 0;
  }
  if (strcmp(text, "fail") == 0) {
    strcpy(text, "MYFUNC was asked to fail");
    return 0;
  }
  long double sum = 0, weight = 2;
  for (Node* n = inputs; n; n = n->next) {
    sum += weight * n->value;
    weight = 1;
  }
  /* The length of the text shows which text arrived. */
  return sum + (long double)strlen(text) / 1000;
}
