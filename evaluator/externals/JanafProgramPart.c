/* The program part of JANAF.DLP. The file is registered like any user
   procedure and must load as a shared library exporting JANAF; its calls are
   answered by the program itself, which reads the substance records appended
   after this part. Called directly, it says so. */
#include <string.h>
#include <stdint.h>

typedef struct Node {
  double value;
  struct Node* next;
} Node;

void JANAF(char* text, int32_t mode, Node* inputs, Node* outputs) {
  if (mode == -1) {
    strcpy(text, "CALL JANAF('Substance',T:CP,H,S)");
    return;
  }
  strcpy(text, "JANAF is answered by the program.");
}
