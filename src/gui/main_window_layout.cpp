// Building Form1's controls: the list with its buttons beside it, the option frames below, the
// progress bar at the bottom.
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include "gui/caption_progress_bar.h"
#include "gui/file_list_widget.h"
#include "gui/form_design.h"
#include "gui/main_window.h"
#include "gui/qt_text.h"

namespace korvalen {
namespace {

// Sets the Form1 control name as the object name, which findChild and style-sheet #name selectors
// can match. The control is returned so creation and naming fit in one expression.
template <class Control>
Control* Named(Control* control, const char* name) {
  control->setObjectName(QString::fromLatin1(name));
  return control;
}

// Button and Frame create each control already parented, so the parent widget owns it and deletes
// it.
QPushButton* Button(const char* name, TextView caption, QWidget* parent) {
  return Named(new QPushButton(ToQString(caption), parent), name);
}

QGroupBox* Frame(const char* name, TextView caption, QWidget* parent) {
  return Named(new QGroupBox(ToQString(caption), parent), name);
}

}  // namespace

QVBoxLayout* MainWindow::BuildButtons(QWidget* content) {
  push_button8_ = Button("PushButton8", kAddFilesCaption, content);
  push_button9_ = Button("PushButton9", kAddFolderCaption, content);
  push_button4_ = Button("PushButton4", kClearListCaption, content);
  push_button5_ = Button("PushButton5", kLoadSamplesCaption, content);
  push_button2_ = Button("PushButton2", kHelpCaption, content);
  push_button7_ = Button("PushButton7", kStartConvertingCaption, content);
  // The Start button is made the default button, one and a half times its natural height, and
  // bold. A size hint of 30 px, for example, gives a minimum height of 45.
  push_button7_->setDefault(true);
  push_button7_->setMinimumHeight(push_button7_->sizeHint().height() * 3 / 2);
  QFont start_font = push_button7_->font();
  start_font.setBold(true);
  push_button7_->setFont(start_font);

  auto* buttons = new QVBoxLayout;
  // Only the four list buttons get 16 extra pixels of width. The stretch then pushes Help and
  // Start to the bottom of the column.
  for (QPushButton* button : {push_button8_, push_button9_, push_button4_, push_button5_}) {
    button->setMinimumWidth(button->sizeHint().width() + 16);
    buttons->addWidget(button);
  }
  buttons->addStretch(1);
  buttons->addWidget(push_button2_);
  buttons->addWidget(push_button7_);
  return buttons;
}

void MainWindow::BuildSaveOptions(QWidget* content) {
  // Save Option: folder mode with its folder box and browse button, or beside each source.
  frame1_ = Frame("Frame1", kSaveOptionCaption, content);
  option1_ = Named(new QRadioButton(ToQString(kOption1Caption), frame1_), "Option1");
  option2_ = Named(new QRadioButton(ToQString(kOption2Caption), frame1_), "Option2");
  // Both can end up unselected, which exclusive Qt radio buttons refuse.
  option1_->setAutoExclusive(false);
  option2_->setAutoExclusive(false);
  // frame3_ is a borderless container for the folder box and the browse button, so
  // SetFrame3Enabled switches both together.
  frame3_ = Named(new QFrame(frame1_), "Frame3");
  frame3_->setFrameShape(QFrame::NoFrame);
  text1_ = Named(new QLineEdit(frame3_), "Text1");
  push_button1_ = Button("PushButton1", kBrowseCaption, frame3_);
  // The width fits four dots plus 24 px of padding, which keeps the browse button narrow whatever
  // the font.
  push_button1_->setFixedWidth(
      push_button1_->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 24);
  auto* folder_row = new QHBoxLayout(frame3_);
  // The 18 px left margin indents the folder row under Option1's label.
  folder_row->setContentsMargins(18, 0, 0, 0);
  folder_row->addWidget(text1_, 1);
  folder_row->addWidget(push_button1_);
  auto* save_options = new QVBoxLayout(frame1_);
  save_options->addWidget(option1_);
  save_options->addWidget(frame3_);
  save_options->addWidget(option2_);
  save_options->addStretch(1);
}

void MainWindow::BuildXmlOutputOptions(QWidget* content) {
  // XML Output Options: the two tags side by side, the indentation switch below.
  frame2_ = Frame("Frame2", kXmlOutputOptionsCaption, content);
  frame5_ = Frame("Frame5", kRootTagCaption, frame2_);
  // Each tag box sits in its own captioned frame, which SetFrame5Enabled or SetFrame4Enabled
  // switches as a unit.
  text2_ = Named(new QLineEdit(ToQString(kDesignedText2), frame5_), "Text2");
  (new QVBoxLayout(frame5_))->addWidget(text2_);
  frame4_ = Frame("Frame4", kArrayTagCaption, frame2_);
  text3_ = Named(new QLineEdit(ToQString(kDesignedText3), frame4_), "Text3");
  (new QVBoxLayout(frame4_))->addWidget(text3_);
  check1_ = Named(new QCheckBox(ToQString(kCheck1Caption), frame2_), "Check1");
  // Check1 starts ticked and two-state; SetCheck1Value may later make it tristate.
  check1_->setCheckState(Qt::Checked);
  frame6_ = Frame("Frame6", kFormatCaption, frame2_);
  combo1_ = Named(new QComboBox(frame6_), "Combo1");
  // The items follow the order of XmlFormat. SetCombo1Text selects by text, so it needs the same
  // XmlFormatName strings.
  for (const XmlFormat format : {XmlFormat::kClassic, XmlFormat::kElements, XmlFormat::kXpath}) {
    combo1_->addItem(ToQString(XmlFormatName(format)));
  }
  (new QVBoxLayout(frame6_))->addWidget(combo1_);
  auto* xml_options = new QGridLayout(frame2_);
  xml_options->addWidget(frame5_, 0, 0);
  xml_options->addWidget(frame4_, 0, 1);
  xml_options->addWidget(frame6_, 0, 2);
  // Check1 spans all three columns of row 1. The stretch on the empty row 2 keeps both rows at the
  // top of the frame.
  xml_options->addWidget(check1_, 1, 0, 1, 3);
  xml_options->setRowStretch(2, 1);
}

void MainWindow::BuildControls() {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(ToQString(kDesignedCaption));
  // The controls scroll inside the window when a small or scaled-up screen cannot hold them.
  auto* content = new QWidget;

  // Every control goes into content, which is placed later in a resizable scroll area that fills
  // the window.
  list_view_ = Named(new FileListWidget(content), "ListView1");
  list_view_->setToolTip(ToQString(kListToolTip));
  list_view_->setMinimumSize(360, 220);

  auto* buttons = BuildButtons(content);
  BuildSaveOptions(content);
  BuildXmlOutputOptions(content);
  // Option1 is the designed default. It is set before any signal is connected, so no handler
  // fires.
  option1_->setChecked(true);

  progress_bar_ = Named(new CaptionProgressBar(content), "ProgressBar1");
  progress_bar_->SetCaption(ToQString(kProgressRestingCaption));

  // The list row takes the spare height, and the two option frames share the width equally.
  auto* top = new QHBoxLayout;
  top->addWidget(list_view_, 1);
  top->addLayout(buttons);
  auto* options = new QHBoxLayout;
  options->addWidget(frame1_, 1);
  options->addWidget(frame2_, 1);
  auto* form = new QVBoxLayout(content);
  form->addLayout(top, 1);
  form->addLayout(options);
  form->addWidget(progress_bar_);

  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setFocusPolicy(Qt::NoFocus);
  scroll->setWidget(content);
  auto* window = new QVBoxLayout(this);
  window->setContentsMargins(0, 0, 0, 0);
  window->addWidget(scroll);

  // Tab goes through the controls as they are laid out, top left to bottom right.
  QWidget* tab_order[] = {list_view_,    push_button8_, push_button9_, push_button4_, push_button5_,
                          push_button2_, push_button7_, option1_,      text1_,        push_button1_,
                          option2_,      text2_,        text3_,        combo1_,       check1_};
  // setTabOrder links neighbouring pairs: the list to PushButton8, PushButton8 to PushButton9, and
  // so on through all 15 controls.
  for (std::size_t i = 1; i < std::size(tab_order); ++i) {
    setTabOrder(tab_order[i - 1], tab_order[i]);
  }

  // Each dimension takes the larger of the content's preferred size and 880x580, then is capped to
  // the screen's available area less the frame allowance. For example, an available area of
  // 1366x728 gives a cap of 1350x680.
  QSize size = content->sizeHint().expandedTo(QSize(880, 580));
  if (const QScreen* shown_on = screen()) {
    // Room for the title bar and borders, which the window manager adds outside this size.
    const QSize frame_allowance(16, 48);
    size = size.boundedTo(shown_on->availableGeometry().size() - frame_allowance);
  }
  resize(size);
}

}  // namespace korvalen
