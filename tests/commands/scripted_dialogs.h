#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

#include "commands/com_dlg.h"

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
        unsigned flags;
    };

    QString OpenFile(QWidget* owner, const QStringList& nameFilters) override {
        calls.push_back({false, false, owner, nameFilters, {}, 0});
        return Next();
    }
    QString SaveFile(QWidget* owner, const QStringList& nameFilters) override {
        calls.push_back({false, true, owner, nameFilters, {}, 0});
        return Next();
    }
    QString ChooseFolder(QWidget* owner, const QString& title, unsigned flags) override {
        calls.push_back({true, false, owner, {}, title, flags});
        return Next();
    }

    std::deque<QString> answers;
    std::vector<Call> calls;

private:
    QString Next() {
        if (answers.empty()) return {};
        QString a = answers.front();
        answers.pop_front();
        return a;
    }
};

}  // namespace tallix::testing
