/*
 * Saves the pictures of two pages. Each page's SaveRequested signal leads to its own Save method,
 * which hands SaveImage a function that renders the picture and the texts for that picture.
 * SaveImage then asks for a path, settles the format, renders, writes the file and reports a
 * failure. The questions go through ask_ and replace_, so a caller can supply its own in place of
 * the dialogs.
 */
#include "commands/chart_commands.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "platform/atomic_file.h"
#include "present/chart_page.h"
#include "present/main_window.h"
#include "present/message_boxes.h"
#include "present/ngram_page.h"
#include "present/window_text.h"

namespace tallix {

namespace {

// The chooser titled as the picture it saves: "Сохранить диаграмму" or "Сохранить карту".
QString AskWithQFileDialog(QWidget* owner, QString* chosenFilter, const char* title) {
    // QFileDialog expects its filters in one string, separated by two semicolons.
    const QString filters =
        WindowText(kChartPngFilter) + QStringLiteral(";;") + WindowText(kChartSvgFilter);
    return QFileDialog::getSaveFileName(owner, WindowText(title), QString(), filters, chosenFilter);
}

bool AskWithQuestionBox(QWidget* owner, const QString& path) {
    QMessageBox box(
        QMessageBox::Question, MessageBoxTitle({}),
        WindowText(QT_TRANSLATE_NOOP("tallix", "Файл %1 уже существует.\nЗаменить его?"))
            .arg(ShownName(path)),
        QMessageBox::Yes | QMessageBox::No, owner);
    // Pressing Enter without choosing keeps the existing file.
    box.setDefaultButton(QMessageBox::No);
    box.setTextFormat(Qt::PlainText);  // a name is shown as it is, never as markup
    return box.exec() == QMessageBox::Yes;
}

}  // namespace

ChartCommands::ChartCommands(MainWindow& window, AskPath ask, AskReplace replace)
    : window_(window),
      ask_(ask ? std::move(ask) : AskPath([this](QWidget* owner, QString* chosenFilter) {
          // title_ is read when the chooser runs, not when this lambda is made, so one chooser
          // serves both pictures. Capturing this is sound because the lambda lives in ask_, a
          // member of the same object. An ask given by the caller is not passed the title.
          return AskWithQFileDialog(owner, chosenFilter, title_);
      })),
      replace_(replace ? std::move(replace) : AskReplace(AskWithQuestionBox)) {
    // The connections have this object as receiver, so Qt drops them when it is destroyed.
    connect(window_.chartPage(), &ChartPage::SaveRequested, this, &ChartCommands::SaveChart);
    connect(window_.ngramPage(), &NgramPage::SaveRequested, this, &ChartCommands::SaveNgramMap);
}

void ChartCommands::SaveChart() {
    SaveImage(
        [this](bool svg) {
            return window_.chartPage()->Image(svg ? ChartPage::ImageFormat::Svg
                                                  : ChartPage::ImageFormat::Png);
        },
        QT_TRANSLATE_NOOP("tallix", "Сохранить диаграмму"),
        QT_TRANSLATE_NOOP("tallix", "Не удалось сохранить диаграмму в файл %1:"));
}

void ChartCommands::SaveNgramMap() {
    SaveImage(
        [this](bool svg) {
            return window_.ngramPage()->Image(svg ? NgramPage::ImageFormat::Svg
                                                  : NgramPage::ImageFormat::Png);
        },
        QT_TRANSLATE_NOOP("tallix", "Сохранить карту"),
        QT_TRANSLATE_NOOP("tallix", "Не удалось сохранить карту в файл %1:"));
}

void ChartCommands::SaveImage(const Image& image, const char* title, const char* failure) {
    // Must precede the call of ask_, since the default chooser takes its title from here.
    title_ = title;
    // Serves as the preselected filter and as the fallback: if the chooser leaves it alone, a name
    // without a known ending becomes a PNG.
    QString filter = WindowText(kChartPngFilter);
    QString path = ask_(&window_, &filter);
    if (path.isEmpty()) return;
    // Only this copy is lower-cased, so "A.SVG" is recognised as SVG and keeps its spelling on
    // disk.
    const QString lower = path.toLower();
    bool svg = false;
    if (lower.endsWith(QStringLiteral(".svg"))) {
        svg = true;
    } else if (!lower.endsWith(QStringLiteral(".png"))) {
        // The ending is added, never exchanged: "map" under the SVG filter becomes "map.svg", and
        // "map.jpg" under the PNG filter becomes "map.jpg.png".
        svg = filter == WindowText(kChartSvgFilter);
        path += svg ? QStringLiteral(".svg") : QStringLiteral(".png");
        // The dialog asked about the name without the ending, if about any.
        if (QFileInfo::exists(path) && !replace_(&window_, path)) return;
    }
    // Rendering waits until the questions are answered, so a cancelled save draws nothing.
    const QByteArray bytes = image(svg);
    // The path goes to the file layer as bytes in the system's local encoding, and the error text
    // below is decoded from it likewise.
    const QByteArray file = path.toLocal8Bit();
    std::string where;
    const Status saved = ReplaceFileAtomically(
        std::string(file.constData(), static_cast<std::size_t>(file.size())),
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), &where);
    if (!saved) {
        window_.messageBoxes().Show(&window_, WindowText(failure).arg(ShownName(where)) +
                                                  QStringLiteral("\n") +
                                                  QString::fromLocal8Bit(saved.error().c_str()));
    }
}

}  // namespace tallix
