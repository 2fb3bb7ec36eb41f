/*
 * Stands in for the file choosers without opening a dialog: each request is logged with its
 * arguments and then answered from the front of one shared queue, so a test queues its answers in
 * the order the choosers will be asked.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

#include "commands/choosers.h"

namespace tallix::testing {

/// Choosers that answer from a script (an empty answer is a cancel) and record each call.
class ScriptedDialogs final : public FileDialogs {
  public:
    struct Call {
        bool folder;
        bool save;
        QWidget* owner;
        QStringList nameFilters;
        QString title;
    };

    QString OpenFile(QWidget* owner, const QStringList& nameFilters) override {
        calls.push_back({false, false, owner, nameFilters, {}});
        return Next();
    }
    QString SaveFile(QWidget* owner, const QStringList& nameFilters) override {
        calls.push_back({false, true, owner, nameFilters, {}});
        return Next();
    }
    QString ChooseFolder(QWidget* owner, const QString& title) override {
        calls.push_back({true, false, owner, {}, title});
        return Next();
    }

    std::deque<QString> answers;
    std::vector<Call> calls;

  private:
    QString Next() {
        // With the script used up, a request counts as cancelled, yet it still leaves its entry in
        // `calls`.
        if (answers.empty()) return {};
        QString a = answers.front();
        answers.pop_front();
        return a;
    }
};

}  // namespace tallix::testing
