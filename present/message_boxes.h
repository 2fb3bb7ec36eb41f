#pragma once

#include <QCoreApplication>
#include <QString>
#include <string_view>

class QWidget;

namespace tallix {

/// The program's message boxes: a text, an OK button, no icon and a title. Replaceable so that
/// tests can script them.
class MessageBoxes {
  public:
    virtual ~MessageBoxes() = default;
    /// Shows the box and returns when the user has closed it. An empty title shows the
    /// program's title "TALLIX". `owner` is the window the box is modal to, or none.
    virtual void Show(QWidget* owner, const QString& text, const QString& title = {}) = 0;
};

/// Message boxes on QMessageBox.
class QtMessageBoxes final : public MessageBoxes {
  public:
    void Show(QWidget* owner, const QString& text, const QString& title = {}) override;
};

/// The text of the box shown when an action ran out of memory.
inline constexpr const char* kOutOfMemoryText =
    QT_TRANSLATE_NOOP("tallix", "Не хватило памяти: действие прервано.");

/// The title a box shows for `title`: the program's title when it names none.
QString MessageBoxTitle(const QString& title);

/// A name (raw bytes: a path, a file name) as a box shows it: quoted, with control characters and
/// invalid bytes as visible escapes (QuoteName, results/quoting.h).
QString ShownName(std::string_view bytes);
/// The same for a path that the toolkit gave, taken as the bytes it names on the file system.
QString ShownName(const QString& path);

}  // namespace tallix
