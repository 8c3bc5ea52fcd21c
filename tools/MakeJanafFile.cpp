// Writes JANAF.DLP: the program part (a shared library exporting JANAF), then
// one 149-byte record per substance of the coefficient table, then the offset
// of the first record as the last 4 bytes (layout in evaluator/externals/JanafProcedure.h).
//
// The table is evaluator/externals/nasa7.tsv: the NASA seven-coefficient
// polynomials of B. J. McBride, S. Gordon, M. A. Reno, "Coefficients for
// Calculating Thermodynamic and Transport Properties of Individual Species",
// NASA TM-4513, 1993; one line per species: NAME TMIN TMAX A1..A7 (high) A1..A7 (low).
//
// Usage: ombrel_make_janaf <program part> <table> <output>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "core/BinaryIO.h"
#include "evaluator/externals/JanafProcedure.h"

int main(int argc, char** argv) {
  using namespace ombrel;
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <program part> <table> <output>\n", argv[0]);
    return 2;
  }
  std::ifstream part(argv[1], std::ios::binary);
  const std::vector<char> program((std::istreambuf_iterator<char>(part)), std::istreambuf_iterator<char>());
  std::ifstream table(argv[2]);
  if (!part || program.empty() || !table) {
    std::fprintf(stderr, "cannot read %s or %s\n", argv[1], argv[2]);
    return 1;
  }
  TBinaryWriter writer;
  writer.WriteBytes(program.data(), program.size());
  std::string line;
  std::getline(table, line);  // the header
  int32_t records = 0;
  while (std::getline(table, line)) {
    if (line.empty()) continue;
    std::istringstream fields(line);
    std::string name;
    double values[16];
    fields >> name;
    for (double& v : values) fields >> v;
    if (!fields || name.size() > kJanafNameCapacity) {
      std::fprintf(stderr, "bad line: %s\n", line.c_str());
      return 1;
    }
    writer.WriteShortString(name, kJanafNameCapacity);
    for (double v : values) writer.WriteDouble(v);
    ++records;
  }
  writer.WriteI32(static_cast<int32_t>(program.size()));
  if (writer.Size() != program.size() + records * kJanafRecordSize + 4 || !writer.Commit(argv[3])) {
    std::fprintf(stderr, "cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
