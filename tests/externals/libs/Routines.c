/* Routines.dll: routines announced by name lists. ALPHA and BETA are
   functions, and a function listed under a name of 40 characters, exported
   under its first 30; SPLIT is a standard procedure and FSPLIT a FORTRAN one;
   GAMMA is announced but not exported. */
#include <string.h>
#include "Node.h"

void DLFNames(char* buffer) { strcpy(buffer, "ALPHA,BETA,,ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMN"); }
void DLPNames(char* buffer) { strcpy(buffer, "SPLIT,GAMMA"); }
void FDLNames(char* buffer) { strcpy(buffer, "FSPLIT"); }

long double ALPHA(char* text, int32_t mode, Node* inputs) { return inputs ? inputs->value + 1 : -1; }
long double BETA(char* text, int32_t mode, Node* inputs) { return inputs ? inputs->value * 10 : -1; }
long double ABCDEFGHIJKLMNOPQRSTUVWXYZABCD(char* text, int32_t mode, Node* inputs) { return 30; }

static int splitCalls = 0;
int SplitCalls(void) { return splitCalls; }

/* SPLIT(x : x/3, 2x/3) */
void SPLIT(char* text, int32_t mode, Node* inputs, Node* outputs) {
  ++splitCalls;
  outputs->value = inputs->value / 3;
  outputs->next->value = 2 * inputs->value / 3;
}

static int fsplitCalls = 0;
int FsplitCalls(void) { return fsplitCalls; }

/* FSPLIT(x, y : x + y, x - y); code 3 when y is negative, with the text left as it came. */
void FSPLIT(char* text, int32_t length, int32_t* error, int32_t* inputCount, double* inputs,
            int32_t* outputCount, double* outputs) {
  ++fsplitCalls;
  if (*inputCount != 2 || *outputCount != 2) {
    strcpy(text, "FSPLIT takes 2 inputs and 2 outputs");
    *error = 1;
    return;
  }
  if (inputs[1] < 0) {
    *error = 3;
    return;
  }
  outputs[0] = inputs[0] + inputs[1];
  outputs[1] = inputs[0] - inputs[1];
}
