// The Curve Fit dialog (TCurveFitDlg) with its guess (TcfGuessDlg) and
// statistics (TCFStatsDlg) dialogs, engine side: one curve of the plot shown
// is fitted by a polynomial, an exponential, a power or a logarithmic form
// (linear least squares on transformed data) or by an equation of the user's
// own (Levenberg-Marquardt with numerical derivatives and bounds), and the
// fitted curve is added to the plot. The controls are plain fields so that a
// fit runs the same with the form shown or not.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Extended.h"
#include "platform/DrawingCanvas.h"
#include "platform/PlatformServices.h"

namespace ombrel {

struct TCurveRec;
struct TEquationRec;
struct TPlotRec;

class TCurveFitDlg {
 public:
  static constexpr int32_t kMaxCoefficients = 10;
  static constexpr int32_t kFittedPoints = 31;

  TCurveFitDlg() = default;
  TCurveFitDlg(const TCurveFitDlg&) = delete;
  TCurveFitDlg& operator=(const TCurveFitDlg&) = delete;
  ~TCurveFitDlg();

  // Controls.
  std::string Caption = "Curve Fit Plotted Data";
  int32_t HelpContext = 72;
  std::vector<std::string> ListBox;
  int32_t ListBoxIndex = -1;
  std::string XNameEdit, YNameEdit;
  int32_t CheckedTag = 201;  // the checked equation-form button, 201..205
  int32_t SpinDIGTag = 1;    // the polynomial order
  bool PaintEqnVisible = true;
  int32_t PaintEqnWidth = 420;
  std::string UserEqn;
  bool UserEqnVisible = false, UserEqnSelected = false;
  std::string Focus;  // "UserEqn" when it should have the focus
  bool LegendBox = true, CopyBox = false;
  bool LegendEnabled = false, CopyEnabled = false, StatsEnabled = false;
  std::string OKCaption = "Fit";
  bool OKEnabled = true;
  bool RetryVisible = false;
  TModalResult ModalResult = mrNone;

  // State.
  std::string XName = "?9", YName = "Y";
  bool PlotState = false;
  bool CopyMode = false;
  TCurveRec* SelectedCurve = nullptr;
  int32_t NPoints = 0;
  const std::vector<Extended>* XValues = nullptr;
  const std::vector<Extended>* YValues = nullptr;
  // Normal equations, then their inverse (the covariance of the standard errors).
  std::vector<std::vector<Extended>> Matrix =
      std::vector<std::vector<Extended>>(kMaxCoefficients, std::vector<Extended>(kMaxCoefficients, 0));
  std::vector<Extended> Rhs = std::vector<Extended>(kMaxCoefficients, 0);
  std::string EqnText;
  TColorValue EqnColor = 0;
  // The equation was last shown with values (kept by a repaint until names change).
  bool ValuesShown = false;
  int32_t YVariable = 0, XVariable = 0;
  std::string Instruction1, Instruction2;
  int32_t FitKind = 1, Order = 1;
  int32_t CoefficientCount = 0;
  std::array<int32_t, kMaxCoefficients> CoefficientVars{};
  std::array<int32_t, kMaxCoefficients> CoefficientList{};  // -1 after the last
  std::array<Extended, kMaxCoefficients> Coefficients{}, StdErrors{};
  // R2 in percent, -1 when not computed; a statistic that divides by zero is NotDefinedValue.
  Extended Bias = 0, Rms = 0, LogRms = 0, R2 = -1;
  // The compiled user equation (owned).
  TEquationRec* UserCode = nullptr;

  void FormCreate();
  void FormActivate();
  void ListBoxClick();
  // Tag 201..204: the four fixed forms; 205 the user's own equation.
  void FormButtonClick(int32_t tag);
  void SpinDIGUpClick();
  void SpinDIGDownClick();
  void PaintDIGPaint(TCanvas& canvas) const;
  void XNameChange();
  void YNameChange() { XNameChange(); }
  void UserEqnChange();
  void PaintEqnPaint(TCanvas& canvas);
  void OKBtnClick();
  void StatsBtnClick();
  void CancelBtnClick();
  void RetryBtnClick();
  // The caption's close button: Exit's copy, then Cancel.
  void CloseBoxClick();
  void SetFit();
  void SetPlot();
  void GetSelectedPlotPtr();
  void GetAxisNames();
  void ClearEqn();
  void MakeEqn(bool values);
  void DrawText(TCanvas& canvas, const std::string& text, TColorValue color) const;
  void CopytoClip();
  void MakePlot();
  void doCurveFit();
  bool CheckUserEqn();
  Extended YPredicted(Extended x);

  // The numerics (also called by the tests).
  void SetupNormalEquations();
  // Solves Matrix (size x size) with `b`, leaving the inverse in `a`; false on a singular system.
  bool GaussJordan(std::vector<std::vector<Extended>>& a, int32_t size, std::vector<Extended>& b, bool showMessage);
  void NonlinearFit();
  void MarquardtStep(int32_t count, Extended& lambda, Extended& chiSquare, bool final,
                     std::array<Extended, kMaxCoefficients>& a);
  void ChiSquare(const std::array<Extended, kMaxCoefficients>& a, Extended& chiSquare,
                 std::vector<Extended>& beta, std::vector<std::vector<Extended>>& alpha);
  void ModelAndDerivatives(int32_t k, Extended& y, std::vector<Extended>& dyda);
  bool ClampToBounds(int32_t position, Extended& value) const;
  void FitStatistics();

  // The set-up dialogs' guess rows and the statistics grid read these.
  bool CoefficientInUse(int32_t number) const;
  int32_t ListPosition(int32_t number) const;

 private:
  std::string CoefficientText(int32_t position, bool values) const;
  void SetCoefficientValues(const std::array<Extended, kMaxCoefficients>& a);
  void FreeUserCode();
  std::array<Extended, kMaxCoefficients> trial_{}, best_{};
  std::vector<std::vector<Extended>> alpha_, workAlpha_, covariance_;
  std::vector<Extended> beta_, workBeta_;
  Extended bestChiSquare_ = 0;
};

class TcfGuessDlg {
 public:
  explicit TcfGuessDlg(TCurveFitDlg& fit) : fit_(fit) {}
  std::string Caption = "Guess values";
  int32_t HelpContext = 76;
  // Row 0 the titles; rows 1..7 the coefficients a0..a6.
  std::vector<std::array<std::string, 4>> Grid = std::vector<std::array<std::string, 4>>(8);
  std::array<int32_t, 4> ColWidths{50, 107, 107, 107};
  std::string MaxIt = "100", Tol = "0.001";
  std::string Focus;  // "MaxIt", "tol" or "" after a refusal
  int32_t SelectedRow = -1, SelectedCol = -1;
  TModalResult ModalResult = mrNone;

  void FormActivate();
  void OKBtnClick();

 private:
  TCurveFitDlg& fit_;
};

class TCFStatsDlg {
 public:
  explicit TCFStatsDlg(const TCurveFitDlg& fit) : fit_(fit) {}
  std::string Caption = "Curve Fit Statistics";
  int32_t HelpContext = 75;
  std::string NoPts = "No. points = ", Rms = "rms = ", Bias = "bias = ", R2 = "R^2 = ";
  std::vector<std::array<std::string, 3>> Grid = std::vector<std::array<std::string, 3>>(8);
  std::array<int32_t, 3> ColWidths{52, 108, 108};
  int32_t DefaultRowHeight = 20;
  // The grid's selection: left, top, right, bottom.
  int32_t SelLeft = 1, SelTop = 1, SelRight = 1, SelBottom = 1;
  bool Clipbox = false;

  void FormActivate();
  void GridMouseUp();
  // The selected cells as the clipboard takes them.
  std::string SelectionText() const;
  void OKBtnClick();

 private:
  const TCurveFitDlg& fit_;
};

// Set by the forms: each shows its dialog modally and returns how it ended.
extern std::function<void(TCurveFitDlg&)> ShowCurveFit;
extern std::function<TModalResult(TcfGuessDlg&)> ShowCurveFitGuess;
extern std::function<void(TCFStatsDlg&)> ShowCurveFitStats;

// The Plots menu's Curve Fit: a fresh dialog on the plot shown; after OK the
// Plot window comes to the front, shown and repainted.
void CurveFitCommand();

}  // namespace ombrel
