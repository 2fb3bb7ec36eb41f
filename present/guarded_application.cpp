#include "present/guarded_application.h"

#include <QMessageBox>
#include <QWidget>
#include <new>

#include "present/message_boxes.h"
#include "present/window_text.h"

namespace tallix {

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc&) {
        // What the failed action held is given back by now, so the box has room.
        const QString text = WindowText(kOutOfMemoryText);
        QWidget* owner = activeWindow();
        if (boxes_ != nullptr) {
            boxes_->Show(owner, text);
        } else {
            QMessageBox::critical(owner, MessageBoxTitle({}), text);
        }
        return false;
    }
}

}  // namespace tallix
