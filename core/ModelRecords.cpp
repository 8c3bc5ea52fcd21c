#include "core/ModelRecords.h"

#include <algorithm>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define OMBREL_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define OMBREL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define OMBREL_POISON(p, n) ((void)(p), (void)(n))
#define OMBREL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

#include "core/CodeBuffers.h"

namespace ombrel {

TLongRect DefaultVariableRect;

namespace {

// The equation records' pool: blocks taken from the heap and handed out record
// by record, so a record carries no allocation header and a model's records
// lie side by side. A block's pages are touched only as its records are first
// used. Freed records are kept for the next ones; when none is left in use the
// blocks go back. Trivially destructible, so records freed by other
// program-wide destructors at exit still find it.
struct TEquationPool {
  struct TBlock {
    TBlock* next;
    size_t records;
  };
  static constexpr size_t kRecord = sizeof(TEquationRec);
  static constexpr size_t kHeader = (sizeof(TBlock) + alignof(TEquationRec) - 1) / alignof(TEquationRec) *
                                    alignof(TEquationRec);
  static constexpr size_t kFirstBlock = 64;
  static constexpr size_t kLargestGrowth = 8192;

  TBlock* blocks = nullptr;
  unsigned char* unused = nullptr;     // the first record of the newest block never handed out
  unsigned char* blockEnd = nullptr;
  void* freed = nullptr;               // records given back, linked through their first bytes
  size_t inUse = 0;
  size_t expected = 0;

  void* Take() noexcept {
    void* record = nullptr;
    if (freed) {
      record = freed;
      OMBREL_UNPOISON(record, kRecord);
      freed = *static_cast<void**>(record);
    } else {
      if (unused == blockEnd && !Grow()) return nullptr;
      record = unused;
      unused += kRecord;
      OMBREL_UNPOISON(record, kRecord);
    }
    ++inUse;
    return record;
  }

  void Give(void* record) noexcept {
    if (!record) return;
    *static_cast<void**>(record) = freed;
    freed = record;
    OMBREL_POISON(record, kRecord);
    if (--inUse == 0) Release();
  }

  bool Grow() noexcept {
    const size_t growth = blocks ? std::min(blocks->records * 2, kLargestGrowth) : kFirstBlock;
    const size_t records = std::max(growth, expected);
    void* memory = ::operator new(kHeader + records * kRecord, std::nothrow);
    if (!memory) return false;
    expected = 0;
    TBlock* block = static_cast<TBlock*>(memory);
    block->next = blocks;
    block->records = records;
    blocks = block;
    unused = static_cast<unsigned char*>(memory) + kHeader;
    blockEnd = unused + records * kRecord;
    OMBREL_POISON(unused, records * kRecord);
    return true;
  }

  void Release() noexcept {
    while (blocks) {
      TBlock* next = blocks->next;
      OMBREL_UNPOISON(blocks, kHeader + blocks->records * kRecord);
      ::operator delete(blocks);
      blocks = next;
    }
    unused = blockEnd = nullptr;
    freed = nullptr;
  }
};

TEquationPool EquationPool;

// Never destroyed: a statement read while other program-wide records go at exit
// still finds it.
const TEquationSideRec& NoSideRecord() {
  static const TEquationSideRec* const none = new TEquationSideRec;
  return *none;
}

}  // namespace

void ExpectEquationRecords(size_t count) { EquationPool.expected = count; }

void* TEquationRec::operator new(std::size_t size) {
  void* record = operator new(size, std::nothrow);
  if (!record) throw std::bad_alloc();
  return record;
}

void* TEquationRec::operator new(std::size_t, const std::nothrow_t&) noexcept { return EquationPool.Take(); }

void TEquationRec::operator delete(void* block) noexcept { EquationPool.Give(block); }

void TEquationRec::operator delete(void* block, const std::nothrow_t&) noexcept { EquationPool.Give(block); }

const TEquationSideRec& TEquationRec::Side() const { return SideRecord ? *SideRecord : NoSideRecord(); }

TEquationSideRec& TEquationRec::OwnSide() {
  if (!SideRecord) SideRecord = std::make_unique<TEquationSideRec>();
  return *SideRecord;
}

TEquationSideRec::TEquationSideRec() = default;
TEquationSideRec::~TEquationSideRec() = default;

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
