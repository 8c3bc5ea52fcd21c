// The Linear Regression dialog (TLinearRegressionDlg) and its statistics
// dialog (TLinRegressStatsDlg), engine side: a least-squares polynomial of up
// to six table columns, with cross terms, fitted through the normal
// equations. The controls are plain fields so that the fit runs the same with
// the form shown or not; the equation is drawn on any canvas.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Extended.h"
#include "platform/DrawingCanvas.h"
#include "plotsetup/PlotSetupDialog.h"

namespace ombrel {

class TLinearRegressionDlg {
 public:
  static constexpr int32_t kTermSlots = 42;
  static constexpr int32_t kMaxIndependent = 6;
  static constexpr int32_t kEquationCapacity = 4096;
  static constexpr int32_t kImageHeight = 300;

  // Controls.
  std::string Caption = "Linear Regression";
  int32_t HelpContext = 175;
  std::vector<TPlotSetup::TKindEntry> WhichTableBox;
  int32_t WhichTableIndex = -1;
  std::vector<std::string> TableIDBox;
  int32_t TableIDIndex = 0;
  bool TableIDVisible = false;
  std::vector<std::string> ListBox1;  // dependent: one choice
  int32_t ListBox1Index = -1;
  std::vector<std::string> ListBox2;  // independent: each click toggles one
  std::vector<bool> ListBox2Selected;
  std::string Focus;
  TDialogEdit SpinFirst{"SpinFirst", &Focus}, SpinLast{"SpinLast", &Focus};
  int32_t SpinMin = 1, SpinMax = 1;
  bool CrossTermsBox = false;
  std::string OKCaption = "Fit", CancelCaption = "Cancel", ExcludeCaption = "Exclude";
  bool OKEnabled = false, StatsEnabled = false, ExcludeEnabled = false;
  // The scroll box's client width and the vertical range the drawing needs.
  int32_t ClientWidth = 560;
  int32_t ScrollRange = 0;

  // State.
  int32_t TableKind = 1;
  int32_t Order = 2;
  bool CrossTerms = false;
  bool Results = false;
  std::string Equation;
  int32_t IndependentCount = 0;
  std::array<int32_t, kMaxIndependent> Independent{};
  std::array<std::array<int32_t, kMaxIndependent>, kTermSlots> Exponents{};
  std::array<TRect, kTermSlots> TermBoxes{};
  int32_t TermBoxCount = 0;
  int32_t AllowedFirst = 1, AllowedLast = 1;
  int32_t SelectedTerm = -1;
  std::array<int32_t, 5> RememberedTable{};
  int32_t RowOffset = 0;
  int32_t FirstRow = 1, LastRow = 1;
  int32_t LastTerm = 0;
  std::array<bool, kTermSlots> Excluded{};
  std::array<Extended, kTermSlots> Coefficients{}, StdErrors{};
  Extended Bias = 0, Rms = 0, R2 = 0;

  void FormCreate();
  void FormActivate();
  void FormDeactivate();
  void SetList1();
  void SetList2();
  void SetRows();
  void TableIDFill();
  void TableIDBoxChange();
  void WhichTableBoxChange();
  void ListBox1Click();
  void ListBox2Click();
  void CrossTermsBoxClick();
  void SpinDIGUpClick();
  void SpinDIGDownClick();
  void MakeEqn(bool values);
  void ClearEqn() { TermBoxCount = 0; }
  // Draws the equation from (5, 5) and records the term boxes; while
  // defining, excluded terms are crossed out.
  void DrawEqn(TCanvas& canvas);
  // Selects the term under (x, y) while defining; true when the choice changed.
  bool ImageMouseDown(int32_t x, int32_t y);
  void ExcludeBtnClick();
  bool DoFit();
  // "Fit" while defining, "Copy" after a fit; the dialog stays open.
  void OKBtnClick();

  // The value of term `term` in `row`; 1 for the constant term.
  Extended TermValue(int32_t term, int32_t row) const;
  Extended PredictedValue(int32_t row) const;

 private:
  Extended RegressionCellValue(int32_t variable, int32_t row) const;
  bool BuildNormalEquations(std::vector<std::vector<Extended>>& a, std::vector<Extended>& b,
                            const std::vector<int32_t>& terms) const;
  void FitStatistics();
  std::string CoefficientText(int32_t term, bool values) const;
  std::string VariableName(int32_t listIndex) const;
  void RefreshForTable();
  bool FitAllowed() const;
  void RebuildEquation();
};

// Gauss-Jordan elimination with full pivoting and one right-hand side: the
// solution replaces b and the inverse replaces a. False on a singular matrix
// (384, shown unless the caller shows its errors itself). The curve fit
// solves through it too.
bool GaussJordanSolve(std::vector<std::vector<Extended>>& a, int32_t n, std::vector<Extended>& b,
                      bool showMessage = true);

class TLinRegressStatsDlg {
 public:
  explicit TLinRegressStatsDlg(const TLinearRegressionDlg& fit) : fit_(fit) {}
  std::string Caption = "Linear Regression Coefficients";
  int32_t HelpContext = 175;
  std::string NoPts, Rms, Bias, R2;
  // Row 0 the header; column 0 the coefficient names.
  std::vector<std::array<std::string, 3>> Grid;
  bool VerticalScrollBar = false;
  int32_t DefaultRowHeight = 20, GridWidth = 272, ClientWidth = 270;
  std::array<int32_t, 3> ColWidths{52, 108, 108};
  bool Clipbox = false;

  void FormActivate();
  void OKBtnClick();
  // The value cells of every row but the header, a tab between, CR LF between rows.
  std::string GridText() const;
  void CopytoClip() const;

 private:
  const TLinearRegressionDlg& fit_;
};

// Shows the dialog modally (the form installs it); unset, nothing is shown.
extern std::function<void(TLinearRegressionDlg&)> ShowLinearRegression;
// The Tables menu's Linear Regression: a fresh dialog, shown and freed.
void LinearRegressionCommand();

// Scientific notation with `digits` significant digits: one digit, the point,
// the rest, "E", the sign and at least two exponent digits (1.2346E+02).
std::string RegressionScientific(Extended x, int32_t digits);
// A statistic as the statistics dialogs show it: RegressionScientific, or
// "not defined" for NotDefinedValue.
std::string StatisticText(Extended x, int32_t digits);
// "R^2 = 98.76%", or "R^2 = not defined".
std::string R2Text(Extended r2);

}  // namespace ombrel
