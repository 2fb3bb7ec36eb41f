#include "present/message_boxes.h"

#include <QMessageBox>

#include "core/program_info.h"

namespace tallix {

QString MessageBoxTitle(const QString& title) {
    return title.isEmpty() ? QString::fromUtf8(ProgramInfo::kTitle) : title;
}

void QtMessageBoxes::Show(QWidget* owner, const QString& text, const QString& title) {
    // Texts separate lines with CR LF; a label breaks lines at LF alone.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QMessageBox box(QMessageBox::NoIcon, MessageBoxTitle(title), shown, QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace tallix
