// The real window, driven through its controls' object names.
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "gui/caption_progress_bar.h"
#include "gui/gui_harness.h"
#include "gui/gui_test_registry.h"
#include "settings_qt/qt_settings_store.h"

namespace korvalen {
namespace {

// Keeps only the text of each recorded box, in the order shown, so a whole sequence of messages
// compares against one QStringList; titles are dropped.
QStringList Texts(const std::vector<FakeMessageBoxes::Shown>& shown) {
  QStringList texts;
  for (const auto& box : shown) texts << ToQString(box.text);
  return texts;
}

// The row is zero-based like topLevelItem, while FileList counts its entries from 1, so row 1 here
// is entry 2. The point is in viewport coordinates, so events built from it must go to
// list->viewport().
QPoint RowCentre(QTreeWidget* list, int row) {
  return list->visualItemRect(list->topLevelItem(row)).center();
}

// Delivered synchronously with sendEvent, so the handler has run when this returns. `button` is
// the button that changed and `buttons` the state after the event: a press passes LeftButton
// twice, a held move NoButton and LeftButton, a release LeftButton and NoButton.
void SendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
  QMouseEvent event(type, at, target->mapToGlobal(at), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

// A move with no button held, at the control's centre, sent to the control itself, the way the
// pointer passing over that control would arrive.
void MoveOver(QWidget* control) {
  const QPoint at = control->rect().center();
  QMouseEvent event(QEvent::MouseMove, at, control->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                    Qt::NoModifier);
  QApplication::sendEvent(control, &event);
}

// Drag-enter then drop of `data` on the list; whether the list accepted the drag.
bool DragAndDrop(QTreeWidget* list, QMimeData& data) {
  // Both events go to the viewport, where a scroll area's drag and drop handlers receive them.
  const QPoint at = list->viewport()->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(list->viewport(), &enter);
  // A refused enter ends here without a drop, as the toolkit would not deliver one either.
  if (!enter.isAccepted()) return false;
  // Neither event takes the data; the caller keeps it alive across both.
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(list->viewport(), &drop);
  return true;
}

// On the box or circle itself: a wide check box or option button takes clicks on its
// indicator and caption only.
void ClickIndicator(QAbstractButton* button, QStyle::SubElement indicator) {
  QStyleOptionButton option;
  option.initFrom(button);
  // The style reports where it draws the indicator for this button's current size and state;
  // clicking that rectangle's centre toggles the button however wide the layout has stretched it.
  const QRect area = button->style()->subElementRect(indicator, &option, button);
  QTest::mouseClick(button, Qt::LeftButton, {}, area.center());
}

void ClickCheckBox(QCheckBox* box) { ClickIndicator(box, QStyle::SE_CheckBoxIndicator); }
void ClickOption(QRadioButton* option) { ClickIndicator(option, QStyle::SE_RadioButtonIndicator); }

// A 16x16 picture in the icon file format; as a cursor file it points from `hot_spot`.
QByteArray PictureFile(std::optional<QPoint> hot_spot = std::nullopt) {
  QImage picture(16, 16, QImage::Format_ARGB32);
  picture.fill(Qt::black);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // Qt's ICO writer produces an icon file: a 6-byte header followed by the first directory entry
  // at byte 6.
  picture.save(&buffer, "ICO");
  if (hot_spot) {
    // Byte 2 is the low byte of the header's type field.
    bytes[2] = 2;  // the file type: cursor
    // In a cursor file the first directory entry's fields at bytes 10 and 12 hold the hot spot's x
    // and y; only the low byte of each field is set here.
    bytes[10] = static_cast<char>(hot_spot->x());
    bytes[12] = static_cast<char>(hot_spot->y());
  }
  return bytes;
}

// Returns a new object that the caller owns; the tests wrap it in a unique_ptr. Each path becomes
// a local-file URL, the form file managers use for a dragged file list.
QMimeData* FileDrag(const QStringList& paths) {
  auto* data = new QMimeData;
  QList<QUrl> urls;
  for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
  data->setUrls(urls);
  return data;
}

}  // namespace

// Each private slot is one Qt Test case, and each builds its own GuiHarness, so windows, stores
// and temp folders never carry over from one case to the next.
class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void StartsWithTheDesignedControlsAndTheDefaults() {
    GuiHarness harness;
    harness.Start();

    QCOMPARE(harness.window().windowTitle(), QStringLiteral("Korvalen"));
    QVERIFY(!harness.window().windowIcon().isNull());
    QVERIFY(harness.window().isVisible());
    const struct {
      const char* name;
      const char* caption;
    } buttons[] = {{"PushButton7", "Start Converting"},
                   {"PushButton8", "Add JSON File(s)"},
                   {"PushButton9", "Add All JSON File(s) In Folder"},
                   {"PushButton4", "Clear List"},
                   {"PushButton5", "Load Sample/Example Files"},
                   {"PushButton2", "Help"},
                   {"PushButton1", "..."}};
    for (const auto& button : buttons) {
      QPushButton* control = harness.Find<QPushButton>(button.name);
      // QVERIFY2 ends the case before a missing control is dereferenced and names the one that was
      // not found.
      QVERIFY2(control != nullptr, button.name);
      QCOMPARE(control->text(), QString::fromLatin1(button.caption));
    }
    const struct {
      const char* name;
      const char* caption;
    } frames[] = {{"Frame1", "Save Option"},
                  {"Frame2", "XML Output Options"},
                  {"Frame4", "JSON array tag:"},
                  {"Frame5", "XML root tag:"}};
    for (const auto& frame : frames) {
      QGroupBox* control = harness.Find<QGroupBox>(frame.name);
      QVERIFY2(control != nullptr, frame.name);
      QCOMPARE(control->title(), QString::fromLatin1(frame.caption));
    }
    QCOMPARE(harness.Find<QRadioButton>("Option1")->text(),
             QStringLiteral("Save results to this folder:"));
    QCOMPARE(harness.Find<QRadioButton>("Option2")->text(),
             QStringLiteral("Save results in folder of original file"));
    QCOMPARE(harness.Find<QCheckBox>("Check1")->text(), QStringLiteral("Use TAB identation"));

    // The defaults an empty store restores.
    QCOMPARE(harness.Find<QLineEdit>("Text1")->text(), harness.home.path() + "/Desktop/");
    QCOMPARE(harness.Find<QLineEdit>("Text2")->text(), QStringLiteral("XML"));
    QCOMPARE(harness.Find<QLineEdit>("Text3")->text(), QStringLiteral("row"));
    QCOMPARE(harness.Find<QCheckBox>("Check1")->checkState(), Qt::Checked);
    QVERIFY(harness.Find<QRadioButton>("Option1")->isChecked());
    QVERIFY(!harness.Find<QRadioButton>("Option2")->isChecked());
    // Frame3 is enabled because Option1 is the default choice; choosing Option2 greys it out, as
    // the next case checks.
    QVERIFY(harness.Find<QWidget>("Frame3")->isEnabled());

    QTreeWidget* list = harness.List();
    QCOMPARE(list->columnCount(), 1);
    QCOMPARE(list->headerItem()->text(0), QStringLiteral("JSON File(s)"));
    // The column width is kept in twips, 1440 to the inch: at 96 dots per inch, 7000 * 96 / 1440 =
    // 466.67, which rounds to 467.
    const int dpi = list->logicalDpiX();
    QCOMPARE(list->columnWidth(0), qRound(7000.0 * dpi / 1440.0));
    if (dpi == 96) QCOMPARE(list->columnWidth(0), 467);
    QCOMPARE(list->toolTip(),
             QStringLiteral("Drag and drop files here. Double-click item to remove it. Move | "
                            "line to right and out of window to reveal full names."));
    QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);

    auto* bar = harness.Find<CaptionProgressBar>("ProgressBar1");
    QVERIFY(bar != nullptr);
    // At rest the bar shows its fixed caption instead of a percentage.
    QCOMPARE(bar->text(), QStringLiteral("Progress Bar"));
    QCOMPARE(bar->value(), 0);
    // A clean start leaves no error report and no message.
    QVERIFY(harness.messages.reports.empty());
    QVERIFY(harness.messages.messages.empty());
  }

  void TypedOptionsAreStoredAndRestoredOnTheNextStart() {
    // A real INI file in a temp folder, shared by both harnesses, so the second start reads
    // exactly what the first one stored.
    QTemporaryDir config;
    QtSettingsStore settings(config.filePath(QStringLiteral("Veltrane.ini")));
    {
      GuiHarness harness(&settings);
      harness.Start();
      QLineEdit* root_tag = harness.Find<QLineEdit>("Text2");
      // Selecting everything first makes the typed text replace the default instead of extending
      // it.
      root_tag->selectAll();
      QTest::keyClicks(root_tag, QStringLiteral("Doc"));
      ClickOption(harness.Find<QRadioButton>("Option2"));
      // Choosing Option2 greys out Frame3 straight away, before anything is stored or restored.
      QVERIFY(!harness.Find<QWidget>("Frame3")->isEnabled());
      ClickCheckBox(harness.Find<QCheckBox>("Check1"));
      // The braces end this harness and its window before the second harness starts on the same
      // store.
      harness.window().close();
    }
    GuiHarness next(&settings);
    next.Start();
    // The second start restores every choice: the root tag, Option2 with Frame3 still greyed, and
    // the cleared box.
    QCOMPARE(next.Find<QLineEdit>("Text2")->text(), QStringLiteral("Doc"));
    QVERIFY(next.Find<QRadioButton>("Option2")->isChecked());
    QVERIFY(!next.Find<QRadioButton>("Option1")->isChecked());
    QVERIFY(!next.Find<QWidget>("Frame3")->isEnabled());
    QCOMPARE(next.Find<QCheckBox>("Check1")->checkState(), Qt::Unchecked);
  }

  // Values MainForm puts into the controls never come back as the user's edits.
  void ValuesSetByTheFormDoNotRaiseTheirEvents() {
    GuiHarness harness;
    MainWindow& window = harness.Start().window();
    // Calls made by the program must not count as user edits, so the store's write count is
    // compared before and after them.
    const int writes = harness.memory_settings.writes;
    window.SetText1Text(u"/elsewhere/");
    window.SetText2Text(u"Root");
    window.SetText3Text(u"item");
    window.SetCheck1Value(0);
    // Selecting Option2 from code also clears Option1, exactly as a click on it would.
    window.SetOption2Selected(true);
    QCOMPARE(harness.memory_settings.writes, writes);
    QVERIFY(!harness.Find<QRadioButton>("Option1")->isChecked());
    QCOMPARE(window.Check1Value(), 0);

    // A typed key is a user edit: appended to "item", it stores "items" at once, without the
    // window being closed.
    QTest::keyClicks(harness.Find<QLineEdit>("Text3"), QStringLiteral("s"));
    QCOMPARE(harness.memory_settings.values[u"Text3"], Text(u"items"));

    // Greyed is for the program to set; a click turns it into a plain tick.
    window.SetCheck1Value(2);
    QCOMPARE(window.Check1Value(), 2);
    ClickCheckBox(harness.Find<QCheckBox>("Check1"));
    QCOMPARE(window.Check1Value(), 1);
    // The click is stored as the text "1", like any other user edit.
    QCOMPARE(harness.memory_settings.values[u"Check1"], Text(u"1"));
  }

  void DroppedFilesAndFoldersBecomeEntriesInTheDroppedOrder() {
    GuiHarness harness;
    harness.Start();
    QTemporaryDir files;
    // Written with the default content "{}"; the names and the folder layout are what this case is
    // about.
    const QString notes = GuiHarness::Write(files, "notes.txt");
    const QString folder = files.filePath("tree");
    const QString inside = GuiHarness::Write(files, "tree/a.json");
    const QString deeper = GuiHarness::Write(files, "tree/sub/b.txt");
    // A name beginning with ~ inside a dropped folder is left out, while files that are not .json
    // are kept, both when dropped directly and when found in a subfolder.
    GuiHarness::Write(files, "tree/~skipped.json");
    const QString data = GuiHarness::Write(files, "data.json");

    // The unique_ptr keeps the data alive through both drag events, since neither event owns it.
    std::unique_ptr<QMimeData> drag(FileDrag({notes, folder, data}));
    QVERIFY(DragAndDrop(harness.List(), *drag));
    // The folder's files, its subfolder included, take its place between notes.txt and data.json.
    QCOMPARE(harness.Rows(), (QStringList{notes, inside, deeper, data}));

    // A drag without a file list is refused and adds nothing.
    QMimeData text;
    // Plain text without a URL list is the case the list refuses.
    text.setText(QStringLiteral("just words"));
    QVERIFY(!DragAndDrop(harness.List(), text));
    QCOMPARE(harness.List()->topLevelItemCount(), 4);
  }

  void FilesNamedOnTheCommandLineAreListedAsADropWouldList() {
    QTemporaryDir files;
    const QString folder = files.filePath("tree");
    const QString inside = GuiHarness::Write(files, "tree/a.json");
    GuiHarness::Write(files, "tree/~skipped.json");
    const QString notes = GuiHarness::Write(files, "notes.txt");
    // The relative name notes.txt resolves against the current folder, so that folder is switched
    // to the temp folder for the start; the row shows the full path.
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(files.path()));

    GuiHarness harness;
    harness.Start(std::vector<Text>{u"notes.txt", ToText(folder)});
    // The folder is restored before any check, so a failing QCOMPARE, which returns from the slot,
    // cannot leave the process in the temp folder.
    QDir::setCurrent(previous);
    QVERIFY(harness.window().isVisible());
    QCOMPARE(harness.Rows(), (QStringList{notes, inside}));
    QVERIFY(harness.messages.reports.empty() && harness.messages.messages.empty());

    // A start without command-line paths lists nothing.
    GuiHarness without_paths;
    without_paths.Start();
    QCOMPARE(without_paths.List()->topLevelItemCount(), 0);
  }

  void DeleteAndDoubleClickRemoveTheSelectedEntry() {
    GuiHarness harness;
    MainSession& session = harness.Start();
    for (const char16_t* path : {u"/in/a.json", u"/in/b.json", u"/in/c.json", u"/in/d.json"}) {
      session.form().file_list().AddEntry(path);
    }
    QTreeWidget* list = harness.List();
    // Row 1 of the tree is entry 2 of the list.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowCentre(list, 1));
    QCOMPARE(session.form().file_list().SelectedEntry(), std::optional<int>(2));
    // Backspace is not a removal key and leaves all four entries in place.
    QTest::keyClick(list, Qt::Key_Backspace);
    QCOMPARE(list->topLevelItemCount(), 4);
    // Delete removes the selected entry even with Shift held.
    QTest::keyClick(list, Qt::Key_Delete, Qt::ShiftModifier);
    QCOMPARE(harness.Rows(), (QStringList{"/in/a.json", "/in/c.json", "/in/d.json"}));

    // Row 2 now holds d.json, because c.json moved up into row 1.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, RowCentre(list, 2));
    QCOMPARE(harness.Rows(), (QStringList{"/in/a.json", "/in/c.json"}));
    QCOMPARE(session.form().file_list().EntryCount(), 2);

    // PushButton4 is Clear List.
    QTest::mouseClick(harness.Find<QPushButton>("PushButton4"), Qt::LeftButton);
    QCOMPARE(list->topLevelItemCount(), 0);
  }

  void PressingAndMovingCarriesTheEntryDownTheList() {
    GuiHarness harness;
    // drag.ico beside the executable is the picture shown while an entry is carried; without it
    // the pointer stays as it was and the move still works.
    GuiHarness::Write(harness.executable_folder, "drag.ico", PictureFile());
    MainSession& session = harness.Start();
    for (const char16_t* path : {u"A", u"B", u"C"}) session.form().file_list().AddEntry(path);
    QTreeWidget* list = harness.List();
    QWidget* viewport = list->viewport();

    // The press picks entry A and starts the move at once, before any movement.
    SendMouse(viewport, QEvent::MouseButtonPress, RowCentre(list, 0), Qt::LeftButton,
              Qt::LeftButton);
    QCOMPARE(viewport->cursor().shape(), Qt::BitmapCursor);  // the move's own picture
    // Each held move exchanges A with its neighbour: B A C over row 1, then B C A over row 2.
    SendMouse(viewport, QEvent::MouseMove, RowCentre(list, 1), Qt::NoButton, Qt::LeftButton);
    SendMouse(viewport, QEvent::MouseMove, RowCentre(list, 2), Qt::NoButton, Qt::LeftButton);
    SendMouse(viewport, QEvent::MouseButtonRelease, RowCentre(list, 2), Qt::LeftButton,
              Qt::NoButton);

    QCOMPARE(harness.Rows(), (QStringList{"B", "C", "A"}));
    // The selection follows the carried entry to position 3, both in the list and in the tree's
    // current item.
    QCOMPARE(session.form().file_list().SelectedEntry(), std::optional<int>(3));
    QCOMPARE(list->currentItem(), list->topLevelItem(2));
    // After the release the list shows the arrow; moving without a button exchanges nothing.
    QCOMPARE(viewport->cursor().shape(), Qt::ArrowCursor);
    // Moving with no button held after the release exchanges nothing.
    SendMouse(viewport, QEvent::MouseMove, RowCentre(list, 0), Qt::NoButton, Qt::NoButton);
    QCOMPARE(harness.Rows(), (QStringList{"B", "C", "A"}));
  }

  // A list longer than the window: a drag that leaves the shown rows must not reach the rows
  // scrolled out of sight beyond them.
  void ADragOutOfTheVisibleRowsMovesOnlyWhatCanBeSeen() {
    GuiHarness harness;
    MainSession& session = harness.Start();
    FileList& entries = session.form().file_list();
    QStringList expected;
    // Numbers are padded to two digits so that each path is unique and the expected list is simply
    // the insertion order.
    for (int i = 1; i <= 60; ++i) {
      const QString path = QStringLiteral("/in/%1.json").arg(i, 2, 10, QLatin1Char('0'));
      entries.AddEntry(ToText(path));
      expected << path;
    }
    QTreeWidget* list = harness.List();
    QWidget* viewport = list->viewport();
    // The last row begins below the viewport, so the list is taller than the window; otherwise
    // this case would prove nothing.
    QVERIFY(list->visualItemRect(list->topLevelItem(59)).top() > viewport->height());
    // The last row shown is found by probing a point 3 pixels above the viewport's bottom; -1 when
    // that point lies in no row.
    const int last_shown =
        list->itemAt(QPoint(5, viewport->height() - 3)) != nullptr
            ? list->indexOfTopLevelItem(list->itemAt(QPoint(5, viewport->height() - 3)))
            : -1;
    // It must be neither the first row nor the last, so that hidden rows lie beyond the visible
    // ones.
    QVERIFY(last_shown > 0 && last_shown < 59);

    const QPoint start = RowCentre(list, 1);
    SendMouse(viewport, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    // Below, above and to the right of the viewport: none of these points is over a shown row, so
    // the carried entry must stay at row 1.
    for (const QPoint outside : {QPoint(start.x(), viewport->height() + 40), QPoint(start.x(), -40),
                                 QPoint(viewport->width() + 40, start.y())}) {
      SendMouse(viewport, QEvent::MouseMove, outside, Qt::NoButton, Qt::LeftButton);
    }
    SendMouse(viewport, QEvent::MouseButtonRelease, QPoint(start.x(), viewport->height() + 40),
              Qt::LeftButton, Qt::NoButton);
    QCOMPARE(harness.Rows(), expected);

    // What shows highlighted is what Delete takes away.
    QCOMPARE(entries.SelectedEntry(), std::optional<int>(2));
    // Exactly one item is highlighted, row 1, which is the same entry as SelectedEntry's 2.
    QList<QTreeWidgetItem*> highlighted = list->selectedItems();
    QCOMPARE(highlighted.size(), 1);
    QCOMPARE(list->indexOfTopLevelItem(highlighted[0]), 1);
    // Delete removes /in/02.json, the highlighted row.
    QTest::keyClick(list, Qt::Key_Delete);
    expected.removeAt(1);
    QCOMPARE(harness.Rows(), expected);
  }

  void ReleasingTheHighlightedEntryOutsideEveryEntryKeepsItHighlighted() {
    GuiHarness harness;
    MainSession& session = harness.Start();
    FileList& entries = session.form().file_list();
    for (const char16_t* path : {u"/in/a.json", u"/in/b.json", u"/in/c.json"}) {
      entries.AddEntry(path);
    }
    QTreeWidget* list = harness.List();
    QWidget* viewport = list->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, RowCentre(list, 1));
    // A point near the viewport's bottom; with only three rows it lies below the last one, which
    // the itemAt check confirms.
    const QPoint empty(RowCentre(list, 1).x(), viewport->height() - 3);
    QVERIFY(list->itemAt(empty) == nullptr);

    // Press on the highlighted row, release below the last one; then a press on empty space.
    SendMouse(viewport, QEvent::MouseButtonPress, RowCentre(list, 1), Qt::LeftButton,
              Qt::LeftButton);
    SendMouse(viewport, QEvent::MouseButtonRelease, empty, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(list->selectedItems(), QList<QTreeWidgetItem*>{list->topLevelItem(1)});
    // A click on empty space does not clear the highlight either.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, empty);
    QCOMPARE(list->selectedItems(), QList<QTreeWidgetItem*>{list->topLevelItem(1)});
    QCOMPARE(entries.SelectedEntry(), std::optional<int>(2));

    // A double-click on empty space still removes the highlighted entry, b.json; afterwards
    // nothing is highlighted and SelectedEntry is empty.
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, empty);
    QCOMPARE(harness.Rows(), (QStringList{"/in/a.json", "/in/c.json"}));
    QVERIFY(list->selectedItems().isEmpty());
    QCOMPARE(entries.SelectedEntry(), std::nullopt);
  }

  void TheWindowFitsOnItsScreenAndTabFollowsTheLayout() {
    GuiHarness harness;
    MainWindow& window = harness.Start().window();
    // availableGeometry leaves out the screen's reserved areas, and frameGeometry includes the
    // title bar and borders, so the whole window must fit.
    const QRect screen = window.screen()->availableGeometry();
    QVERIFY2(window.frameGeometry().width() <= screen.width() &&
                 window.frameGeometry().height() <= screen.height(),
             qPrintable(QStringLiteral("%1x%2 on %3x%4")
                            .arg(window.frameGeometry().width())
                            .arg(window.frameGeometry().height())
                            .arg(screen.width())
                            .arg(screen.height())));

    // Key clicks only move focus in an active window, so the test waits for activation before
    // tabbing.
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    harness.List()->setFocus();
    QStringList order;
    // Sixteen presses visit all fifteen controls once and land on the list again, which shows that
    // the tab chain closes on itself.
    for (int i = 0; i < 16; ++i) {
      order << QApplication::focusWidget()->objectName();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(order,
             (QStringList{"ListView1", "PushButton8", "PushButton9", "PushButton4", "PushButton5",
                          "PushButton2", "PushButton7", "Option1", "Text1", "PushButton1",
                          "Option2", "Text2", "Text3", "Combo1", "Check1", "ListView1"}));
  }

  void WithoutADesktopFolderResultsGoToTheHomeFolder() {
    GuiHarness harness;
    // The harness constructor created Desktop, so removing it leaves a home folder without one.
    QVERIFY(QDir(harness.home.path()).rmdir(QStringLiteral("Desktop")));
    harness.Start();
    // Text1 falls back to the home folder with a trailing separator.
    QCOMPARE(harness.Find<QLineEdit>("Text1")->text(), harness.home.path() + "/");
  }

  void StartConvertingWritesEveryEntryAndEndsAtRest() {
    GuiHarness harness;
    MainSession& session = harness.Start();
    QTemporaryDir files;
    const QString first = GuiHarness::Write(files, "in/first.json", R"({"a":1})");
    const QString second = GuiHarness::Write(files, "in/second.json", R"([1,2])");
    const QString out = files.filePath("out");
    QDir().mkpath(out);
    QLineEdit* folder = harness.Find<QLineEdit>("Text1");
    folder->selectAll();
    // Typed with a trailing slash; each output takes the input's name with .xml in place of .json.
    QTest::keyClicks(folder, out + "/");
    session.form().file_list().AddEntry(ToText(first));
    session.form().file_list().AddEntry(ToText(second));

    QTest::mouseClick(harness.Find<QPushButton>("PushButton7"), Qt::LeftButton);

    QVERIFY(QFile::exists(out + "/first.xml"));
    QVERIFY(QFile::exists(out + "/second.xml"));
    // Exactly two files, hidden ones counted, so no temporary or partial file is left in the
    // output folder.
    QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden).size(), 2);
    QFile xml(out + "/first.xml");
    QVERIFY(xml.open(QIODevice::ReadOnly));
    // <XML> comes from the default root tag in Text2.
    QVERIFY(xml.readAll().contains("<XML>"));
    QCOMPARE(Texts(harness.messages.messages), QStringList{"Done."});
    QCOMPARE(harness.messages.messages.front().title, Text(u"Korvalen"));
    auto* bar = harness.Find<CaptionProgressBar>("ProgressBar1");
    // At the end the bar is back at 0 with its caption restored, and the pointer is the default
    // again.
    QCOMPARE(bar->value(), 0);
    QCOMPARE(bar->text(), QStringLiteral("Progress Bar"));
    QCOMPARE(session.window().Pointer(), WindowPointer::kDefault);
    QVERIFY(harness.messages.reports.empty());
  }

  void TheFormatDropDownIsStoredAndDisablesWhatTheFormatDoesNotUse() {
    GuiHarness harness;
    MainSession& session = harness.Start();
    auto* combo = harness.Find<QComboBox>("Combo1");
    QVERIFY(combo != nullptr);
    QCOMPARE(combo->currentText(), QStringLiteral("classic"));
    QCOMPARE(harness.Find<QGroupBox>("Frame6")->title(), QStringLiteral("XML format:"));

    // The user's choice: keys on the focused drop-down raise its activated signal.
    combo->setFocus();
    // End picks the last item, xpath, and the choice is stored at once.
    QTest::keyClick(combo, Qt::Key_End);
    QCOMPARE(combo->currentText(), QStringLiteral("xpath"));
    QCOMPARE(harness.memory_settings.values[u"Format"], Text(u"xpath"));
    // xpath greys out both tag frames but keeps the indentation box usable.
    QVERIFY(!harness.Find<QGroupBox>("Frame5")->isEnabled());
    QVERIFY(!harness.Find<QGroupBox>("Frame4")->isEnabled());
    QVERIFY(harness.Find<QCheckBox>("Check1")->isEnabled());

    // Up moves to the item before xpath, elements, which brings the root-tag frame back.
    QTest::keyClick(combo, Qt::Key_Up);
    QCOMPARE(harness.memory_settings.values[u"Format"], Text(u"elements"));
    QVERIFY(harness.Find<QGroupBox>("Frame5")->isEnabled());

    // An invalid tag for elements: a message naming the box, and no file touched.
    QTemporaryDir files;
    const QString input = GuiHarness::Write(files, "a.json", R"({"a":1})");
    session.form().file_list().AddEntry(ToText(input));
    QLineEdit* root = harness.Find<QLineEdit>("Text2");
    root->selectAll();
    // "1st" begins with a digit, which an XML name may not.
    QTest::keyClicks(root, QStringLiteral("1st"));
    // Option2 sends the output beside the input, which is where the check below looks for it.
    harness.Find<QRadioButton>("Option2")->click();
    QTest::mouseClick(harness.Find<QPushButton>("PushButton7"), Qt::LeftButton);
    QCOMPARE(
        Texts(harness.messages.messages),
        QStringList{"The text in \"XML root tag:\" is not a valid XML name. Please change it."});
    QVERIFY(!QFile::exists(files.filePath("a.xml")));
  }

  void TheProgressBarShowsTheFileBeingConverted() {
    GuiHarness harness;
    MainSession& session = harness.Start();
    QTemporaryDir files;
    const QString input = GuiHarness::Write(files, "100%v.json");
    session.form().file_list().AddEntry(ToText(input));
    ClickOption(harness.Find<QRadioButton>("Option2"));

    auto* bar = harness.Find<CaptionProgressBar>("ProgressBar1");
    QString caption_during_run;
    WindowPointer pointer_during_run = WindowPointer::kDefault;
    // The zero-delay timer fires from the event loop that the run itself keeps turning, so it
    // samples the caption and the pointer while the conversion is still in progress.
    QTimer::singleShot(0, [&] {
      caption_during_run = bar->text();
      pointer_during_run = session.window().Pointer();
    });
    QTest::mouseClick(harness.Find<QPushButton>("PushButton7"), Qt::LeftButton);

    // A "%v" in a name is shown as it is, not expanded like a progress format.
    QCOMPARE(caption_during_run, QStringLiteral("Processing: 100%v.json"));
    // The hourglass shows for the whole run.
    QCOMPARE(pointer_during_run, WindowPointer::kHourglass);
    // The output name keeps the "%" characters unchanged.
    QVERIFY(QFile::exists(files.filePath("100%v.xml")));
  }

  void ClosingDuringARunEndsItWithoutHalfWrittenFilesOrSettings() {
    GuiHarness harness;
    MainSession& session = harness.Start();
    QTemporaryDir files;
    for (const char* name : {"one.json", "two.json", "three.json"}) {
      session.form().file_list().AddEntry(
          ToText(GuiHarness::Write(files, QString::fromLatin1(name), R"({"k":"v"})")));
    }
    ClickOption(harness.Find<QRadioButton>("Option2"));
    // A snapshot of the stored values and the write count, compared once the run has ended.
    const auto settings_before = harness.memory_settings.values;
    const int writes_before = harness.memory_settings.writes;

    // The close is queued on the event loop, so it lands after the run has begun.
    QTimer::singleShot(0, &session.window(), [&] { session.window().close(); });
    QTest::mouseClick(harness.Find<QPushButton>("PushButton7"), Qt::LeftButton);

    QVERIFY(session.window().ended());
    QVERIFY(!session.window().isVisible());
    // Only the three inputs remain: no .xml file, whole or partial, for any of them.
    QCOMPARE(QDir(files.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"one.json", "three.json", "two.json"}));
    QVERIFY(harness.messages.messages.empty());
    // Ending the run this way stores nothing, not even the Option2 choice made before it.
    QCOMPARE(harness.memory_settings.writes, writes_before);
    QVERIFY(harness.memory_settings.values == settings_before);
    // Later events reach nobody.
    QTest::mouseClick(harness.Find<QPushButton>("PushButton2"), Qt::LeftButton);
    // The Help button shows no message after the end.
    QVERIFY(harness.messages.messages.empty());
  }

  void ThePointerFollowsButtonsAndSurfaces() {
    GuiHarness harness;
    MainWindow& window = harness.Start().window();
    const char* hand_controls[] = {"PushButton1", "PushButton2", "PushButton4", "PushButton5",
                                   "PushButton7", "PushButton8", "PushButton9"};
    const char* plain_controls[] = {"Frame1", "Frame2", "Frame3", "Frame4", "Frame5",
                                    "Text1",  "Text2",  "Text3",  "Check1", "Form1"};
    for (const char* button : hand_controls) {
      // Each control starts from the opposite pointer, so a pass shows that the move over it
      // changed the pointer.
      window.SetPointer(WindowPointer::kDefault);
      MoveOver(harness.Find<QWidget>(button));
      QVERIFY2(window.Pointer() == WindowPointer::kCustom, button);
      // Without a hand cursor file the custom pointer is the toolkit's pointing hand.
      QCOMPARE(window.cursor().shape(), Qt::PointingHandCursor);
    }
    for (const char* surface : plain_controls) {
      window.SetPointer(WindowPointer::kCustom);
      // Form1 names the window itself, which findChild would not return because it searches only
      // the children.
      QWidget* control = QString::fromLatin1(surface) == "Form1" ? static_cast<QWidget*>(&window)
                                                                 : harness.Find<QWidget>(surface);
      MoveOver(control);
      QVERIFY2(window.Pointer() == WindowPointer::kDefault, surface);
      QCOMPARE(window.cursor().shape(), Qt::ArrowCursor);
    }
    // The option buttons and the progress bar leave the pointer as it was, and so does the
    // frame around them.
    for (const char* untouched : {"Option1", "Option2", "ProgressBar1"}) {
      window.SetPointer(WindowPointer::kCustom);
      MoveOver(harness.Find<QWidget>(untouched));
      QVERIFY2(window.Pointer() == WindowPointer::kCustom, untouched);
    }
    // The hourglass stays whatever the pointer passes over.
    window.SetPointer(WindowPointer::kHourglass);
    MoveOver(harness.Find<QWidget>("PushButton7"));
    MoveOver(harness.Find<QWidget>("Frame2"));
    QCOMPARE(window.Pointer(), WindowPointer::kHourglass);
    // The hourglass shows as the toolkit's wait cursor.
    QCOMPARE(window.cursor().shape(), Qt::WaitCursor);
  }

  void DialogsAndMessagesGoThroughTheInjectedServices() {
    GuiHarness harness;
    MainSession& session = harness.Start();
    QTemporaryDir files;
    const QString a = GuiHarness::Write(files, "a.json");
    const QString b = GuiHarness::Write(files, "b.json");

    // The paths are set before the click, and the dialog returns them in this order.
    harness.file_dialog.answer = {ToText(a), ToText(b)};
    QTest::mouseClick(harness.Find<QPushButton>("PushButton8"), Qt::LeftButton);
    QCOMPARE(harness.Rows(), (QStringList{a, b}));
    QCOMPARE(harness.file_dialog.requests.size(), 1u);
    QCOMPARE(ToQString(harness.file_dialog.requests[0].title),
             QStringLiteral("Add File(s) - Hold Ctrl to select multiple files"));
    QVERIFY(harness.file_dialog.requests[0].multiple_selection);

    // The output-folder browser opens at the folder chosen last time.
    harness.folder_browser.answer = ToText(files.path());
    QTest::mouseClick(harness.Find<QPushButton>("PushButton1"), Qt::LeftButton);
    QCOMPARE(harness.Find<QLineEdit>("Text1")->text(), files.path() + "/");
    // The second click checks that the browser opens at the folder chosen by the first.
    QTest::mouseClick(harness.Find<QPushButton>("PushButton1"), Qt::LeftButton);
    QCOMPARE(harness.folder_browser.calls.size(), 2u);
    QCOMPARE(ToQString(harness.folder_browser.calls[0].prompt),
             QStringLiteral("Please select folder:"));
    QCOMPARE(ToQString(harness.folder_browser.calls[1].start_folder), files.path());

    // PushButton2 is Help; its message carries the form's application title.
    QTest::mouseClick(harness.Find<QPushButton>("PushButton2"), Qt::LeftButton);
    QCOMPARE(harness.messages.messages.size(), 1u);
    QCOMPARE(harness.messages.messages[0].title, session.form().application_title());
    QVERIFY(ToQString(harness.messages.messages[0].text).startsWith("Some files with"));

    // Answering yes lets Load Sample/Example Files go on and open one folder through the shell.
    harness.messages.answer_yes = true;
    QTest::mouseClick(harness.Find<QPushButton>("PushButton5"), Qt::LeftButton);
    QCOMPARE(harness.messages.questions.size(), 1u);
    QCOMPARE(harness.messages.questions[0].title, Text(u"Korvalen"));
    QCOMPARE(harness.shell.opened_folders.size(), 1u);

    // A failing dialog comes back as the standard error report.
    harness.file_dialog.failure = RuntimeError{kInvalidArgument, u"Broken dialog"};
    QTest::mouseClick(harness.Find<QPushButton>("PushButton8"), Qt::LeftButton);
    QCOMPARE(harness.messages.reports.size(), 1u);
    // The report begins with the error's message followed by a CRLF line break.
    QVERIFY(ToQString(harness.messages.reports[0]).startsWith("Broken dialog\r\n"));
  }

  void AHandCursorFileBesideTheExecutableIsTheCustomPointer() {
    GuiHarness harness;
    // Hot spot (3, 5) is written into the cursor file and must come back unchanged through the
    // toolkit's cursor.
    GuiHarness::Write(harness.executable_folder, "HAND-M.CUR", PictureFile(QPoint(3, 5)));

    MainWindow& window = harness.Start().window();
    // A readable cursor file gives no report at start-up.
    QVERIFY(harness.messages.reports.empty());
    MoveOver(harness.Find<QWidget>("PushButton7"));
    QCOMPARE(window.cursor().shape(), Qt::BitmapCursor);
    QCOMPARE(window.cursor().hotSpot(), QPoint(3, 5));
  }

  void ASkinBesideTheExecutableStylesTheWindow() {
    GuiHarness harness;
    const QByteArray skin = "QPushButton { font-weight: bold; }";
    // The skin file sits in subfolder x beside the executable, and its whole content becomes the
    // window's style sheet.
    GuiHarness::Write(harness.executable_folder, "x/o.cjs", skin);
    MainWindow& window = harness.Start().window();
    QCOMPARE(window.styleSheet(), QString::fromUtf8(skin));
    // The form, option buttons, check box and frames are filled with the application palette's
    // button colour; text boxes keep their own background.
    const QColor button_face = QApplication::palette().color(QPalette::Button);
    for (const char* surface : {"Form1", "Option1", "Option2", "Check1", "Frame1", "Frame2",
                                "Frame3", "Frame4", "Frame5"}) {
      QWidget* control = QString::fromLatin1(surface) == "Form1" ? static_cast<QWidget*>(&window)
                                                                 : harness.Find<QWidget>(surface);
      QVERIFY2(control->autoFillBackground(), surface);
      QCOMPARE(control->palette().color(QPalette::Window), button_face);
    }
    QVERIFY(!harness.Find<QWidget>("Text1")->autoFillBackground());
  }

  void AnUnreadableHandCursorIsReportedAtStartUp() {
    GuiHarness harness;
    GuiHarness::Write(harness.executable_folder, "HAND-M.CUR", "not a picture");
    MainWindow& window = harness.Start().window();
    QCOMPARE(harness.messages.reports.size(), 1u);
    // The report names the start-up step where loading the cursor failed.
    QVERIFY(ToQString(harness.messages.reports[0]).contains("Form_Load at line 106"));
    MoveOver(harness.Find<QWidget>("PushButton7"));
    // After the failure the start still completes, and the custom pointer falls back to the
    // toolkit's pointing hand.
    QCOMPARE(window.cursor().shape(), Qt::PointingHandCursor);
  }
};

// Returns qExec's result, nonzero when any case failed, which main adds to the other class's
// result.
int RunMainWindowTests(int argc, char** argv) {
  MainWindowTest test;
  return QTest::qExec(&test, argc, argv);
}

}  // namespace korvalen

#include "main_window_test.moc"
