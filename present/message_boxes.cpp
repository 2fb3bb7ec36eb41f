/*
 * Shows a blocking text box and prepares its strings, with a default title and with file names
 * quoted for display.
 */
#include "present/message_boxes.h"

#include <QFile>
#include <QMessageBox>

#include "core/program_info.h"
#include "results/quoting.h"

namespace tallix {

QString MessageBoxTitle(const QString& title) {
    return title.isEmpty() ? QString::fromUtf8(ProgramInfo::kTitle) : title;
}

QString ShownName(std::string_view bytes) { return QString::fromStdString(QuoteName(bytes)); }

QString ShownName(const QString& path) {
    const QByteArray bytes = QFile::encodeName(path);
    return ShownName(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

void QtMessageBoxes::Show(QWidget* owner, const QString& text, const QString& title) {
    // Texts separate lines with CR LF; a label breaks lines at LF alone.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QMessageBox box(QMessageBox::NoIcon, MessageBoxTitle(title), shown, QMessageBox::Ok, owner);
    // Without this the box would guess the format, and a text that looks like markup would be
    // shown as rich text.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace tallix
