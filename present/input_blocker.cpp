/*
 * Withholds user input from the whole application through an event filter on the application
 * object, in place from construction to destruction. Qt shows such a filter an event before its
 * receiver, so a type found in the list is counted and swallowed there, and other types go on.
 */
#include "present/input_blocker.h"

#include <QCoreApplication>
#include <QEvent>

namespace tallix {

namespace {

// Types are listed one by one, so one missing here, such as Close or Timer, gets through.
bool IsUserInput(QEvent::Type type) {
    switch (type) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::NonClientAreaMouseMove:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::TabletMove:
        case QEvent::NativeGesture:
        case QEvent::Gesture:
        case QEvent::ContextMenu:
        case QEvent::InputMethod:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::DragLeave:
        case QEvent::Drop:
            return true;
        default:
            return false;
    }
}

}  // namespace

// The application object must not be null and must outlive the blocker, whose destructor still
// calls it.
UserInputBlocker::UserInputBlocker(QCoreApplication* app) : app_(app) {
    app_->installEventFilter(this);
}

UserInputBlocker::~UserInputBlocker() { app_->removeEventFilter(this); }

bool UserInputBlocker::eventFilter(QObject* watched, QEvent* event) {
    // Whatever its origin: a shortcut reaches its action as an event that Qt itself sends.
    if (IsUserInput(event->type())) {
        // Counts events, not gestures: the press and the release of one click are counted
        // separately.
        ++dropped_;
        // True ends delivery, so the receiver never sees the event.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tallix
