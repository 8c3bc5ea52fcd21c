#include "fuzz/RichTextHarness.h"

#include <cstdlib>
#include <string>

#include "core/RichText.h"

namespace ombrel::fuzz {

void ReadRichTextFromBytes(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const TRtfReadResult first = ReadRtf(bytes);
  if (!first.Ok()) return;
  const TRichDocument& doc = first.Document;
  if (doc.Paragraphs.empty() || doc.Length() != static_cast<int32_t>(doc.PlainText().size())) std::abort();
  const std::string written = WriteRtf(doc);
  const TRtfReadResult second = ReadRtf(written);
  if (!second.Ok() || !(second.Document == doc) || WriteRtf(second.Document) != written) std::abort();
  // Editing at both ends and in the middle keeps the positions consistent.
  TRichDocument edited = doc;
  const int32_t middle = edited.Length() / 2;
  edited.ChangeFormat(0, middle, [](TRichCharFormat& f) { f.Bold = !f.Bold; });
  edited.InsertText(middle, "x\ny", TRichCharFormat{});
  edited.DeleteRange(middle / 2, middle);
  if (edited.Length() != static_cast<int32_t>(edited.PlainText().size())) std::abort();
  if (edited.VisibleToFull(edited.FullToVisible(edited.Length())) > edited.Length()) std::abort();
}

}  // namespace ombrel::fuzz
