// Form1: the Qt window. It shows what MainForm sets through FormView and forwards each of its
// controls' events to the MainForm handler of the same name; it decides nothing itself.
#pragma once

#include <QCursor>
#include <QHash>
#include <QWidget>
#include <optional>

#include "app/form_view.h"
#include "app/main_form.h"
#include "gui/form_design.h"
#include "gui/message_boxes.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace korvalen {

class CaptionProgressBar;
class FileListWidget;

class MainWindow : public QWidget, public FormView {
  Q_OBJECT

 public:
  explicit MainWindow(MessageBoxes& messages, QWidget* parent = nullptr);
  ~MainWindow() override;

  // Events reach `form` from now on; until then they are dropped.
  void SetHandler(MainForm* form) { form_ = form; }
  // Stops following the file list before it goes away.
  void DetachFileList();
  // Start-up: Form_Load, then the window is shown.
  void Load();
  // True once the run has ended (the window was closed).
  bool ended() const { return ended_; }

  // FormView
  void AttachFileList(FileList& list) override;
  void SetText1Text(const Text& text) override;
  void SetText2Text(const Text& text) override;
  void SetText3Text(const Text& text) override;
  int Check1Value() override;
  void SetCheck1Value(int value) override;
  void SetOption1Selected(bool selected) override;
  void SetOption2Selected(bool selected) override;
  void SetFrame3Enabled(bool enabled) override;
  Text Combo1Text() override;
  void SetCombo1Text(const Text& text) override;
  void SetFrame5Enabled(bool enabled) override;
  void SetFrame4Enabled(bool enabled) override;
  void SetCheck1Enabled(bool enabled) override;
  void SetCaption(const Text& caption) override;
  void ShowApplicationIcon() override;
  void SetApplicationTitle(const Text& title) override;
  void SetBackgroundColour(Surface surface, std::uint32_t colour) override;
  void ApplyStyleSheet(const Text& style_sheet) override;
  void LoadCustomPointer(const Text& path) override;
  void AddListColumn(const Text& header) override;
  void SetListColumnWidth(int twips) override;
  bool AskYesNo(const Text& question) override;
  void EndRun() override;

  // ConversionView
  int EntryCount() override;
  Text EntryText(int position) override;
  Text Text1Text() override;
  bool Option1Selected() override;
  bool Option2Selected() override;
  Text Text2Text() override;
  Text Text3Text() override;
  bool Check1Ticked() override;
  void SetProgressValue(int percent) override;
  void SetProgressCaption(const Text& caption) override;

  // WindowServices, ErrorReporter, EventPump
  void ShowMessage(const Text& text) override;
  WindowPointer Pointer() const override { return pointer_; }
  void SetPointer(WindowPointer pointer) override;
  void ShowErrorReport(const Text& report) override;
  // Never blocks; throws ShutdownRequested once the window has been closed.
  void ProcessPendingEvents() override;

  // ListView
  void EnsureEntryVisible(int position) override;
  std::optional<int> EntryAt(int x, int y) const override;
  int ClientHeight() const override;
  int RowHeight() const override;
  void SetListPointer(ListPointer pointer) override;
  bool SetListPointerPicture(const Text& picture_file) override;
  void SetDragOutManual() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  // The parts of BuildControls: the buttons beside the list, and the two option frames below it.
  QVBoxLayout* BuildButtons(QWidget* content);
  void BuildSaveOptions(QWidget* content);
  void BuildXmlOutputOptions(QWidget* content);
  void ConnectEvents();
  // The parts of ConnectEvents: the buttons and boxes, the list, and the mouse moves.
  void ConnectControls();
  void ConnectList();
  void ConnectMouseMoves();
  // Every control whose mouse moves MainForm follows, with the handler for them.
  void FollowMouseMoves(QWidget* control, void (MainForm::*handler)());
  QWidget* SurfaceWidget(Surface surface) const;

  // Runs a handler on MainForm under the failure policy of DispatchEvent (app/event_dispatch.h).
  template <class Handler>
  void Forward(Handler&& handler);

  MessageBoxes& messages_;
  MainForm* form_ = nullptr;
  FileList* list_ = nullptr;
  Text application_title_{kDesignedCaption};
  WindowPointer pointer_ = WindowPointer::kDefault;
  std::optional<QCursor> custom_pointer_;
  int list_columns_ = 0;
  bool ended_ = false;
  QHash<QObject*, void (MainForm::*)()> mouse_move_handlers_;

  FileListWidget* list_view_ = nullptr;
  QPushButton* push_button1_ = nullptr;
  QPushButton* push_button2_ = nullptr;
  QPushButton* push_button4_ = nullptr;
  QPushButton* push_button5_ = nullptr;
  QPushButton* push_button7_ = nullptr;
  QPushButton* push_button8_ = nullptr;
  QPushButton* push_button9_ = nullptr;
  QGroupBox* frame1_ = nullptr;
  QGroupBox* frame2_ = nullptr;
  QFrame* frame3_ = nullptr;
  QGroupBox* frame4_ = nullptr;
  QGroupBox* frame5_ = nullptr;
  QGroupBox* frame6_ = nullptr;
  QComboBox* combo1_ = nullptr;
  QRadioButton* option1_ = nullptr;
  QRadioButton* option2_ = nullptr;
  QLineEdit* text1_ = nullptr;
  QLineEdit* text2_ = nullptr;
  QLineEdit* text3_ = nullptr;
  QCheckBox* check1_ = nullptr;
  CaptionProgressBar* progress_bar_ = nullptr;
};

}  // namespace korvalen
