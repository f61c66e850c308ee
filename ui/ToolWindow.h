#pragma once
// What the tool windows share: a window with a close box only, centred on
// the screen, hidden rather than destroyed, closed by Escape, and brought to
// the front when asked for while it is open. Fixed-size, or resizable and
// opened at a size that fits the screen it is on.

#include <QWidget>

class QAction;

namespace korvex::ui {

class MessageBox;

class ToolWindow : public QWidget {
    Q_OBJECT

public:
    enum class Sizing {
        Fixed,
        // `size` is the size it opens at where the screen has the room;
        // it opens smaller, and centred, where it has not.
        FitsScreen,
    };

    ToolWindow(QWidget* parent, const char* name, const QString& caption, const QSize& size,
               Sizing sizing = Sizing::Fixed);

    // Shows the window, or only raises it when it is open already.
    void present();

protected:
    // Escape, which runs Btn_CloseClick; its key belongs in the Close button's tooltip.
    QAction* close_action() const { return close_action_; }

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    // Shows why the window refused what the user asked (a box over this
    // window), then takes the activation and the focus of the field the
    // user was in back.
    void show_refusal(MessageBox& box, const QString& message);
    // Asks the user (a box over this window); true for Yes. The window
    // takes the activation and the focus back as after a refusal.
    bool ask(MessageBox& box, const QString& question);

    // Run when the window becomes visible, and when its close box is used.
    virtual void FormShow() = 0;
    virtual void Btn_CloseClick() = 0;

private:
    void fit_to_screen();
    void come_back(QWidget* field);

    Sizing sizing_;
    QAction* close_action_;
};

} // namespace korvex::ui
