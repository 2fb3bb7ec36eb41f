// The choosers: the name filters, the settings handed to the dialogs, and the real dialogs
// driven from the test.

#include "commands/choosers.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "commands/window_settings.h"
#include "scripted_dialogs.h"
#include "tests/support/file_bytes.h"
#include "window_test_support.h"

using namespace tallix;

namespace {

// Runs `act` on the file dialog as soon as it is open.
void WhenDialogOpens(std::function<void(QFileDialog*)> act) {
    // Must be called before the dialog is opened, since opening it blocks. The zero timer fires
    // once the dialog's own event loop runs, and by then the dialog is the active modal widget.
    // The action is captured by value because this function has returned by that time; the locals
    // it refers to must live until the dialog call returns.
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        act(dialog);
    });
}

}  // namespace

class ChoosersTest : public QObject {
    Q_OBJECT

  private slots:
    void nameFiltersOfTheProgramsFilterTexts() {
        // The filter text is a chain of label and mask pairs, each part ended by a bar. The mask
        // is added to the label in parentheses, even when the label shows one already. "*.*" turns
        // into "*", as Qt would match the former only against names with a dot, and ";" between
        // masks turns into a space.
        QCOMPARE(NameFilters("Текстовые файлы|*.txt|Все файлы (*.*)|*.*|"),
                 (QStringList{"Текстовые файлы (*.txt)", "Все файлы (*.*) (*)"}));
        QCOMPARE(NameFilters(" Файл статистики (*.log)|*.log|Все файла (*.*)|*.*|"),
                 (QStringList{" Файл статистики (*.log) (*.log)", "Все файла (*.*) (*)"}));
        QCOMPARE(NameFilters("Тексты|*.txt;*.log|"), (QStringList{"Тексты (*.txt *.log)"}));
        QVERIFY(NameFilters("").isEmpty());
    }

    void pickFileHandsOverTheSettingsAndTrimsSpaces() {
        testing::ScriptedDialogs dialogs;
        Choosers dlg(dialogs);
        QWidget owner;
        dlg.dialogOwner = &owner;
        dlg.fileFilter = "Текстовые файлы|*.txt|";
        // Three answers, given out in order, one per call. Spaces go from the ends while the one
        // inside "new name" stays, and the empty answer of a cancelled dialog comes back empty.
        dialogs.answers = {"  /tmp/new name  ", "", "/tmp/нет такого файла"};
        QCOMPARE(dlg.PickFile(), QString("/tmp/new name"));
        QCOMPARE(dlg.PickFile(), QString());
        // A typed name of a file that does not exist comes back unchanged, no extension added.
        QCOMPARE(dlg.PickFile(), QString("/tmp/нет такого файла"));
        QCOMPARE(dialogs.calls.size(), std::size_t{3});
        QCOMPARE(dialogs.calls[0].owner, &owner);
        QCOMPARE(dialogs.calls[0].nameFilters, QStringList{"Текстовые файлы (*.txt)"});
        QVERIFY(!dialogs.calls[0].folder);
        // The settings keep their values from call to call.
        QCOMPARE(dlg.fileFilter, QString("Текстовые файлы|*.txt|"));
    }

    void pickFolderHandsOverThePromptAndOwner() {
        testing::ScriptedDialogs dialogs;
        Choosers dlg(dialogs);
        dlg.folderPrompt = "Выберите папку";
        dialogs.answers = {"/tmp/a", ""};
        QCOMPARE(dlg.PickFolder(), QString("/tmp/a"));
        QCOMPARE(dlg.PickFolder(), QString());
        QVERIFY(dialogs.calls[0].folder);
        QCOMPARE(dialogs.calls[0].title, QString("Выберите папку"));
        // No owner was set here, and the dialog gets a null one rather than some default window.
        QCOMPARE(dialogs.calls[0].owner, nullptr);
    }

    void realFileDialogAcceptsATypedNameThatDoesNotExist() {
        QTemporaryDir dir;
        const QString typed = dir.filePath("отчёт без расширения");
        QtFileDialogs dialogs;
        QStringList shownFilters;
        QString title;
        // Capturing locals by reference works because OpenFile returns only after the dialog has
        // closed.
        WhenDialogOpens([&](QFileDialog* d) {
            shownFilters = d->nameFilters();
            title = d->windowTitle();
            QVERIFY(d->testOption(QFileDialog::DontConfirmOverwrite));
            // Qt appends a default suffix to a name typed without one, which would change the
            // answer.
            QVERIFY(d->defaultSuffix().isEmpty());
            // The object name of the name field in Qt's own file dialog; a native dialog of the
            // system would have no such child.
            auto* edit = d->findChild<QLineEdit*>("fileNameEdit");
            QVERIFY(edit);
            edit->setText(typed);
            // accept() is protected in QFileDialog but public in QDialog. It is virtual, so the
            // call through the base still runs the file dialog's own checks.
            static_cast<QDialog*>(d)->accept();
        });
        const QStringList filters = NameFilters("Текстовые файлы|*.txt|Все файлы (*.*)|*.*|");
        QCOMPARE(dialogs.OpenFile(nullptr, filters), typed);
        QCOMPARE(shownFilters, filters);
        QVERIFY(!title.isEmpty());  // the system's default title
        QVERIFY(!QFile::exists(typed));
    }

    void realSaveDialogAsksBeforeReplacingAndAddsNoExtension() {
        QTemporaryDir dir;
        const QString existing = dir.filePath("текст.txt");
        QVERIFY(testing::WriteBytes(existing, "не трогать"));
        const QStringList filters =
            NameFilters(" Файл статистики (*.log)|*.log|Все файла (*.*)|*.*|");
        QtFileDialogs dialogs;

        // Naming an existing file brings the question; "No" keeps the dialog open, and a cancel
        // then replaces nothing.
        QString question;
        bool stillOpen = false;
        WhenDialogOpens([&](QFileDialog* d) {
            QCOMPARE(d->acceptMode(), QFileDialog::AcceptSave);
            QVERIFY(!d->testOption(QFileDialog::DontConfirmOverwrite));
            // Queued before accept() is called, because accept() opens the question in a nested
            // event loop and does not return until it is answered.
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                QVERIFY(box);
                question = box->text();
                box->button(QMessageBox::No)->click();
            });
            d->findChild<QLineEdit*>("fileNameEdit")->setText(existing);
            static_cast<QDialog*>(d)->accept();
            // Read right after accept() has returned: with "No" the dialog must still be showing.
            // The reject() that follows is then what ends SaveFile, with an empty answer.
            stillOpen = d->isVisible();
            d->reject();
        });
        QCOMPARE(dialogs.SaveFile(nullptr, filters), QString());
        QVERIFY2(question.contains("текст.txt"), qPrintable(question));
        QVERIFY(stillOpen);
        // The dialog chooses a name and nothing more, so the old contents must be intact.
        QCOMPARE(testing::ReadAll(QFile::encodeName(existing).toStdString()),
                 std::string("не трогать"));

        // "Yes" gives the name back; replacing is the caller's business.
        WhenDialogOpens([&](QFileDialog* d) {
            QTimer::singleShot(0, [] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                QVERIFY(box);
                box->button(QMessageBox::Yes)->click();
            });
            d->findChild<QLineEdit*>("fileNameEdit")->setText(existing);
            static_cast<QDialog*>(d)->accept();
        });
        // The existing path comes back although the file has not been touched: a caller may take
        // the replacement as agreed to and need not ask again.
        QCOMPARE(dialogs.SaveFile(nullptr, filters), existing);

        // A new name comes back as typed, without the filter's extension, and without a question.
        const QString typed = dir.filePath("отчёт");
        WhenDialogOpens([&](QFileDialog* d) {
            QVERIFY(d->defaultSuffix().isEmpty());
            d->findChild<QLineEdit*>("fileNameEdit")->setText(typed);
            static_cast<QDialog*>(d)->accept();
        });
        QCOMPARE(dialogs.SaveFile(nullptr, filters), typed);
        QVERIFY(!QFile::exists(typed));
    }

    void realDialogsGiveEmptyTextOnCancel() {
        QtFileDialogs dialogs;
        // The timer fires once, so each of the three dialogs needs its own call before it opens.
        WhenDialogOpens([](QFileDialog* d) { d->reject(); });
        QCOMPARE(dialogs.OpenFile(nullptr, {"Текстовые файлы (*.txt)"}), QString());
        WhenDialogOpens([](QFileDialog* d) { d->reject(); });
        QCOMPARE(dialogs.SaveFile(nullptr, {"Текстовые файлы (*.txt)"}), QString());
        WhenDialogOpens([](QFileDialog* d) { d->reject(); });
        QCOMPARE(dialogs.ChooseFolder(nullptr, "Выберите папку"), QString());
    }

    void realFolderBrowserReturnsTheFullPath() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("тексты"));
        const QString folder = dir.filePath("тексты");
        QtFileDialogs dialogs;
        QWidget owner;
        QString title;
        QWidget* parent = nullptr;
        WhenDialogOpens([&](QFileDialog* d) {
            title = d->windowTitle();
            parent = d->parentWidget();
            QVERIFY(d->testOption(QFileDialog::ShowDirsOnly));
            // Opening the folder and accepting with nothing selected in it chooses the folder
            // itself.
            d->setDirectory(folder);
            static_cast<QDialog*>(d)->accept();
        });
        QCOMPARE(dialogs.ChooseFolder(&owner, "Выберите папку"), folder);
        QCOMPARE(title, QString("Выберите папку"));
        QCOMPARE(parent, &owner);
    }

    void realChoosersKeepTheirSizeAndStartWhereTheLastChoiceWasMade() {
        // The size and the folder are settings shared by the choosers, and the tests before this
        // one have opened real dialogs. Both are cleared so that the first dialog below shows its
        // defaults.
        window_settings::SetChooserSize({});
        window_settings::SetChooserFolder({});
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("тексты"));
        const QString file = dir.filePath("тексты/a.txt");
        QVERIFY(testing::WriteBytes(file, "abc"));
        QtFileDialogs dialogs;
        QSize first;
        WhenDialogOpens([&](QFileDialog* d) {
            first = d->size();
            d->resize(900, 640);  // the user makes it larger
            d->selectFile(file);
            // The full path is typed as well, so the answer does not depend on how selectFile
            // fills the field.
            d->findChild<QLineEdit*>("fileNameEdit")->setText(file);
            static_cast<QDialog*>(d)->accept();
        });
        QCOMPARE(dialogs.OpenFile(nullptr, {"*"}), file);
        // Its own size, not the main window's small one.
        QVERIFY2(first.width() >= 700 && first.height() >= 450,
                 qPrintable(QString::number(first.width())));
        QSize second;
        QString folder;
        // A folder chooser follows a file chooser on purpose: the size of 900 x 640 and the last
        // folder must carry over from one kind to the other. Both are read while the dialog is
        // open, before it is cancelled.
        WhenDialogOpens([&](QFileDialog* d) {
            second = d->size();
            folder = d->directory().path();
            d->reject();
        });
        QCOMPARE(dialogs.ChooseFolder(nullptr, "Папка"), QString());
        QCOMPARE(second, QSize(900, 640));
        QCOMPARE(folder, dir.filePath("тексты"));
        // A folder chosen starts the next chooser beside it, where it can be chosen again.
        WhenDialogOpens([&](QFileDialog* d) {
            d->setDirectory(dir.filePath("тексты"));
            d->selectFile(dir.filePath("тексты"));
            static_cast<QDialog*>(d)->accept();
        });
        QCOMPARE(dialogs.ChooseFolder(nullptr, "Папка"), dir.filePath("тексты"));
        // For a file the folder it lies in is remembered, for a folder its parent: choosing
        // "тексты" inside the temporary folder stores the temporary folder itself.
        QCOMPARE(window_settings::ChooserFolder(), dir.path());
    }
};

TALLIX_OFFSCREEN_TEST_MAIN(ChoosersTest)
#include "choosers_test.moc"
