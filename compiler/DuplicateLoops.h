// DUPLICATE loops: the lines between DUPLICATE and END are collected and
// expanded once per value of the loop index, when the END of the outermost
// loop is read. One inner loop may stand in an outer loop's body, where a line
// "DUPLICATE" marks its place.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ombrel {

// One body line of a loop, with its place in the Equations text.
struct TDuplicateLineRec {
  std::string Text;
  int32_t FromChar = 0;
  int32_t ToChar = 0;
  int32_t Line = 0;
};

// One loop. DuplicateList owns the records, outermost first; Parent and Inner
// point into it.
struct TDuplicateRec {
  TDuplicateRec* Parent = nullptr;
  TDuplicateRec* Inner = nullptr;
  int32_t CurrentValue = -999;
  int32_t LowerValue = -999;
  std::string LowerText;            // (255)
  std::string UpperText;            // (255)
  std::vector<TDuplicateLineRec> Lines;
  int32_t FromChar = 0;
  int32_t ToChar = 0;
  int32_t Line = 0;
  std::string IndexName;            // as written (30)
  uint8_t Substituted = 0;
};

// The loops of the current outermost loop, outermost first.
extern std::vector<std::unique_ptr<TDuplicateRec>> DuplicateList;
// The loop whose lines are being collected; nullptr when none is open.
extern TDuplicateRec* CurrentDuplicate;
// An inner loop of the current outermost loop has ended.
extern bool InnerDuplicateClosed;
// Message 477 was shown (cleared by the model reset).
extern bool DuplicateWarningShown;

// True when the line belongs to a DUPLICATE loop and was taken.
bool ProcessDuplicateLine(std::string& line);
// A loop is being collected.
bool DuplicateLoopOpen();
// `upperName` is the index of a loop being collected or expanded.
bool IsDuplicateIndex(const std::string& upperName);
// Frees every loop record.
void DisposeDuplicates();

}  // namespace ombrel
