#pragma once

#include <QWidget>

namespace tallix {

/// The main window's client area: the container of every control, with the two separator lines
/// along its top as background: row 0 grey (128, 128, 128), row 1 white, over the full width.
class ClientArea final : public QWidget {
    Q_OBJECT
  public:
    explicit ClientArea(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace tallix
