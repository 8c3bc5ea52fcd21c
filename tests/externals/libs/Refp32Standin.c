/* A stand-in for the outside fluid-property library: it follows the interface
   the program relies on and records what it was sent. The results are made
   from the inputs so that a test can tell which values arrived where:
   R[0] = first state value, R[1] = second, R[k] = 100 k + first - second / 1000.
   Code 19.01 answers the molar mass of the composition that follows it as
   R[n]: 20 for the first component, 40 for the second. A fluid named BAD is
   refused at the set-up call with error 7. */
#include <stdio.h>
#include <string.h>
#include <stdint.h>

static char lastRequest[256];
static double lastInputs[32];
static int32_t lastInputCount = 0;
static int32_t calls = 0;
static int32_t components = 1;

void StandinLast(char* request, double* inputs, int32_t* inputCount, int32_t* callCount) {
  strcpy(request, lastRequest);
  memcpy(inputs, lastInputs, sizeof lastInputs);
  *inputCount = lastInputCount;
  *callCount = calls;
}

void StandinReset(void) {
  lastRequest[0] = 0;
  lastInputCount = 0;
  calls = 0;
}

void REFP32(char* text, int32_t length, int32_t* error, int32_t* inputCount, double* inputs,
            int32_t* outputCount, double* outputs) {
  ++calls;
  if (*error == -1) {
    if (strstr(text, "|BAD.FLD|")) {
      strcpy(text, "Fluid BAD could not be read");
      *error = 7;
      return;
    }
    components = (int32_t)inputs[0];
    return;
  }
  if (inputs[0] > 19.0 && inputs[0] < 19.02) {
    double m = 0;
    for (int32_t i = 0; i < components; ++i) m += inputs[1 + i] * 20.0 * (i + 1);
    outputs[components] = m;
    return;
  }
  snprintf(lastRequest, sizeof lastRequest, "%.*s", (int)length, text);
  lastInputCount = *inputCount;
  for (int32_t i = 0; i < *inputCount && i < 32; ++i) lastInputs[i] = inputs[i];
  for (int32_t k = 0; k < 200; ++k) outputs[k] = 100.0 * k + inputs[1] - inputs[2] / 1000.0;
  outputs[0] = inputs[1];
  outputs[1] = inputs[2];
}
