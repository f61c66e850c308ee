#pragma once
// The spin control of an entry field: an up and a down arrow, stacked and
// drawn by the style, that step the number standing in the field within a
// range and write the result back as the field's text, which the field then
// reports as an ordinary change. A held arrow repeats, the wheel over the
// control or its field steps (ten at a time with Ctrl), and while the field
// has the focus Up and Down step by one and Page Up and Page Down by ten.
// Screen readers meet a spin box with its value, range and increase and
// decrease actions, named after its field: "<field's name> up/down".

#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace korvex::ui {

class UpDown final : public QWidget {
    Q_OBJECT

public:
    static constexpr int page_step = 10;

    UpDown(QWidget* parent, QLineEdit& buddy, int minimum, int maximum);

    // Null once the field is gone; the control then keeps its last position.
    QLineEdit* buddy() const { return buddy_; }
    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }

    // The number in the field when it holds one, else where the control
    // stood last (as a native spin control does).
    int position() const;
    // Writes `value`, brought into the range, into the field.
    void set_position(int value);
    void step(int steps);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Arrow { None, Up, Down };

    QRect rect_of(Arrow arrow) const;
    Arrow arrow_at(const QPoint& point) const;
    bool can_step(Arrow arrow) const;
    void repeat();
    void stop_repeating();
    void wheel(const QWheelEvent& event);
    void buddy_changed();

    QPointer<QLineEdit> buddy_;
    int minimum_;
    int maximum_;
    int position_;
    Arrow pressed_ = Arrow::None;
    Arrow hovered_ = Arrow::None;
    QPoint mouse_;        // where the held button was last seen
    int wheel_delta_ = 0; // what a high-resolution wheel sent short of a step
    QTimer repeat_;
};

} // namespace korvex::ui
