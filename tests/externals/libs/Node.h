/* The list form of the arguments, as the program passes it. */
#ifndef OMBREL_TEST_NODE_H
#define OMBREL_TEST_NODE_H
#include <stdint.h>
typedef struct Node {
  double value;
  struct Node* next;
} Node;
#endif
