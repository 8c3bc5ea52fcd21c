/*
 * Validates a new constant, fills in whichever of its two values is missing through a unit
 * conversion, and builds the record. The edits are read into working fields by ApplyConvert, which
 * both buttons share: ConvertBtnClick copies the resulting texts back to the edits, while
 * OKBtnClick checks the name first and then turns the fields into NewRec. The global ErrorNumber
 * carries the outcome between these steps, and any nonzero value means the dialog stays open.
 */
#include "units/NewConstantDialog.h"

#include <cmath>

#include "core/ErrorState.h"
#include "core/NumberText.h"
#include "core/ShortString.h"
#include "core/UnitConversion.h"

namespace ombrel {

namespace {

constexpr int32_t kMsgInconsistentValues = 494;
constexpr int32_t kMsgEnterUnits = 495;
constexpr int32_t kMsgConstantNameUsed = 493;
// An ErrorNumber that stands for no further message: the user has already been told or asked, and
// the dialog just has to stay open.
constexpr int32_t kStayOpen = 100;
constexpr size_t kValueTextCapacity = 255;

void Warn(int32_t number) { ShowAlert(GetMessageText(number), akWarningOK, true); }

}  // namespace

void TNewConstDlg::FormActivate() {
  SILength = EngLength = 0;
  ConvertEnabled = false;
}

// True when exactly one of the two values is filled in, the case where there is something to
// compute.
void TNewConstDlg::UpdateConvert() { ConvertEnabled = (SILength == 0) != (EngLength == 0); }

void TNewConstDlg::SIValueEChange() {
  SILength = Trim(SIValueE).size();
  UpdateConvert();
}

void TNewConstDlg::EngValueEChange() {
  EngLength = Trim(EngValueE).size();
  UpdateConvert();
}

// An empty edit succeeds with UnsetValue, so callers tell a missing value by its empty text. On a
// refusal ErrorNumber is set as well, because the buttons test that and not this result.
bool TNewConstDlg::ReadValue(const std::string& edit, const char* focus, std::string& text, Extended& value) {
  text = Trim(edit).substr(0, kValueTextCapacity);
  if (text.empty()) {
    value = UnsetValue;
    return true;
  }
  bool ok = false;
  value = TextToNumber(text, ok);
  if (ok) return true;
  SetMessageParam(1, text);
  Warn(kErrInterpreting);
  Focus = focus;
  ErrorNumber = kStayOpen;
  return false;
}

// Expects ErrorNumber to be 0 on entry, which ApplyConvert sees to. After a failure it stays set,
// so the caller's plain return still reports the error.
bool TNewConstDlg::Convert(const std::string& from, const std::string& to) {
  Factor = 1;
  ConvertUnits(from, to, Factor, FactorText);
  if (ErrorNumber == 0) return true;
  ShowAlert(GetMessageText(ErrorNumber), akWarningOK, true);
  return false;
}

void TNewConstDlg::ApplyConvert() {
  ClearError();
  Focus.clear();
  if (!ReadValue(SIValueE, "SIValueE", SIValueText, SIValue)) return;
  SIUnits = Trim(SIUnitsE);
  if (!ReadValue(EngValueE, "EngValueE", EngValueText, EngValue)) return;
  EngUnits = Trim(EngUnitsE);
  // Units must be given on both sides or on neither; the message names the side that lacks them.
  if (SIUnits.empty() != EngUnits.empty()) {
    SetMessageParam(1, SIUnits.empty() ? "SI" : "English");
    Warn(kMsgEnterUnits);
    ErrorNumber = kMsgEnterUnits;
    return;
  }
  const TNumberFormat style{fkExponential, 6};
  // The factor runs from the given side to the missing one: 2 with units m and cm gives Factor 100
  // and an English value of 200.
  if (!SIValueText.empty() && EngValueText.empty()) {
    if (!Convert(SIUnits, EngUnits)) return;
    EngValue = SIValue * Factor;
    EngValueText = NumberToText(style, EngValue);
  } else if (SIValueText.empty() && !EngValueText.empty()) {
    if (!Convert(EngUnits, SIUnits)) return;
    SIValue = EngValue * Factor;
    SIValueText = NumberToText(style, SIValue);
  } else {
    if (!Convert(EngUnits, SIUnits)) return;
    // The tolerance is a thousandth of the SI value: against 100, an English value that converts
    // to 100.05 passes, while 100.2 asks the user. Yes keeps both values as typed.
    if (std::fabs(SIValue - EngValue * Factor) > std::fabs(SIValue * 0.001L) &&
        ShowAlert(GetMessageText(kMsgInconsistentValues), akInfoYesNo, false) != mrYes)
      ErrorNumber = kStayOpen;
  }
}

void TNewConstDlg::ConvertBtnClick() {
  ApplyConvert();
  if (ErrorNumber != 0) return;
  SIValueE = SIValueText;
  EngValueE = EngValueText;
}

// Only leading blanks are trimmed, so a blank after the "#" fails the name test. The name is
// compared without regard to case: "g#" is refused when "G#" exists.
TModalResult TNewConstDlg::OKBtnClick() {
  Focus.clear();
  const std::string name = TrimLeft(NameE);
  if (name.empty()) {
    Focus = "NameE";
    return mrNone;
  }
  const std::string upper = UpperCase(name);
  if (name.back() != '#' || upper[0] < 'A' || upper[0] > 'Z') {
    Warn(kErrConstantName);
    Focus = "NameE";
    return mrNone;
  }
  for (const TConstantRec& c : ConstantsList)
    if (UpperCase(c.Name) == upper) {
      Warn(kMsgConstantNameUsed);
      Focus = "NameE";
      return mrNone;
    }
  ApplyConvert();
  if (ErrorNumber != 0) {
    // A refused OK leaves the dialog open with nothing kept.
    ClearError();
    return mrNone;
  }
  auto rec = std::make_unique<TConstantRec>();
  // Texts are cut to the record's capacities here. In each pair the SI side comes first and the
  // English side second.
  rec->Name = name.substr(0, kConstantNameCapacity);
  rec->Description = DescriptE.substr(0, kConstantDescriptionCapacity);
  rec->ValueText = {SIValueText.substr(0, kConstantFieldCapacity), EngValueText.substr(0, kConstantFieldCapacity)};
  rec->Value = {SIValue, EngValue};
  rec->Units = {SIUnits.substr(0, kConstantFieldCapacity), EngUnits.substr(0, kConstantFieldCapacity)};
  NewRec = std::move(rec);
  return mrOK;
}

}  // namespace ombrel
