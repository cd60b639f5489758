/*
 * Asks the file manager over D-Bus to show a file and falls back to opening its folder when there
 * is no bus or the call fails. Each path reports through the callback, with an empty text for
 * success.
 */
#include "windows/ShowInFolder.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {

// Gives the free functions here a translation context for tr().
class FolderTexts {
    Q_DECLARE_TR_FUNCTIONS(FolderTexts)
};

// A file manager that is not running is started by the bus: it may take a while.
constexpr int kCallTimeoutMs = 10000;

QString OpenFolderOf(const QFileInfo& info)
{
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(info.absolutePath())))
        return FolderTexts::tr("No file manager could be started for %1.").arg(info.absolutePath());
    return {};
}

}  // namespace

// For a missing file or no bus, 'done' runs before this function returns, so callers must be ready
// for that.
void ShowInFolder(const QString& file, QObject* context, std::function<void(const QString& error)> done)
{
    const QFileInfo info(file);
    if (!info.exists()) {
        done(FolderTexts::tr("The file %1 does not exist.").arg(file));
        return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        done(OpenFolderOf(info));
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded)} << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kCallTimeoutMs), context);
    // The context owns the watcher and guards the connection: if it is destroyed before the reply,
    // 'done' is not called.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [watcher, info, done = std::move(done)] {
                         // Deleted later because the watcher is still emitting its signal.
                         watcher->deleteLater();
                         const QDBusPendingReply<> reply = *watcher;
                         done(reply.isError() ? OpenFolderOf(info) : QString());
                     });
}
