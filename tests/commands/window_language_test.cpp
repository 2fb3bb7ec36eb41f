// The window's language: English under an English language, Russian otherwise (the C locale
// included), its own texts and Qt's dialogs alike; the report stays Russian in code page 1251.

#include "present/window_language.h"

#include <QAbstractButton>
#include <QAction>
#include <QBarSet>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "commands_fixture.h"
#include "present/chart_page.h"
#include "present/result_list.h"

using namespace tallix;
using testing::CommandsFixture;

namespace {

// Only LC_ALL set, as a desktop session under that locale would have it.
void SetLocaleEnvironment(const char* lcAll) {
    // LANGUAGE goes ahead of LC_ALL in the choice, so a value left over from the session that runs
    // the tests would override the one set here.
    for (const char* name : {"LANGUAGE", "LC_MESSAGES", "LANG"}) qunsetenv(name);
    qputenv("LC_ALL", lcAll);
}

bool HasCyrillic(const QString& text) {
    for (const QChar c : text) {
        // The Cyrillic block of Unicode, U+0400 to U+04FF: "Файл" matches at its first letter,
        // U+0424, while Latin letters, digits and spaces never do.
        if (c.unicode() >= 0x400 && c.unicode() <= 0x4ff) return true;
    }
    return false;
}

// Every text the window shows: menus and their items, labels, buttons, tabs and their
// tooltips, list headers, the chart's legend.
QStringList ShownTexts(const MainWindow& form) {
    // findChildren searches the whole widget tree, so texts in nested pages and menus are
    // collected without naming each widget.
    QStringList texts;
    for (const QAction* a : form.findChildren<QAction*>()) texts << a->text() << a->toolTip();
    for (const QMenu* m : form.findChildren<QMenu*>()) texts << m->title();
    for (const QLabel* l : form.findChildren<QLabel*>()) texts << l->text() << l->toolTip();
    for (const QAbstractButton* b : form.findChildren<QAbstractButton*>()) texts << b->text();
    for (int i = 0; i < form.pageTabs()->count(); ++i) texts << form.pageTabs()->tabText(i);
    for (const ResultList* list : form.findChildren<ResultList*>()) {
        for (int c = 0; c < 3; ++c) texts << list->headerText(c);
    }
    // The legend's texts belong to the bar sets, not to labels, so the searches above do not reach
    // them.
    texts << form.chartPage()->RunSet()->label() << form.chartPage()->NormSet()->label();
    return texts;
}

// The visible buttons and the "look in" label of the open-file chooser.
QStringList ChooserTexts() {
    QStringList seen;
    // OpenFile blocks until its dialog closes, so the inspection is queued first and runs from the
    // dialog's own event loop. Capturing `seen` by reference works because the callback is done
    // before OpenFile returns.
    QTimer::singleShot(0, [&seen] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        for (auto* b : dialog->findChildren<QPushButton*>()) {
            if (b->isVisible()) seen << b->text();
        }
        // "lookInLabel" is an object name inside Qt's own widget dialog; a native platform chooser
        // would have no such child.
        seen << dialog->findChild<QLabel*>("lookInLabel")->text();
        // Closes the dialog as a cancel. Without it OpenFile would never return and the test would
        // hang.
        dialog->reject();
    });
    QtFileDialogs dialogs;
    dialogs.OpenFile(nullptr, {"*.txt"});
    return seen;
}

}  // namespace

// Qt Test runs the slots in order of declaration within one process, where the environment and the
// installed translators carry over. Each window test therefore sets its locale and installs its
// language before it builds a window.
class WindowLanguageTest : public QObject {
    Q_OBJECT

  private slots:
    // The columns follow the order of precedence: LANGUAGE, LC_ALL, LC_MESSAGES, LANG. A variable
    // that is not set is passed as an empty string.
    void languageFromTheEnvironment_data() {
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<QByteArray>("lcAll");
        QTest::addColumn<QByteArray>("lcMessages");
        QTest::addColumn<QByteArray>("lang");
        QTest::addColumn<bool>("english");
        QTest::newRow("nothing set")
            << QByteArray() << QByteArray() << QByteArray() << QByteArray() << false;
        QTest::newRow("LANG en_US")
            << QByteArray() << QByteArray() << QByteArray() << QByteArray("en_US.UTF-8") << true;
        QTest::newRow("LANG ru_RU")
            << QByteArray() << QByteArray() << QByteArray() << QByteArray("ru_RU.UTF-8") << false;
        // LC_ALL=C settles the choice as Russian; the search does not go on to the English LANG.
        QTest::newRow("C") << QByteArray() << QByteArray("C") << QByteArray()
                           << QByteArray("en_US.UTF-8") << false;
        // POSIX in LC_MESSAGES counts as a set value too, so en_GB in LANG is not reached.
        QTest::newRow("POSIX") << QByteArray() << QByteArray() << QByteArray("POSIX")
                               << QByteArray("en_GB") << false;
        QTest::newRow("C.UTF-8") << QByteArray() << QByteArray() << QByteArray()
                                 << QByteArray("C.UTF-8") << false;
        QTest::newRow("German") << QByteArray() << QByteArray() << QByteArray()
                                << QByteArray("de_DE.UTF-8") << false;
        QTest::newRow("LC_ALL over LANG") << QByteArray() << QByteArray("en_GB.UTF-8")
                                          << QByteArray() << QByteArray("ru_RU.UTF-8") << true;
        QTest::newRow("LC_MESSAGES over LANG")
            << QByteArray() << QByteArray() << QByteArray("ru_RU") << QByteArray("en_US") << false;
        // LANGUAGE is a list separated by colons: "en:ru" gives English through its first entry,
        // against a Russian LC_ALL.
        QTest::newRow("LANGUAGE first") << QByteArray("en:ru") << QByteArray("ru_RU.UTF-8")
                                        << QByteArray() << QByteArray() << true;
        // The reverse case: "ru" decides, and neither the later "en" nor the English LC_ALL is
        // consulted.
        QTest::newRow("LANGUAGE's first entry")
            << QByteArray("ru:en") << QByteArray("en_US") << QByteArray() << QByteArray() << false;
        // An empty LANGUAGE is passed over like an unset one, so LC_ALL decides.
        QTest::newRow("empty LANGUAGE")
            << QByteArray("") << QByteArray("en_US.UTF-8") << QByteArray() << QByteArray() << true;
        // The language code may end at "@" as well as at "_" or at the end of the entry.
        QTest::newRow("en with a modifier")
            << QByteArray() << QByteArray() << QByteArray("en@quot") << QByteArray() << true;
        // "eno" starts with "en" but is another code, so comparing just the first two letters
        // would fail this row.
        QTest::newRow("not en") << QByteArray() << QByteArray() << QByteArray()
                                << QByteArray("eno_XX") << false;
    }
    void languageFromTheEnvironment() {
        QFETCH(QByteArray, language);
        QFETCH(QByteArray, lcAll);
        QFETCH(QByteArray, lcMessages);
        QFETCH(QByteArray, lang);
        QFETCH(bool, english);
        // The four values go in as arguments, so the table neither reads nor changes the
        // environment of the process.
        QCOMPARE(ChooseUserLanguage(language.toStdString(), lcAll.toStdString(),
                                    lcMessages.toStdString(),
                                    lang.toStdString()) == UserLanguage::English,
                 english);
    }

    void englishUnderAnEnglishLocale() {
        SetLocaleEnvironment("en_US.UTF-8");
        QCOMPARE(WindowLanguageFromEnvironment(), WindowLanguage::English);
        QVERIFY2(InstallWindowTranslations(*qApp, WindowLanguageFromEnvironment()),
                 "no tallix_en.qm in share/tallix/translations of the build tree");
        // Built after the translators are installed, so that texts set during construction are
        // already looked up in them.
        CommandsFixture f;
        const MainMenus& m = f.form.menus();
        const QList<QAction*> bar = f.form.menuBar()->actions();
        QCOMPARE(bar[0]->text(), QString("File"));
        // The title carries 168 trailing spaces after its 7 letters, 175 characters in all, and
        // the translation has to keep them.
        QCOMPARE(bar[1]->text(), QString("Options") + QString(168, ' '));
        QCOMPARE(bar[2]->text(), QString("Help"));
        QCOMPARE(m.openFile->text(), QString("Open file"));
        QCOMPARE(m.openFolder->text(), QString("Open folder"));
        QCOMPARE(m.exit->text(), QString("Exit"));
        QCOMPARE(m.detectItem->text(), QString("Detect"));
        QCOMPARE(f.form.pageTabs()->tabText(0), QString("Statistics"));
        QCOMPARE(f.form.pageTabs()->tabText(2), QString("Chart"));
        QCOMPARE(f.Button(), QString("Count"));
        QCOMPARE(f.form.list(ListId::SignTotals)->headerText(0), QString("Sign"));
        QCOMPARE(f.form.list(ListId::RusRecords)->headerText(2), QString("File"));
        // Nothing of the window is left in Russian.
        QStringList russian;
        // Catches any text that the single comparisons above do not name, and lists all leftovers
        // in one failure message.
        for (const QString& text : ShownTexts(f.form)) {
            if (HasCyrillic(text)) russian << text;
        }
        QVERIFY2(russian.isEmpty(), qPrintable(russian.join(" | ")));

        // No file has been chosen yet, so the run ends in a message box; back() is the latest box
        // shown.
        f.form.StartRun();
        QCOMPARE(f.boxes.shown.back().text, QString("Please open a file"));
        f.form.menus().about->trigger();
        QCOMPARE(f.boxes.shown.back().text,
                 QString("\r\nWritten by the Tallix team\r\nWrite to tallix@example.org"));
        // Qt's own chooser speaks English too, even after a Russian one was installed.
        const QStringList chooser = ChooserTexts();
        QVERIFY2(chooser.contains("Cancel"), qPrintable(chooser.join(" | ")));

        // The report stays Russian, in code page 1251.
        QTemporaryDir dir;
        QVERIFY(testing::WriteBytes(dir.filePath("a.txt"), testing::WinSampleText()));
        // Hands the path to the window directly, so no answer is taken from the scripted dialogs
        // for opening.
        f.form.FileChosen(dir.filePath("a.txt").toStdString());
        f.form.StartRun();
        // Checked straight after StartRun without waiting, so under this fixture the run has to be
        // over when the call returns.
        QVERIFY(f.form.windowTitle().startsWith("Time-> "));
        // The answer must be queued before the trigger: saving asks for a path at once, and an
        // empty script would act as a cancel and leave no report to read.
        f.dialogs.answers = {dir.filePath("report.log")};
        f.form.menus().save->trigger();
        QFile report(dir.filePath("report.log"));
        QVERIFY(report.open(QIODevice::ReadOnly));
        // Compared as raw bytes, since decoding would hide the encoding: the capital "С" is the
        // single byte D1 in code page 1251 but D0 A1 in UTF-8.
        const QByteArray bytes = report.readAll();
        // "Статистика по русским буквам" in code page 1251.
        QVERIFY(
            bytes.contains("\xD1\xF2\xE0\xF2\xE8\xF1\xF2\xE8\xEA\xE0 \xEF\xEE "
                           "\xF0\xF3\xF1\xF1\xEA\xE8\xEC \xE1\xF3\xEA\xE2\xE0\xEC"));
    }

    void russianUnderTheCLocale() {
        // Replaces the English value left by the test before; LC_ALL=C alone must lead to Russian.
        SetLocaleEnvironment("C");
        QCOMPARE(WindowLanguageFromEnvironment(), WindowLanguage::Russian);
        QVERIFY2(InstallWindowTranslations(*qApp, WindowLanguage::Russian),
                 "no Russian translations of Qt (package qt6-translations-l10n)");
        CommandsFixture f;
        QCOMPARE(f.form.menuBar()->actions()[0]->text(), QString("Файл"));
        QCOMPARE(f.form.menus().openFolder->text(), QString("Открыть папку"));
        QCOMPARE(f.form.pageTabs()->tabText(1), QString("Детали"));
        QCOMPARE(f.Button(), QString("Рассчёт"));
        QCOMPARE(f.form.list(ListId::SignTotals)->headerText(0), QString("Знак"));
        QCOMPARE(f.form.chartPage()->RunSet()->label(), QString("Текст"));
        f.form.StartRun();
        QCOMPARE(f.boxes.shown.back().text, QString("Пожалуйста откройте какой-нибудь файл"));
        QCOMPARE(f.boxes.shown.back().title, QString("Предупреждение!!!!"));
        // Qt's dialogs match the menus, not the C locale's English.
        const QStringList chooser = ChooserTexts();
        // "Отмена" comes from Qt's own catalogue, so this fails if only the window's texts are
        // Russian.
        QVERIFY2(chooser.contains("Отмена"), qPrintable(chooser.join(" | ")));
    }
};

TALLIX_OFFSCREEN_TEST_MAIN(WindowLanguageTest)
#include "window_language_test.moc"
