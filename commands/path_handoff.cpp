/*
 * Carries paths from a later start of the program to the window already running, over a local
 * socket. The sender writes a length and the list, then waits for a one-byte answer; the server
 * checks the sender's user, waits for the whole message, answers and emits PathsReceived.
 * HandPathsToFirstCopy repeats the sending while nobody listens and tries the lock after each
 * failed attempt. A later start therefore ends with its paths taken, with the lock in its own
 * hands, or with the reason for the failure.
 */
#include "commands/path_handoff.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QPointer>
#include <QThread>
#include <filesystem>

#include "platform/private_folder.h"

namespace tallix {

namespace {

// A message: its length (quint32), then the paths as QDataStream writes a QList<QByteArray>.
// The window answers one byte once it has them.
constexpr char kTaken = 'A';
// The limit is 1,048,576 bytes for the list, not counting the four bytes of its length. Both ends
// check it, so they must agree on it.
constexpr quint32 kMaxMessage = 1u << 20;
// Fixed on both ends, so that copies built with different Qt versions write and read the list
// alike.
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_0;

// The kernel supplies the user of the connecting process, so the sender cannot simply claim one. A
// failed query counts as another user.
bool PeerIsThisUser(const QLocalSocket& socket) {
    ucred cred{};
    socklen_t size = sizeof cred;
    const auto fd = static_cast<int>(socket.socketDescriptor());
    if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0) return false;
    return cred.uid == ::geteuid();
}

QString SocketErrorText(const QLocalSocket& socket) { return socket.errorString(); }

}  // namespace

Result<QString> HandoffSocketPath(const std::string& lockPath) {
    const std::filesystem::path folder = std::filesystem::path(lockPath).parent_path();
    // A lock path without a folder part, such as "tallix.lock", has an empty parent and is
    // refused.
    if (folder.empty() || !OnlyUserCanWrite(folder.native())) {
        return Result<QString>::Error("the lock's folder is not one that only this user can write");
    }
    return QFile::decodeName(QByteArray::fromStdString((folder / "tallix.socket").native()));
}

PathHandoffServer::PathHandoffServer(QObject* parent) : QObject(parent) {
    // The option takes effect when the socket is created, so it has to be set before Listen.
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &PathHandoffServer::Accept);
}

Status PathHandoffServer::Listen(const QString& socketPath) {
    // A socket file left behind would make listen fail because the address is in use.
    QLocalServer::removeServer(socketPath);
    if (!server_.listen(socketPath)) return Status::Error(server_.errorString().toStdString());
    return Status::Ok();
}

void PathHandoffServer::Accept() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        // Connected before the user check, so a refused socket is deleted as well; otherwise it
        // would stay until the server is destroyed.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!PeerIsThisUser(*socket)) {
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // Wait until the whole message is there; a message too long is refused.
            if (socket->bytesAvailable() < static_cast<qint64>(sizeof(quint32))) return;
            quint32 length = 0;
            {
                // readyRead can fire several times for one message. peek leaves the length in the
                // buffer, so after an early return the next call starts from the same bytes.
                QDataStream head(socket->peek(sizeof(quint32)));
                head >> length;
            }
            if (length > kMaxMessage) {
                socket->abort();
                return;
            }
            // A list of 100 bytes is read only once 104 bytes are there.
            if (socket->bytesAvailable() < static_cast<qint64>(sizeof(quint32) + length)) return;
            socket->read(sizeof(quint32));
            QDataStream body(socket->read(length));
            body.setVersion(kStreamVersion);
            QList<QByteArray> paths;
            body >> paths;
            // A list that cannot be decoded is dropped without an answer, so the sender does not
            // take it as accepted.
            if (body.status() != QDataStream::Ok) {
                socket->abort();
                return;
            }
            // The answer goes out before the signal, so the sender does not wait while the paths
            // are opened, which may involve a message box.
            socket->write(&kTaken, 1);
            socket->flush();
            socket->disconnectFromServer();
            emit PathsReceived(paths);
        });
    }
}

namespace {

// HandPathsToFirstCopy decides by these: only NobodyListens leads to another attempt.
enum class Sent { Taken, NobodyListens, NotTaken };

// Blocks the caller. timeoutMs limits each single wait (connecting, each write, each read), so the
// whole call can take longer. `why` is set on every way out.
Sent Send(const QString& socketPath, const QList<QByteArray>& paths, int timeoutMs, Status& why) {
    QByteArray body;
    {
        QDataStream out(&body, QIODevice::WriteOnly);
        out.setVersion(kStreamVersion);
        out << paths;
    }
    // Checked before connecting; it also guarantees that the size fits the quint32 written below.
    if (static_cast<quint64>(body.size()) > kMaxMessage) {
        why = Status::Error("too many paths");
        return Sent::NotTaken;
    }
    QByteArray message;
    {
        QDataStream out(&message, QIODevice::WriteOnly);
        out << static_cast<quint32>(body.size());
    }
    message += body;

    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(timeoutMs)) {
        why = Status::Error(SocketErrorText(socket).toStdString());
        // No socket yet, or one that an ended copy left behind.
        const bool nobody = socket.error() == QLocalSocket::ServerNotFoundError ||
                            socket.error() == QLocalSocket::ConnectionRefusedError;
        return nobody ? Sent::NobodyListens : Sent::NotTaken;
    }
    socket.write(message);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(timeoutMs)) {
            why = Status::Error(SocketErrorText(socket).toStdString());
            return Sent::NotTaken;
        }
    }
    while (socket.bytesAvailable() < 1) {
        // This also fails when the window drops the connection without answering, as it does with
        // a message it refuses.
        if (!socket.waitForReadyRead(timeoutMs)) {
            why = Status::Error("the running window did not answer: " +
                                SocketErrorText(socket).toStdString());
            return Sent::NotTaken;
        }
    }
    char answer = 0;
    if (socket.read(&answer, 1) != 1 || answer != kTaken) {
        why = Status::Error("the running window did not take the paths");
        return Sent::NotTaken;
    }
    why = Status::Ok();
    return Sent::Taken;
}

// The lock, when the copy that held it has ended.
std::optional<SingleInstanceLock> FreedLock(const std::string& lockPath) {
    // A failed Acquire and a lock still held elsewhere look the same to the caller: no lock.
    auto lock = SingleInstanceLock::Acquire(lockPath);
    if (lock && lock->held()) return std::move(*lock);
    return std::nullopt;
}

}  // namespace

Status SendPathsToRunningWindow(const QString& socketPath, const QList<QByteArray>& paths,
                                int timeoutMs) {
    Status why;
    // One attempt, with the kind of failure dropped; the caller gets only the text in `why`.
    Send(socketPath, paths, timeoutMs, why);
    return why;
}

Handoff HandPathsToFirstCopy(const std::string& lockPath, const QString& socketPath,
                             const QList<QByteArray>& paths, int waitMs, int timeoutMs) {
    constexpr int kRetryMs = 50;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        // Made anew on each turn, so the returned status belongs to the last attempt.
        Handoff out;
        const Sent sent = Send(socketPath, paths, timeoutMs, out.sent);
        if (sent == Sent::Taken) return out;
        // Tried after any failed send, since the first copy may have ended in the middle of it. A
        // lock gained here stays held in the result, beside the error of the send.
        out.lock = FreedLock(lockPath);
        // The time is checked after an attempt, so a waitMs of 0 still gives one. With 200 and
        // connections refused at once, about five are made.
        if (out.lock || sent == Sent::NotTaken || waited.elapsed() >= waitMs) return out;
        QThread::msleep(kRetryMs);
    }
}

}  // namespace tallix
