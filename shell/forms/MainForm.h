// The main window on screen: a multiple-document frame with the main menu made
// from the menu tree. It forwards the menu commands to the engine side
// (TKUV_D), keeps the child windows by slot, applies the idle pass and runs
// the message hook as an application event filter.
#pragma once

#include <QAction>
#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "core/WindowLinks.h"
#include "platform/qt/MdiHost.h"
#include "shell/MainWindow.h"

class QDialog;
class QKeyEvent;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;

namespace ombrel {

class TGForm;

class TKUV_DForm : public TMdiHost, public TMainFrameView {
 public:
  explicit TKUV_DForm(TKUV_D& engine);
  ~TKUV_DForm() override;

  TKUV_D& Engine() { return engine_; }
  // TMdiHost
  QMdiArea* MdiArea() override { return mdi_; }
  void SetChildWindow(int32_t slot, TGForm* form) override;
  TGForm* ChildWindow(int32_t slot) const override;
  void SetCommand(const std::string& name, std::function<void()> run) override { commands_[name] = std::move(run); }
  void RunCommand(const std::string& name) override { Command(name); }

  void SetSearchDialogs(QDialog* find, QDialog* replace);
  // The menu item's action, by the item's name.
  QAction* Action(const std::string& name) const;
  // While set, the user's input to this window waits (start-up, a command).
  void SetBusy(bool busy) { busy_ += busy ? 1 : -1; }
  // Runs one idle pass now (the event loop runs it whenever it is about to wait).
  void Idle();

  // TMainFrameView
  void RunFindDialog() override;
  void RunReplaceDialog() override;
  void CloseMainWindow() override;
  void FileMenuChanged() override;
  void HelpMenuChanged() override;
  void TopMenusChanged() override;
  void SetCaption(const std::string& caption) override;
  void FitEquationsWindow() override;
  void TileWindows() override;
  void CascadeWindows() override;
  void SetAutoSaveTimer(bool enabled, int32_t intervalMs) override;

  // TChildWindowLink
  bool Exists(int32_t slot) const override;
  void ShowAndFocus(int32_t slot) override;
  bool Shown(int32_t slot) const override;
  void Close(int32_t slot) override;
  void Release(int32_t slot) override;
  int32_t ActiveSlot() const override;
  std::string Caption(int32_t slot) const override;
  bool Place(int32_t slot, TPlace& place) const override;
  void SetPlace(int32_t slot, const TPlace& place) override;
  int32_t StackPosition(int32_t slot) const override;
  bool Maximized(int32_t slot) const override;

  // The state the menu rules read: the engine's, with the clipboard's formats.
  TMenuSnapshot MenuSnapshot() const;
  // Runs the rules of a top menu ("File1" ... "Help1") and shows its items.
  void ApplyMenu(const std::string& name);

  // The Equations editor's selection state and hint, read by the idle pass.
  std::function<bool()> editorHasSelection;
  std::function<void(const THoverHintState&)> showHoverHint;
  std::function<void(THoverHintState&)> updateHoverHint;
  // Cuts the Equations window's client height to whole text lines plus 8 pixels.
  std::function<void()> fitEquationsWindow;
  // The tool bar takes the idle pass's result, and the states a top menu's rules gave.
  std::function<void(const TIdleOutput&)> idleApplied;
  std::function<void(const std::string&)> menuApplied;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 public:
  bool HasCommand(const std::string& name) const { return commands_.count(name) > 0; }
  // A command of the items a subsystem adds, which takes its item's Tag.
  void SetTagCommand(const std::string& name, std::function<void(int32_t)> run) { tagCommands_[name] = std::move(run); }
  // The main menu gained or lost a top item: all menus are made again once the command is over.
  void MenusChanged();
  // Any work of the user's, run as the menus run their commands.
  void RunGuarded(const std::function<void()>& work) { Run(work); }

 private:
  // The main window's commands that the subsystems' windows call (core/MainCommands.h).
  void LinkMainCommands();
  void BuildMenus();
  void FillMenu(QMenu* menu, const std::vector<TMenuItemRec>& items);
  // Refills the top menu of that name once the command running now is over.
  void RebuildMenu(const std::string& name);
  void FillTopMenu(const std::string& name);
  void Run(const std::function<void()>& command);
  void Command(const std::string& name);
  void RunItem(const TMenuItemRec& item);
  // A key of a menu item's shortcut, pressed in this window, is claimed
  // before its key press arrives.
  bool MenuShortcut(QObject* watched, QKeyEvent* event);
  // The shortcut's key press: the item's menu takes its states first, and the
  // command runs only when it is offered.
  void RunMenuShortcut(int key);
  bool BlocksInput(QObject* watched, QEvent* event) const;
  bool HookKey(QObject* watched, QEvent* event);

  TKUV_D& engine_;
  QMdiArea* mdi_ = nullptr;
  std::map<std::string, QMenu*> topMenus_;
  std::array<TGForm*, 13> slots_{};
  // Guarded: a menu's rebuild deletes its actions.
  std::map<std::string, QPointer<QAction>> actions_;
  std::map<std::string, std::function<void()>> commands_;
  // The commands of the items the menus add, which take their item's Tag.
  std::map<std::string, std::function<void(int32_t)>> tagCommands_;
  // Each shortcut's key and the top menu that holds its item.
  std::map<int, std::string> shortcutMenus_;
  // The key press that follows a shortcut claimed here.
  int shortcutKey_ = 0;
  QDialog* findDialog_ = nullptr;
  QDialog* replaceDialog_ = nullptr;
  int busy_ = 0;
  bool closing_ = false;
  std::set<std::string> menusPending_;
  bool clipboardHasText_ = false;
  QTimer* autoSaveTimer_ = nullptr;
  // The model's bytes for the fatal-signal handler, rebuilt after the user acted.
  QTimer* recoveryTimer_ = nullptr;
  bool recoveryDue_ = true;
};

}  // namespace ombrel
