#pragma once
// The small window a long job shows beside its owner once it has run a
// while: what it does, how far it is, and Cancel. It never takes the
// activation from the window it works for, so Enter and Space there go on
// pressing.

#include "ui/LongWork.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace korvex::ui {

class LongWorkProgress final : public QWidget {
    Q_OBJECT

public:
    LongWorkProgress(QWidget* owner, const QString& title);

    void show_progress(const LongWork::Progress& progress);

Q_SIGNALS:
    // Cancel, Escape or the close box.
    void cancelled();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QProgressBar* bar_;
    QLabel* text_;
    QPushButton* cancel_;
};

} // namespace korvex::ui
