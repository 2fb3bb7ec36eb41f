/*
 * Keeps the recent paths and the choosers' folder and size in QSettings. Each call goes through
 * its own short-lived object, so nothing is cached here. WithRecent only edits a list in memory;
 * SetRecentPaths stores one.
 */
#include "commands/window_settings.h"

#include <QSettings>
#include <QVariant>

namespace tallix {

QList<QByteArray> WithRecent(QList<QByteArray> items, const QByteArray& path, int limit) {
    if (path.isEmpty()) return items;
    // With limit 2, [a, b] and c give [c, a]; b again gives [b, a].
    items.removeAll(path);
    items.prepend(path);
    while (items.size() > limit) items.removeLast();
    return items;
}

namespace window_settings {

namespace {

QSettings Store() { return QSettings(QStringLiteral("tallix"), QStringLiteral("tallix")); }

const QString kRecentKey = QStringLiteral("recent/paths");
const QString kFolderKey = QStringLiteral("choosers/folder");
const QString kSizeKey = QStringLiteral("choosers/size");

}  // namespace

QList<QByteArray> RecentPaths() {
    QList<QByteArray> paths;
    for (const QVariant& v : Store().value(kRecentKey).toList()) {
        const QByteArray path = v.toByteArray();
        // Stored entries are filtered before they count towards the limit; of repeated ones the
        // first, newest stays.
        if (!path.isEmpty() && !paths.contains(path)) paths << path;
        if (paths.size() == kRecentLimit) break;
    }
    return paths;
}

void SetRecentPaths(const QList<QByteArray>& paths) {
    QVariantList values;
    // Raw bytes, so paths that are not valid UTF-8 survive.
    for (const QByteArray& p : paths) values << QVariant(p);
    Store().setValue(kRecentKey, values);
}

QString ChooserFolder() { return Store().value(kFolderKey).toString(); }

void SetChooserFolder(const QString& folder) { Store().setValue(kFolderKey, folder); }

QSize ChooserSize() { return Store().value(kSizeKey).toSize(); }

void SetChooserSize(const QSize& size) { Store().setValue(kSizeKey, size); }

}  // namespace window_settings

}  // namespace tallix
