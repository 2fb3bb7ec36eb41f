#pragma once

#include <QObject>

class QCoreApplication;

namespace tallix {

/// While it lives, every event of user input to any object of the application is dropped before
/// it reaches its target: key presses and releases, shortcuts, mouse buttons, moves and the wheel,
/// touch, tablet, context menus, input methods and drag and drop. A dropped event is neither
/// handled nor kept for later. Everything else passes: painting, timers and the window system's
/// request to close a window.
class UserInputBlocker final : public QObject {
    Q_OBJECT
  public:
    explicit UserInputBlocker(QCoreApplication* app);
    ~UserInputBlocker() override;
    UserInputBlocker(const UserInputBlocker&) = delete;
    UserInputBlocker& operator=(const UserInputBlocker&) = delete;

    /// Events dropped so far.
    int Dropped() const { return dropped_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QCoreApplication* app_;
    int dropped_ = 0;
};

}  // namespace tallix
