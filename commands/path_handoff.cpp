#include "commands/path_handoff.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QDataStream>
#include <QFile>
#include <QLocalSocket>
#include <QPointer>
#include <filesystem>

#include "platform/private_folder.h"

namespace tallix {

namespace {

// A message: its length (quint32), then the paths as QDataStream writes a QList<QByteArray>.
// The window answers one byte once it has them.
constexpr char kTaken = 'A';
constexpr quint32 kMaxMessage = 1u << 20;
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_0;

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
    if (folder.empty() || !OnlyUserCanWrite(folder.native())) {
        return Result<QString>::Error("the lock's folder is not one that only this user can write");
    }
    return QFile::decodeName(QByteArray::fromStdString((folder / "tallix.socket").native()));
}

PathHandoffServer::PathHandoffServer(QObject* parent) : QObject(parent) {
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &PathHandoffServer::Accept);
}

Status PathHandoffServer::Listen(const QString& socketPath) {
    QLocalServer::removeServer(socketPath);
    if (!server_.listen(socketPath)) return Status::Error(server_.errorString().toStdString());
    return Status::Ok();
}

void PathHandoffServer::Accept() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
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
                QDataStream head(socket->peek(sizeof(quint32)));
                head >> length;
            }
            if (length > kMaxMessage) {
                socket->abort();
                return;
            }
            if (socket->bytesAvailable() < static_cast<qint64>(sizeof(quint32) + length)) return;
            socket->read(sizeof(quint32));
            QDataStream body(socket->read(length));
            body.setVersion(kStreamVersion);
            QList<QByteArray> paths;
            body >> paths;
            if (body.status() != QDataStream::Ok) {
                socket->abort();
                return;
            }
            socket->write(&kTaken, 1);
            socket->flush();
            socket->disconnectFromServer();
            emit PathsReceived(paths);
        });
    }
}

Status SendPathsToRunningWindow(const QString& socketPath, const QList<QByteArray>& paths,
                                int timeoutMs) {
    QByteArray body;
    {
        QDataStream out(&body, QIODevice::WriteOnly);
        out.setVersion(kStreamVersion);
        out << paths;
    }
    if (static_cast<quint64>(body.size()) > kMaxMessage) return Status::Error("too many paths");
    QByteArray message;
    {
        QDataStream out(&message, QIODevice::WriteOnly);
        out << static_cast<quint32>(body.size());
    }
    message += body;

    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(timeoutMs)) {
        return Status::Error(SocketErrorText(socket).toStdString());
    }
    socket.write(message);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(timeoutMs)) {
            return Status::Error(SocketErrorText(socket).toStdString());
        }
    }
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(timeoutMs)) {
            return Status::Error("the running window did not answer: " +
                                 SocketErrorText(socket).toStdString());
        }
    }
    char answer = 0;
    if (socket.read(&answer, 1) != 1 || answer != kTaken) {
        return Status::Error("the running window did not take the paths");
    }
    return Status::Ok();
}

}  // namespace tallix
