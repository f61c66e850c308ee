#pragma once
// The program's message boxes: the application's title as caption, one text,
// modal to the whole application; a note with OK, or a question with Yes and
// No. Windows hold a MessageBox and call it; tests replace its handlers to
// answer it.

#include <QString>

#include <functional>

class QWidget;

namespace korvex::ui {

class MessageBox {
public:
    using Handler =
        std::function<void(QWidget* parent, const QString& caption, const QString& text)>;

    // True for Yes.
    using QuestionHandler =
        std::function<bool(QWidget* parent, const QString& caption, const QString& question)>;

    MessageBox();

    // Returns once the user has dismissed the box.
    void show(QWidget* parent, const QString& text) const;
    // True when the user answers Yes; No, Escape and the close box are No,
    // and so is Enter straight away, as the question is asked before
    // something is lost.
    bool ask(QWidget* parent, const QString& question) const;

    void set_handler(Handler handler) { handler_ = std::move(handler); }
    void set_question_handler(QuestionHandler handler) { question_handler_ = std::move(handler); }

private:
    Handler handler_;
    QuestionHandler question_handler_;
};

} // namespace korvex::ui
