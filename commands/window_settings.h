#pragma once

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>

namespace tallix {

/// How many opened files and folders the "Недавние" menu keeps.
inline constexpr int kRecentLimit = 10;

/// `items` (newest first) with `path` put first: an earlier entry of the same path goes, and
/// the list keeps at most `limit` entries. An empty path changes nothing.
QList<QByteArray> WithRecent(QList<QByteArray> items, const QByteArray& path,
                             int limit = kRecentLimit);

/// What the window keeps between starts, in the user's settings (QSettings of the organisation
/// and program "tallix", under the user's configuration folder: $XDG_CONFIG_HOME, else
/// ~/.config, in tallix/tallix.conf). Read and written where they are needed; nothing of it
/// changes how the window opens.
namespace window_settings {

/// The files and folders opened last, newest first, as raw bytes (at most kRecentLimit).
QList<QByteArray> RecentPaths();
void SetRecentPaths(const QList<QByteArray>& paths);

/// The folder the file and folder choosers start in: where the last choice was made. Empty
/// before the first.
QString ChooserFolder();
void SetChooserFolder(const QString& folder);

/// The size the choosers had when they were last closed; invalid before the first time.
QSize ChooserSize();
void SetChooserSize(const QSize& size);

}  // namespace window_settings

}  // namespace tallix
