#pragma once

#include <QApplication>

namespace tallix {

class MessageBoxes;

/// The text of the box shown when an action ran out of memory.
inline constexpr const char* kOutOfMemoryText = "Не хватило памяти: действие прервано.";

/// The window's application object. An event handler that runs out of memory (std::bad_alloc,
/// also when it comes from a run on a thread of its own, which BackgroundRun hands back) ends
/// its action with a box saying so, and the program goes on, instead of being aborted. The
/// report is replaced atomically, so such an end leaves no file half written.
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
