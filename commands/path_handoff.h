#pragma once

#include <QByteArray>
#include <QList>
#include <QLocalServer>
#include <QObject>
#include <QString>
#include <optional>
#include <string>

#include "core/result.h"
#include "platform/single_instance.h"

namespace tallix {

/// Where the running window listens for the paths of later starts: "tallix.socket" in the
/// folder of the single-copy lock at `lockPath`. An error when that folder is not one that only
/// this user can write (a real folder owned by the effective user, writable by no group and no
/// other user): another user could then stand in for the window or listen to what is sent.
Result<QString> HandoffSocketPath(const std::string& lockPath);

/// The running window's end of the hand-over: a local socket on which later starts of the
/// program send the paths they were given. Only connections of this user are heard.
class PathHandoffServer final : public QObject {
    Q_OBJECT
  public:
    explicit PathHandoffServer(QObject* parent = nullptr);

    /// Listens at `socketPath`, first removing a socket that an ended copy left there. Call it
    /// only while holding the single-copy lock, so that no other copy is listening. An error
    /// carries the system's text.
    Status Listen(const QString& socketPath);

  signals:
    /// A later start handed over `paths` (raw bytes, absolute, in the order it was given them).
    void PathsReceived(const QList<QByteArray>& paths);

  private:
    void Accept();

    QLocalServer server_;
};

/// The later start's end: hands `paths` to the window listening at `socketPath` and waits up to
/// `timeoutMs` milliseconds for it to confirm. An error when no window took them (none is
/// listening, or it did not answer in time).
Status SendPathsToRunningWindow(const QString& socketPath, const QList<QByteArray>& paths,
                                int timeoutMs);

/// How a later start's hand-over ended.
struct Handoff {
    Status sent;  ///< Ok once the window took the paths; otherwise why not
    /// The single-copy lock, held, when the first copy ended before it took the paths: this
    /// start is then the first copy and opens them itself.
    std::optional<SingleInstanceLock> lock;
};

/// A later start's hand-over of `paths`, for a start that found the lock at `lockPath` held:
/// SendPathsToRunningWindow (answers awaited up to `timeoutMs`), tried again every 50 ms for up
/// to `waitMs` while no window listens at `socketPath` (the first copy is still starting). When
/// the lock is free meanwhile (the first copy ended without listening, or a send failed and the
/// copy has ended since), this start takes it instead.
Handoff HandPathsToFirstCopy(const std::string& lockPath, const QString& socketPath,
                             const QList<QByteArray>& paths, int waitMs, int timeoutMs);

}  // namespace tallix
