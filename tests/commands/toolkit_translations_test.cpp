// The window in the user's language beyond its own texts: Qt's dialogs under a Russian locale,
// and the system's error texts in the boxes.

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <clocale>
#include <string>

#include "commands/choosers.h"
#include "platform/posix_file_system.h"
#include "present/main_window.h"
#include "present/window_language.h"
#include "window_test_support.h"

using namespace tallix;

class ToolkitTranslationsTest : public QObject {
    Q_OBJECT

  private slots:
    void choosersSpeakRussian() {
        QVERIFY2(InstallWindowTranslations(*qApp, WindowLanguage::Russian),
                 "no Russian translations of Qt (package qt6-translations-l10n)");
        QStringList seen;
        const auto look = [&seen] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            seen << dialog->windowTitle();
            for (auto* b : dialog->findChildren<QPushButton*>()) {
                if (b->isVisible()) seen << b->text();
            }
            seen << dialog->findChild<QLabel*>("lookInLabel")->text();
            dialog->reject();
        };
        QtFileDialogs dialogs;
        QTimer::singleShot(0, look);
        QVERIFY(dialogs.OpenFile(nullptr, {"Текстовые файлы (*.txt)"}).isEmpty());
        for (const char* text : {"Открыть", "&Открыть", "Отмена", "Перейти к:"}) {
            QVERIFY2(seen.contains(QString::fromUtf8(text)), qPrintable(seen.join(" | ")));
        }
        // The save dialog says save.
        seen.clear();
        QTimer::singleShot(0, look);
        QVERIFY(dialogs.SaveFile(nullptr, {"Файл статистики (*.log)"}).isEmpty());
        for (const char* text : {"Сохранить как", "&Сохранить", "Отмена"}) {
            QVERIFY2(seen.contains(QString::fromUtf8(text)), qPrintable(seen.join(" | ")));
        }
        // The kind column of the choosers: Qt's own catalogue lacks "Folder" there.
        QFileIconProvider icons;
        QCOMPARE(icons.type(QFileInfo(QDir::tempPath())), QString("Папка"));
    }

    void systemErrorTextsInTheUserLanguage() {
        // Qt takes the locale from the environment at start; here it is set by hand. A machine
        // that has the locale's sources but not the locale gets it built into a folder of ours.
        const std::string before = std::setlocale(LC_MESSAGES, nullptr);
        QTemporaryDir locales;
        if (std::setlocale(LC_MESSAGES, "ru_RU.UTF-8") == nullptr) {
            QProcess::execute("localedef",
                              {"-i", "ru_RU", "-f", "UTF-8", locales.filePath("ru_RU.UTF-8")});
            qputenv("LOCPATH", QFile::encodeName(locales.path()));
        }
        if (std::setlocale(LC_MESSAGES, "ru_RU.UTF-8") == nullptr) {
            QSKIP("no ru_RU.UTF-8 locale on this machine (package locales)");
        }
        QTemporaryDir dir;
        testing::ScriptedBoxes boxes;
        PosixFileSystem fs;
        MainWindow window({&boxes, &fs, {}});
        QVERIFY(window.Load());
        window.stats().filePath = QFile::encodeName(dir.filePath("нет.txt")).toStdString();
        window.stats().fileOpened = true;
        window.StartRun();
        QTRY_COMPARE(boxes.shown.size(), std::size_t{1});
        std::setlocale(LC_MESSAGES, before.c_str());
        qunsetenv("LOCPATH");
        QVERIFY2(boxes.shown[0].text.endsWith("Нет такого файла или каталога"),
                 qPrintable(boxes.shown[0].text));
    }
};

TALLIX_OFFSCREEN_TEST_MAIN(ToolkitTranslationsTest)
#include "toolkit_translations_test.moc"
