// The Preferences dialog on screen: a tab bar over ten pages and a panel of
// OK, Cancel, Store, Load and Help. Every control is named as the engine's
// field it shows (TPreferencesDlg); the window copies the fields into the
// controls (Push) and back (Pull) around each handler it calls.
#pragma once

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "shell/PreferencesDialog.h"
#include "platform/qt/DlgForm.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;

namespace ombrel {

class TPreferencesDlgForm : public TDlgForm {
 public:
  TPreferencesDlgForm(TPreferencesDlg& dialog, QWidget* parent = nullptr);
  ~TPreferencesDlgForm() override;

  TPreferencesDlg& Dialog;
  QTabBar* TabSet = nullptr;
  QStackedWidget* Notebook = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;

  // The engine's fields into the controls, and the controls' values back.
  void Push();
  void Pull();
  // Shows the dialog modally: mrOK or mrCancel.
  static TModalResult Run(TPreferencesDlg& dialog, QWidget* parent);
  // Cancel, Escape and the close box: the settings are put back.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* BuildUnitSystemPage();
  QWidget* BuildStopCritPage();
  QWidget* BuildIntegrationPage();
  QWidget* BuildOptionsPage();
  QWidget* BuildGeneralPage();
  QWidget* BuildEquationsPage();
  QWidget* BuildPrinterPage();
  QWidget* BuildPlotsPage();
  QWidget* BuildComplexPage();
  QWidget* BuildDirectoriesPage();

  // Runs an engine handler between Pull and Push.
  void Handle(const std::function<void()>& handler);
  void FocusChanged(QWidget* old, QWidget* now);
  void FocusRefused();
  void OKClick();
  void StoreClick();
  // The field being left by the focus: its exit check; false when refused.
  bool ExitCheck(QWidget* field, const std::string& next);

  // What Push and Pull do, control by control.
  std::vector<std::function<void()>> pushes_, pulls_;
  QWidget* pressurePanel_ = nullptr;
  QLineEdit* pWidth_ = nullptr;
  QLineEdit* pHeight_ = nullptr;
  QLineEdit* plotFontSize_ = nullptr;
  bool pushing_ = false;
  bool activated_ = false;
  bool exitRefused_ = false;
};

}  // namespace ombrel
