#pragma once
// The program's one kind of message box: the application's title as caption,
// one text, one OK button, modal to the whole application. Windows hold a
// MessageBox and call it; tests replace its handler to answer it.

#include <QString>

#include <functional>

class QWidget;

namespace korvex::ui {

class MessageBox {
public:
    using Handler =
        std::function<void(QWidget* parent, const QString& caption, const QString& text)>;

    MessageBox();

    // Returns once the user has dismissed the box.
    void show(QWidget* parent, const QString& text) const;

    void set_handler(Handler handler) { handler_ = std::move(handler); }

private:
    Handler handler_;
};

} // namespace korvex::ui
