/*
 * Opens folders and addresses with the desktop's default programs; ShowFiles first asks the file
 * manager over the session D-Bus to show the files, and opens their folder otherwise.
 */
#include "gui/qt_shell.h"

#include <QDesktopServices>
#include <QStringList>
#include <QUrl>
#if KORVALEN_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#endif

#include "gui/qt_text.h"

namespace korvalen {

void QtShell::OpenFolder(const Text& folder) {
  QDesktopServices::openUrl(QUrl::fromLocalFile(ToQString(folder)));
}

void QtShell::ShowFiles(const Text& folder, const std::vector<Text>& files) {
#if KORVALEN_HAVE_DBUS
  QDBusConnection bus = QDBusConnection::sessionBus();
  // With no files, or no session bus, the folder is opened instead.
  if (!files.empty() && bus.isConnected()) {
    QStringList uris;
    for (const Text& file : files) uris << QUrl::fromLocalFile(ToQString(file)).toString();
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // ShowItems takes the file URIs and a startup id, sent empty here.
    call << uris << QString();
    // Starting the file manager may take a moment; a desktop without one answers at once.
    constexpr int kTimeoutMs = 5000;
    // Only a reply message counts as done; an error reply or a timeout falls through to
    // OpenFolder.
    if (bus.call(call, QDBus::Block, kTimeoutMs).type() == QDBusMessage::ReplyMessage) return;
  }
#endif
  OpenFolder(folder);
}

void QtShell::OpenAddress(const Text& address) {
  QDesktopServices::openUrl(QUrl(ToQString(address)));
}

}  // namespace korvalen
