// The "Add New Constant" dialog (TNewConstDlg), engine side: a name ending in
// "#", a description, and a value with units for each unit system. One empty
// value is computed from the other through the units; two given values are
// checked against each other.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "core/BuiltInConstants.h"
#include "core/Extended.h"
#include "platform/PlatformServices.h"

namespace ombrel {

class TNewConstDlg {
 public:
  int32_t HelpContext = 307;
  std::string Caption = "Add New Constant";
  // The edits as typed.
  std::string NameE, DescriptE, SIValueE, SIUnitsE, EngValueE, EngUnitsE;
  bool ConvertEnabled = false;
  // The edit whose text is selected and focused after a refusal ("NameE",
  // "SIValueE", "EngValueE"); empty when none.
  std::string Focus;

  // Working fields of ApplyConvert.
  std::string SIValueText, EngValueText, SIUnits, EngUnits;
  Extended SIValue = 0, EngValue = 0;
  Extended Factor = 1;
  std::string FactorText;
  size_t SILength = 0, EngLength = 0;

  // The record an accepted OK made; the caller takes it.
  std::unique_ptr<TConstantRec> NewRec;

  void FormActivate();
  void SIValueEChange();
  void EngValueEChange();
  void ConvertBtnClick();
  // mrOK with NewRec filled, or mrNone: the dialog stays open.
  TModalResult OKBtnClick();
  // ErrorNumber 0 on success.
  void ApplyConvert();

 private:
  void UpdateConvert();
  bool ReadValue(const std::string& edit, const char* focus, std::string& text, Extended& value);
  bool Convert(const std::string& from, const std::string& to);
};

}  // namespace ombrel
