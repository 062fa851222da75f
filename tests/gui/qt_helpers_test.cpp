// The translations between the product's values and Qt's.
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <cstdio>
#include <fstream>
#include <string>

#include "filelist/file_list.h"
#include "gui/file_list_widget.h"
#include "gui/gui_test_registry.h"
#include "gui/message_boxes.h"
#include "gui/pointer_file.h"
#include "gui/qt_file_dialog.h"
#include "gui/qt_text.h"
#include "gui/system_colours.h"
#include "platform/native_name.h"

namespace korvalen {

// Each private slot is one Qt Test case. A slot named X_data fills the rows that X reads with
// QFETCH, and X then runs once per row.
class QtHelpersTest : public QObject {
  Q_OBJECT

 private slots:
  // A filter is pairs of name and pattern separated by bars, and the trailing bar is optional. A
  // name that already ends in its pattern stays as it is, while "JSON" gains " (*.json)". Pairs
  // are joined by ";;", and the patterns "*.json;*.js" become "*.json *.js".
  void FilterPairsBecomeQtFilters_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("expected");
    QTest::newRow("the add-files filter") << "JSON Files (*.json)|*.json|"
                                          << "JSON Files (*.json)";
    QTest::newRow("name without its pattern") << "JSON|*.json|"
                                              << "JSON (*.json)";
    QTest::newRow("two pairs, no closing bar") << "JSON Files (*.json)|*.json|All|*.*"
                                               << "JSON Files (*.json);;All (*.*)";
    QTest::newRow("several patterns") << "Data|*.json;*.js|"
                                      << "Data (*.json *.js)";
    QTest::newRow("empty") << ""
                           << "";
  }
  void FilterPairsBecomeQtFilters() {
    QFETCH(QString, filter);
    QFETCH(QString, expected);
    QCOMPARE(QtFilterFor(ToText(filter)), expected);
  }

  // CR LF counts as one line break and each lone CR as a break of its own, so "a\r\rb" gets two
  // line feeds. A line feed already present passes through unchanged.
  void LineBreaksAreShownAsLineFeeds_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("report") << "No such file\r\nin X at line 104\r\rPlease email"
                            << "No such file\nin X at line 104\n\nPlease email";
    QTest::newRow("two CRs between lines") << "a\r\rb"
                                           << "a\n\nb";
    QTest::newRow("line feed kept") << "a\nb"
                                    << "a\nb";
    QTest::newRow("trailing CR") << "a\r"
                                 << "a\n";
  }
  void LineBreaksAreShownAsLineFeeds() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(ToQString(DisplayLineBreaks(ToText(text))), shown);
  }

  // 0x8000000F is answered from the palette's Button role, since the colour set there comes back.
  // Plain values are read with the low byte as red, the next as green and the next as blue, so
  // 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF.
  void ColourValuesAreBlueGreenRedOrSystemColours() {
    QPalette palette;
    palette.setColor(QPalette::Button, QColor(1, 2, 3));
    QCOMPARE(ColourFromValue(0x8000000F, palette), QColor(1, 2, 3));
    QCOMPARE(ColourFromValue(0x00FF8000, palette), QColor(0x00, 0x80, 0xFF));
    QCOMPARE(ColourFromValue(0x000000FF, palette), QColor(0xFF, 0x00, 0x00));
  }

  // What we ship beside the executable must load through the same route the window takes.
  void TheShippedPointersLoad() {
    // Both the .CUR and the .ico load, and the hand's pixmap is not empty. A stylesheet and a
    // missing path give nullopt rather than an empty cursor.
    const QString assets = QStringLiteral(KORVALEN_ASSETS_DIR);
    const std::optional<QCursor> hand = LoadPointerFile(ToText(assets + "/HAND-M.CUR"));
    QVERIFY(hand.has_value());
    QVERIFY(!hand->pixmap().isNull());
    QVERIFY(LoadPointerFile(ToText(assets + "/drag.ico")).has_value());
    QVERIFY(!LoadPointerFile(ToText(assets + "/skin-example.qss")).has_value());
    QVERIFY(!LoadPointerFile(ToText(assets + "/missing.ico")).has_value());
  }

  // A single local file among remote URLs is enough to offer a file list. LocalFilePaths keeps
  // only the local paths, in their order, with the non-ASCII letter and the space intact.
  void OnlyLocalFilesCountAsAFileList() {
    QMimeData mixed;
    mixed.setUrls({QUrl(QStringLiteral("https://example.org/a.json")),
                   QUrl::fromLocalFile(QStringLiteral("/in/b.json")),
                   QUrl::fromLocalFile(QStringLiteral("/in/ü c.json"))});
    QVERIFY(OffersLocalFiles(&mixed));
    QCOMPARE(LocalFilePaths(&mixed), (std::vector<Text>{u"/in/b.json", u"/in/ü c.json"}));

    QMimeData remote;
    remote.setUrls({QUrl(QStringLiteral("https://example.org/a.json"))});
    QVERIFY(!OffersLocalFiles(&remote));
    QMimeData none;
    QVERIFY(!OffersLocalFiles(&none));
  }

  void NamesThatAreNotUtf8KeepTheirBytes() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray name = "caf\xE9\xFF.json";
    const QByteArray native = QFile::encodeName(dir.path()) + '/' + name;
    std::ofstream(native.toStdString()) << "{}";
    // Declared after dir, so it is destroyed first: the file is removed before QTemporaryDir
    // deletes its directory, also when a QVERIFY returns early.
    struct RemoveAtEnd {  // QTemporaryDir cannot name it
      std::string path;
      ~RemoveAtEnd() { std::remove(path.c_str()); }
    } remove_at_end{native.toStdString()};
    // exact is the Text for the name's raw bytes. Opening NativeNameFromText(exact) shows that it
    // maps back to the same file.
    const Text exact = TextFromNativeName(native.toStdString());
    QVERIFY(std::ifstream(NativeNameFromText(exact)).good());

    // A file manager's drop carries the bytes percent-encoded.
    QMimeData drop;
    drop.setData(QStringLiteral("text/uri-list"),
                 "file://" + native.toPercentEncoding("/") + "\r\n");
    // Decoding the percent escapes gives back the raw bytes, and they must map to the same Text as
    // the native name.
    QCOMPARE(LocalFilePaths(&drop), std::vector<Text>{exact});

    // A dialog hands back what Qt decoded, with U+FFFD for each such byte.
    const QString decoded = QFile::decodeName(native);
    QVERIFY(decoded.contains(QChar(0xFFFD)));
    // The dialog's QString has lost the raw bytes to U+FFFD, yet PathFromQt must still return the
    // exact Text.
    QCOMPARE(PathFromQt(decoded), exact);

    // The widget is attached before the entry is added and shows it. Each of the two bytes is
    // displayed as U+FFFD, while the list itself keeps exact.
    FileList list;
    FileListWidget widget;
    widget.Attach(list);
    list.AddEntry(exact);
    QCOMPARE(widget.topLevelItem(0)->text(0),
             dir.path() + QStringLiteral(u"/caf\uFFFD\uFFFD.json"));
  }
};

// Runs every slot with the given command-line options and returns qExec's result, which is 0 only
// when all of them pass.
int RunQtHelpersTests(int argc, char** argv) {
  QtHelpersTest test;
  return QTest::qExec(&test, argc, argv);
}

}  // namespace korvalen

#include "qt_helpers_test.moc"
