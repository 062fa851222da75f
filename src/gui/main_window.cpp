/*
 * Implements Form1 as a Qt widget that mirrors the state MainForm sets and sends the controls'
 * events back to it. The constructor builds the controls and then connects their signals. Every
 * signal and every filtered mouse move ends in Forward, which hands a lambda to DispatchEvent
 * together with form_ and ended_. The FormView setters block signals, so only actions taken by the
 * user reach MainForm. Closing the window runs Form_Unload or EndRun, and once ended_ is set,
 * ProcessPendingEvents throws ShutdownRequested to unwind long-running work.
 */
#include "gui/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>
#include <utility>

#include "app/event_dispatch.h"
#include "gui/app_icon.h"
#include "gui/caption_progress_bar.h"
#include "gui/file_list_widget.h"
#include "gui/pointer_file.h"
#include "gui/qt_text.h"
#include "gui/system_colours.h"
#include "platform/error_trap.h"
#include "platform/runtime_error.h"

namespace korvalen {

// BuildControls must run first, because ConnectEvents connects to the widget pointers that
// BuildControls assigns.
MainWindow::MainWindow(MessageBoxes& messages, QWidget* parent)
    : QWidget(parent), messages_(messages) {
  BuildControls();
  ConnectEvents();
}

// Stops the list widget from following a FileList that may be destroyed after the window.
// MainSession's destructor also calls DetachFileList before this runs, so on that path it runs
// twice.
MainWindow::~MainWindow() { DetachFileList(); }

template <class Handler>
void MainWindow::Forward(Handler&& handler) {
  // Every call passes DispatchEvent the current form_ and ended_ along with *this as the view.
  // Whether the handler runs therefore depends on those values as they are at the moment of the
  // event.
  DispatchEvent(form_, ended_, *this, std::forward<Handler>(handler));
}

// All three groups need BuildControls to have run, and each connects its own separate set of
// signals.
void MainWindow::ConnectEvents() {
  ConnectControls();
  ConnectList();
  ConnectMouseMoves();
}

void MainWindow::ConnectControls() {
  // One helper connects all seven buttons by capturing a MainForm member pointer by value and
  // calling it through Forward.
  const auto click = [this](QAbstractButton* button, void (MainForm::*handler)()) {
    connect(button, &QAbstractButton::clicked, this,
            [this, handler] { Forward([handler](MainForm& form) { (form.*handler)(); }); });
  };
  click(push_button1_, &MainForm::PushButton1_Click);
  click(push_button2_, &MainForm::PushButton2_Click);
  click(push_button4_, &MainForm::PushButton4_Click);
  click(push_button5_, &MainForm::PushButton5_Click);
  click(push_button7_, &MainForm::PushButton7_Click);
  click(push_button8_, &MainForm::PushButton8_Click);
  click(push_button9_, &MainForm::PushButton9_Click);

  // Only the user's clicks arrive here: values set through FormView are blocked.
  connect(check1_, &QCheckBox::clicked, this, [this] {
    check1_->setTristate(false);  // greyed is a state the program sets, never a click
    Forward([](MainForm& form) { form.Check1_Click(); });
  });
  // The radio buttons are not auto-exclusive (see BuildSaveOptions), so each click sets the pair
  // by hand before the form is told. SetOption1Selected(true) ticks Option1 and clears Option2.
  connect(option1_, &QRadioButton::clicked, this, [this] {
    SetOption1Selected(true);
    Forward([](MainForm& form) { form.Option1_Click(); });
  });
  connect(option2_, &QRadioButton::clicked, this, [this] {
    SetOption2Selected(true);
    Forward([](MainForm& form) { form.Option2_Click(); });
  });
  // activated is emitted only when the user picks an item, even the same one again. Programmatic
  // index changes therefore never reach Combo1_Click.
  connect(combo1_, &QComboBox::activated, this,
          [this] { Forward([](MainForm& form) { form.Combo1_Click(); }); });
  // textEdited is used rather than textChanged, so calls to setText never reach the Change
  // handlers, even apart from the blockers in the setters.
  const auto edit = [this](QLineEdit* box, void (MainForm::*handler)()) {
    connect(box, &QLineEdit::textEdited, this,
            [this, handler] { Forward([handler](MainForm& form) { (form.*handler)(); }); });
  };
  edit(text1_, &MainForm::Text1_Change);
  edit(text2_, &MainForm::Text2_Change);
  edit(text3_, &MainForm::Text3_Change);
}

void MainWindow::ConnectList() {
  // A drag-over needs a value returned, so this is a callback rather than a signal. effect stays
  // 0, which refuses the drop, whenever Forward does not run the handler.
  list_view_->drag_over_effect = [this](bool offers_files, int proposed) {
    int effect = 0;
    Forward([&](MainForm& form) { effect = form.ListView1_OLEDragOver(offers_files, proposed); });
    return effect;
  };
  connect(list_view_, &FileListWidget::Dropped, this, [this](const std::vector<Text>& paths) {
    Forward([&paths](MainForm& form) { form.ListView1_OLEDragDrop(paths); });
  });
  connect(list_view_, &FileListWidget::DblClick, this,
          [this] { Forward([](MainForm& form) { form.ListView1_DblClick(); }); });
  // Key codes and shift states already arrive in the handlers' numbering from FileListWidget, so
  // they are passed through unchanged.
  connect(list_view_, &FileListWidget::KeyDown, this, [this](int key_code, int shift) {
    Forward([=](MainForm& form) { form.ListView1_KeyDown(key_code, shift); });
  });
  connect(list_view_, &FileListWidget::MouseDown, this,
          [this](int button, int shift, int x, int y) {
            Forward([=](MainForm& form) { form.ListView1_MouseDown(button, shift, x, y); });
          });
  // position counts from 1, as FileListWidget reports it.
  connect(list_view_, &FileListWidget::ItemClick, this, [this](int position) {
    Forward([=](MainForm& form) { form.ListView1_ItemClick(position); });
  });
  connect(list_view_, &FileListWidget::MouseMove, this,
          [this](int button, int shift, int x, int y) {
            Forward([=](MainForm& form) { form.ListView1_MouseMove(button, shift, x, y); });
          });
  connect(list_view_, &FileListWidget::MouseUp, this, [this](int button, int shift, int x, int y) {
    Forward([=](MainForm& form) { form.ListView1_MouseUp(button, shift, x, y); });
  });
}

// Registers each control whose mouse moves MainForm follows. eventFilter then uses the
// mouse_move_handlers_ map to route each move to the right handler.
void MainWindow::ConnectMouseMoves() {
  FollowMouseMoves(this, &MainForm::Form1_MouseMove);
  FollowMouseMoves(push_button1_, &MainForm::PushButton1_MouseMove);
  FollowMouseMoves(push_button2_, &MainForm::PushButton2_MouseMove);
  FollowMouseMoves(push_button4_, &MainForm::PushButton4_MouseMove);
  FollowMouseMoves(push_button5_, &MainForm::PushButton5_MouseMove);
  FollowMouseMoves(push_button7_, &MainForm::PushButton7_MouseMove);
  FollowMouseMoves(push_button8_, &MainForm::PushButton8_MouseMove);
  FollowMouseMoves(push_button9_, &MainForm::PushButton9_MouseMove);
  FollowMouseMoves(frame1_, &MainForm::Frame1_MouseMove);
  FollowMouseMoves(frame2_, &MainForm::Frame2_MouseMove);
  FollowMouseMoves(frame3_, &MainForm::Frame3_MouseMove);
  FollowMouseMoves(frame4_, &MainForm::Frame4_MouseMove);
  FollowMouseMoves(frame5_, &MainForm::Frame5_MouseMove);
  FollowMouseMoves(text1_, &MainForm::Text1_MouseMove);
  FollowMouseMoves(text2_, &MainForm::Text2_MouseMove);
  FollowMouseMoves(text3_, &MainForm::Text3_MouseMove);
  FollowMouseMoves(check1_, &MainForm::Check1_MouseMove);
  // The list follows its own moves; they must not reach the window's background.
  for (QWidget* list_part : {static_cast<QWidget*>(list_view_), list_view_->viewport()}) {
    // Mouse tracking delivers moves even when no button is held. WA_NoMousePropagation stops moves
    // the list leaves unhandled from bubbling up to Form1 and firing Form1_MouseMove.
    list_part->setMouseTracking(true);
    list_part->setAttribute(Qt::WA_NoMousePropagation);
  }
  // Moves over Option1, Option2 and ProgressBar1 reach nobody, not even the frame around them.
  for (QWidget* silent : {static_cast<QWidget*>(option1_), static_cast<QWidget*>(option2_),
                          static_cast<QWidget*>(progress_bar_)}) {
    silent->setAttribute(Qt::WA_NoMousePropagation);
  }
}

// Tracking is turned on so moves arrive without a button pressed, and the filter installed on this
// window sees each event before the control does. Form1 itself keeps normal propagation.
// Registering a control twice keeps only the last handler, because QHash::insert replaces the
// existing value.
void MainWindow::FollowMouseMoves(QWidget* control, void (MainForm::*handler)()) {
  control->setMouseTracking(true);
  if (control != this) control->setAttribute(Qt::WA_NoMousePropagation);
  control->installEventFilter(this);
  mouse_move_handlers_.insert(control, handler);
}

// Only mouse moves over registered controls are forwarded. The event then goes on to the base
// filter, so the control still receives it.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseMove) {
    if (const auto found = mouse_move_handlers_.constFind(watched);
        found != mouse_move_handlers_.constEnd()) {
      const auto handler = found.value();
      Forward([handler](MainForm& form) { (form.*handler)(); });
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Form_Load can call EndRun through FormView, so the window is shown only if the run has not ended
// by then. MainSession::Start and main also check ended() afterwards.
void MainWindow::Load() {
  Forward([](MainForm& form) { form.Form_Load(); });
  if (!ended_) show();
}

// Before SetHandler has run, a close ends the run directly. Otherwise Form_Unload runs, and the
// run ends only if it calls EndRun. The close event is accepted in every case.
void MainWindow::closeEvent(QCloseEvent* event) {
  if (!ended_) {
    if (form_ != nullptr) {
      Forward([](MainForm& form) { form.Form_Unload(); });
    } else {
      EndRun();
    }
  }
  event->accept();
}

// ended_ is set first, so any handlers triggered while the other windows close already see the run
// as over. Every other visible top-level window is closed, and exit(0) makes QApplication::exec
// return. If EndRun happens during Load, there is no running event loop for exit to stop, which is
// why main checks ended() and skips exec.
void MainWindow::EndRun() {
  ended_ = true;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window != this && window->isVisible()) window->close();
  }
  hide();
  QCoreApplication::exit(0);
}

// The check before and the check after serve different cases. A close handled inside processEvents
// sets ended_ through closeEvent and EndRun, and the second check turns that into
// ShutdownRequested so the long-running caller unwinds.
void MainWindow::ProcessPendingEvents() {
  if (ended_) throw ShutdownRequested{};
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  if (ended_) throw ShutdownRequested{};
}

// list_ serves EntryCount and EntryText, while the widget follows the same list to keep its rows
// up to date.
void MainWindow::AttachFileList(FileList& list) {
  list_ = &list;
  list_view_->Attach(list);
}

void MainWindow::DetachFileList() {
  if (list_view_ != nullptr) list_view_->Detach();
  list_ = nullptr;
}

// With no list attached, the window reports an empty list rather than failing.
int MainWindow::EntryCount() { return list_ == nullptr ? 0 : list_->EntryCount(); }

Text MainWindow::EntryText(int position) {
  // With no list attached, this raises kSubscriptOutOfRange instead of dereferencing null.
  if (list_ == nullptr) Raise(kSubscriptOutOfRange);
  return list_->EntryText(position);
}

void MainWindow::SetText1Text(const Text& text) {
  // The blocker suppresses text1_'s signals until the end of this scope, so text set by the
  // program is never reported as a user edit.
  const QSignalBlocker blocker(text1_);
  text1_->setText(ToQString(text));
}

void MainWindow::SetText2Text(const Text& text) {
  const QSignalBlocker blocker(text2_);
  text2_->setText(ToQString(text));
}

void MainWindow::SetText3Text(const Text& text) {
  const QSignalBlocker blocker(text3_);
  text3_->setText(ToQString(text));
}

Text MainWindow::Text1Text() { return ToText(text1_->text()); }
Text MainWindow::Text2Text() { return ToText(text2_->text()); }
Text MainWindow::Text3Text() { return ToText(text3_->text()); }

// Maps Qt's three states to 0 for unchecked, 1 for checked and 2 for greyed. Checked leaves the
// switch and returns 1.
int MainWindow::Check1Value() {
  switch (check1_->checkState()) {
    case Qt::Unchecked:
      return 0;
    case Qt::PartiallyChecked:
      return 2;
    case Qt::Checked:
      break;
  }
  return 1;
}

void MainWindow::SetCheck1Value(int value) {
  const QSignalBlocker blocker(check1_);
  // Tristate is switched on only for value 2, so a user click cannot cycle back into grey. Any
  // value other than 0 or 2, for example 5, shows as checked.
  check1_->setTristate(value == 2);
  check1_->setCheckState(value == 0   ? Qt::Unchecked
                         : value == 2 ? Qt::PartiallyChecked
                                      : Qt::Checked);
}

// A greyed box (value 2) does not count as ticked.
bool MainWindow::Check1Ticked() { return check1_->checkState() == Qt::Checked; }

Text MainWindow::Combo1Text() { return ToText(combo1_->currentText()); }

void MainWindow::SetCombo1Text(const Text& text) {
  const QSignalBlocker blocker(combo1_);
  // If the text is not among the items, findText returns -1 and the current choice is left
  // unchanged.
  const int index = combo1_->findText(ToQString(text));
  if (index >= 0) combo1_->setCurrentIndex(index);
}

void MainWindow::SetFrame5Enabled(bool enabled) { frame5_->setEnabled(enabled); }
void MainWindow::SetFrame4Enabled(bool enabled) { frame4_->setEnabled(enabled); }
void MainWindow::SetCheck1Enabled(bool enabled) { check1_->setEnabled(enabled); }

// Both blockers are needed, because setChecked on either button emits toggled. Passing false
// clears only Option1 and leaves Option2 as it was, so both buttons can end up unselected.
void MainWindow::SetOption1Selected(bool selected) {
  const QSignalBlocker blocker1(option1_);
  const QSignalBlocker blocker2(option2_);
  option1_->setChecked(selected);
  if (selected) option2_->setChecked(false);
}

void MainWindow::SetOption2Selected(bool selected) {
  const QSignalBlocker blocker1(option1_);
  const QSignalBlocker blocker2(option2_);
  option2_->setChecked(selected);
  if (selected) option1_->setChecked(false);
}

bool MainWindow::Option1Selected() { return option1_->isChecked(); }
bool MainWindow::Option2Selected() { return option2_->isChecked(); }

void MainWindow::SetFrame3Enabled(bool enabled) { frame3_->setEnabled(enabled); }

void MainWindow::SetCaption(const Text& caption) { setWindowTitle(ToQString(caption)); }

void MainWindow::ShowApplicationIcon() { setWindowIcon(ApplicationIcon()); }

void MainWindow::SetApplicationTitle(const Text& title) { application_title_ = title; }

// Maps each FormView surface to its widget. The const_cast lets this const method return the
// window itself. A value outside the listed cases yields null, which SetBackgroundColour ignores.
QWidget* MainWindow::SurfaceWidget(Surface surface) const {
  switch (surface) {
    case Surface::kForm1:
      return const_cast<MainWindow*>(this);
    case Surface::kOption1:
      return option1_;
    case Surface::kOption2:
      return option2_;
    case Surface::kCheck1:
      return check1_;
    case Surface::kFrame1:
      return frame1_;
    case Surface::kFrame2:
      return frame2_;
    case Surface::kFrame3:
      return frame3_;
    case Surface::kFrame4:
      return frame4_;
    case Surface::kFrame5:
      return frame5_;
  }
  return nullptr;
}

// Only the Window role is changed, on a copy of the widget's palette, and autoFillBackground makes
// the widget actually paint it. ColourFromValue also receives the application palette.
void MainWindow::SetBackgroundColour(Surface surface, std::uint32_t colour) {
  QWidget* widget = SurfaceWidget(surface);
  if (widget == nullptr) return;
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, ColourFromValue(colour, QApplication::palette()));
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

void MainWindow::ApplyStyleSheet(const Text& style_sheet) { setStyleSheet(ToQString(style_sheet)); }

// A file that cannot be loaded raises kInvalidArgument and keeps any earlier custom pointer. A
// newly loaded pointer appears at once only when the custom pointer is the one currently selected.
void MainWindow::LoadCustomPointer(const Text& path) {
  std::optional<QCursor> pointer = LoadPointerFile(path);
  if (!pointer) Raise(kInvalidArgument, Text(kInvalidPictureDescription));
  custom_pointer_ = std::move(pointer);
  if (pointer_ == WindowPointer::kCustom) setCursor(*custom_pointer_);
}

// pointer_ is recorded even when no file has been loaded. In that case kCustom shows the
// pointing-hand cursor until LoadCustomPointer succeeds.
void MainWindow::SetPointer(WindowPointer pointer) {
  pointer_ = pointer;
  switch (pointer) {
    case WindowPointer::kDefault:
      unsetCursor();
      break;
    case WindowPointer::kHourglass:
      setCursor(Qt::WaitCursor);
      break;
    case WindowPointer::kCustom:
      setCursor(custom_pointer_ ? *custom_pointer_ : QCursor(Qt::PointingHandCursor));
      break;
  }
}

// Columns are added in call order, and list_columns_ counts them. For example, the second call
// sets the column count to 2 and labels index 1.
void MainWindow::AddListColumn(const Text& header) {
  ++list_columns_;
  list_view_->setColumnCount(list_columns_);
  list_view_->headerItem()->setText(list_columns_ - 1, ToQString(header));
}

void MainWindow::SetListColumnWidth(int twips) {
  constexpr double kTwipsPerInch = 1440.0;
  // A twip is 1/1440 inch, so at 96 logical dpi, 2880 twips give 2880 * 96 / 1440 = 192 pixels.
  // Only column 0 is resized.
  const int pixels = static_cast<int>(std::lround(twips * logicalDpiX() / kTwipsPerInch));
  list_view_->setColumnWidth(0, pixels);
}

bool MainWindow::AskYesNo(const Text& question) {
  return messages_.AskYesNo(application_title_, question);
}

void MainWindow::ShowMessage(const Text& text) { messages_.Inform(application_title_, text); }

void MainWindow::ShowErrorReport(const Text& report) { messages_.ShowErrorReport(report); }

void MainWindow::SetProgressValue(int percent) {
  // Values outside 0 to 100 are clamped, so -5 shows 0 and 150 shows 100.
  progress_bar_->setValue(std::clamp(percent, 0, 100));
}

void MainWindow::SetProgressCaption(const Text& caption) {
  progress_bar_->SetCaption(ToQString(caption));
}

void MainWindow::EnsureEntryVisible(int position) { list_view_->EnsureEntryVisible(position); }

std::optional<int> MainWindow::EntryAt(int x, int y) const { return list_view_->EntryAt(x, y); }

// This is the viewport's height, which excludes the header, so dividing it by RowHeight counts the
// visible rows.
int MainWindow::ClientHeight() const { return list_view_->viewport()->height(); }

int MainWindow::RowHeight() const { return list_view_->RowHeight(); }

// kArrow forces the arrow cursor; any other value restores the viewport's default cursor.
void MainWindow::SetListPointer(ListPointer pointer) {
  if (pointer == ListPointer::kArrow) {
    list_view_->viewport()->setCursor(Qt::ArrowCursor);
  } else {
    list_view_->viewport()->unsetCursor();
  }
}

// Unlike LoadCustomPointer, a file that cannot be loaded returns false instead of raising, and the
// list keeps its current cursor.
bool MainWindow::SetListPointerPicture(const Text& picture_file) {
  const std::optional<QCursor> pointer = LoadPointerFile(picture_file);
  if (!pointer) return false;
  list_view_->viewport()->setCursor(*pointer);
  return true;
}

// Turns off Qt's built-in dragging of items out of the list.
void MainWindow::SetDragOutManual() { list_view_->setDragEnabled(false); }

}  // namespace korvalen
