#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>

#include "commands/choosers.h"
#include "commands/window_assembly.h"
#include "platform/posix_file_system.h"
#include "present/message_boxes.h"

namespace tallix::bench {

/// Message boxes for a window that runs unattended: each is written to standard error and
/// counted instead of shown.
class LoggedBoxes final : public MessageBoxes {
  public:
    void Show(QWidget*, const QString& text, const QString&) override {
        std::fprintf(stderr, "message box: %s\n", text.toUtf8().constData());
        ++shown;
    }
    int shown = 0;
};

/// Choosers that are always cancelled.
class NoDialogs final : public FileDialogs {
  public:
    QString OpenFile(QWidget*, const QStringList&) override { return {}; }
    QString SaveFile(QWidget*, const QStringList&) override { return {}; }
    QString ChooseFolder(QWidget*, const QString&) override { return {}; }
};

/// Keeps the window's settings (the recent paths it opens) in a folder of its own, so that an
/// unattended window leaves the user's alone; made before any settings are read.
struct PrivateSettings {
    PrivateSettings() { qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.path())); }
    QTemporaryDir folder;
};

/// The window and its commands over the real files, with the boxes and choosers above; not
/// loaded yet.
struct UnattendedWindow {
    PrivateSettings settings;
    LoggedBoxes boxes;
    PosixFileSystem fs;
    NoDialogs dialogs;
    WindowAssembly parts{boxes, fs, dialogs};
};

}  // namespace tallix::bench
