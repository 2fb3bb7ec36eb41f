#pragma once

#include <QApplication>

namespace tallix {

class MessageBoxes;

/// The window's application object. An event handler that runs out of memory (std::bad_alloc,
/// also when it comes from a run on a thread of its own, which BackgroundRun hands back) ends
/// its action with the box of kOutOfMemoryText, and the program goes on, instead of being
/// aborted. The report is replaced atomically, so such an end leaves no file half written.
/// Qt's own code is not exception-safe (an exception through it may leak what it held): this is
/// the last resort, and handlers that can run out of memory, such as a run, catch it themselves.
class GuardedApplication final : public QApplication {
  public:
    GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

    /// Where the box is shown; none: Qt's message box.
    void SetBoxes(MessageBoxes* boxes) { boxes_ = boxes; }

    bool notify(QObject* receiver, QEvent* event) override;

  private:
    MessageBoxes* boxes_ = nullptr;
};

}  // namespace tallix
