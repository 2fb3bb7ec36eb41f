#include "commands/chart_commands.h"

#include <QFileDialog>

#include "platform/atomic_file.h"
#include "present/chart_page.h"
#include "present/main_window.h"
#include "present/message_boxes.h"

namespace tallix {

namespace {

QString AskWithQFileDialog(QWidget* owner, QString* chosenFilter) {
    const QString filters = QString::fromUtf8(kChartPngFilter) + QStringLiteral(";;") +
                            QString::fromUtf8(kChartSvgFilter);
    return QFileDialog::getSaveFileName(owner, QString::fromUtf8("Сохранить диаграмму"), QString(),
                                        filters, chosenFilter);
}

}  // namespace

ChartCommands::ChartCommands(MainWindow& window, AskPath ask)
    : window_(window), ask_(ask ? std::move(ask) : AskPath(AskWithQFileDialog)) {
    connect(window_.chartPage(), &ChartPage::SaveRequested, this, &ChartCommands::SaveChart);
}

void ChartCommands::SaveChart() {
    QString filter = QString::fromUtf8(kChartPngFilter);
    QString path = ask_(&window_, &filter);
    if (path.isEmpty()) return;
    const QString lower = path.toLower();
    ChartPage::ImageFormat format = ChartPage::ImageFormat::Png;
    if (lower.endsWith(QStringLiteral(".svg"))) {
        format = ChartPage::ImageFormat::Svg;
    } else if (!lower.endsWith(QStringLiteral(".png"))) {
        const bool svg = filter == QString::fromUtf8(kChartSvgFilter);
        format = svg ? ChartPage::ImageFormat::Svg : ChartPage::ImageFormat::Png;
        path += svg ? QStringLiteral(".svg") : QStringLiteral(".png");
    }
    const QByteArray bytes = window_.chartPage()->Image(format);
    const QByteArray file = path.toLocal8Bit();
    std::string where;
    const Status saved = ReplaceFileAtomically(
        std::string(file.constData(), static_cast<std::size_t>(file.size())),
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), &where);
    if (!saved) {
        window_.messageBoxes().Show(&window_,
                                    QString::fromUtf8("Не удалось сохранить диаграмму в файл ") +
                                        ShownName(where) + QStringLiteral(":\n") +
                                        QString::fromLocal8Bit(saved.error().c_str()));
    }
}

}  // namespace tallix
