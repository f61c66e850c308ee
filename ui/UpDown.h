#pragma once
// A small spin control attached to an entry field: its arrows (and the Up
// and Down keys while the field has the focus) step the number standing in
// the field by one, within a range, and write the result back as the field's
// text, which the field reports as an ordinary change.

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace korvex::ui {

class UpDown final : public QWidget {
    Q_OBJECT

public:
    UpDown(QWidget* parent, QLineEdit& buddy, int minimum, int maximum);

    int position() const { return position_; }
    void step(int delta);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit& buddy_;
    QToolButton* up_;
    QToolButton* down_;
    int minimum_;
    int maximum_;
    int position_;
};

} // namespace korvex::ui
