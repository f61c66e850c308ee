#pragma once
// What a screen reader reads of the main log: the lines in view, joined by
// "\n". A history of a million lines is some sixty million characters, more
// than any reader can be handed at once, so offsets count from the first
// line in view and the text follows the view as it scrolls.

#include <QAccessibleWidget>
#include <QString>

namespace korvex::ui {

class LogView;

class LogViewAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit LogViewAccessible(LogView* view);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text type) const override;

    void selection(int index, int* start, int* end) const override;
    int selectionCount() const override;
    void addSelection(int start, int end) override;
    void removeSelection(int index) override;
    void setSelection(int index, int start, int end) override;
    int cursorPosition() const override;
    void setCursorPosition(int offset) override;
    QString text(int start, int end) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int start, int end) override;
    QString attributes(int offset, int* start, int* end) const override;

private:
    LogView* view() const;
};

// Tell readers, when one listens, that the selection moved, or that the
// text in view changed since `last_told` (which is brought up to date).
void tell_readers_selection_changed(LogView& view);
void tell_readers_text_changed(LogView& view, QString& last_told);

} // namespace korvex::ui
