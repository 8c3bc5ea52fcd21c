#include "core/ModelRecords.h"

#include "core/CodeBuffers.h"

namespace ombrel {

TLongRect DefaultVariableRect;

TEquationRec::TEquationRec() = default;
TEquationRec::~TEquationRec() = default;
TEquationRec::TEquationRec(TEquationRec&&) noexcept = default;
TEquationRec& TEquationRec::operator=(TEquationRec&&) noexcept = default;

TEquationRecordLinks EquationRecordLinks;

void FreeEquationRecord(TEquationRec* eq) {
  if (!eq) return;
  if (EquationRecordLinks.equationFreed) EquationRecordLinks.equationFreed(eq);
  if (CurrentEquation == eq) CurrentEquation = nullptr;
  if (DetachedEquation == eq) DetachedEquation = nullptr;
  delete eq;
}

void FreeEquationChain(TEquationRec*& head) {
  while (head) {
    TEquationRec* next = head->Next;
    FreeEquationRecord(head);
    head = next;
  }
}

TDuplicateTemplateRec::~TDuplicateTemplateRec() {
  if (Equation) {
    // The template's equation stands apart from every chain: never follow its link.
    Equation->Next = nullptr;
    FreeEquationRecord(Equation);
  }
}

}  // namespace ombrel
