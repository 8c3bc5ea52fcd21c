/* VERAVEZ6.FDL: the file through which the user-library scan registers the
   outside fluid-property procedure. Its calls are answered by the program,
   which loads the outside library itself; called directly, it says so. */
#include <string.h>
#include <stdint.h>

void VERAVEZ6(char* text, int32_t length, int32_t* error, int32_t* inputCount, double* inputs,
              int32_t* outputCount, double* outputs) {
  strcpy(text, "VERAVEZ6 is answered by the program.");
  *error = 99;
}
