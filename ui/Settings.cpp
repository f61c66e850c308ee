/*
 * Builds the settings window and keeps its widgets in step with a TSettingsEditor. Typing and
 * leaving a field are passed to the editor, and show_editor then copies all its texts and previews
 * back, since a rule may have changed what was typed. OK hides the window and emits settingsStored
 * only if the editor stored the values. While a rulebook is in force, the window grows to make
 * room for a note.
 */
#include "ui/Settings.h"

#include "engine/rules/rulebook.h"
#include "ui/GroupFrame.h"
#include "ui/Keys.h"
#include "ui/Look.h"
#include "ui/Pointers.h"
#include "ui/UpDown.h"

#include <QAction>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QToolButton>

#include <utility>

namespace korvex {
namespace {

// A max_length of 0 means free text, with neither limit nor validator, as for the item name. The
// pattern also accepts an empty field, so the user can clear a number before typing another.
QLineEdit* field(QWidget* parent, const char* name, const QRect& geometry, int max_length)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(geometry);
    if (max_length > 0) {
        edit->setMaxLength(max_length);
        // Applies to pasted text as much as to typed keys.
        edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    }
    return edit;
}

QString qt(const std::u16string& text) { return QString::fromStdU16String(text); }

} // namespace

// The window and its editor work on the caller's state by reference, so the state must outlive
// both.
TForm3::TForm3(TEnchantState& state, QWidget* parent)
    : ToolWindow(parent, "Form3", QStringLiteral("Korvex \u2022 Settings"), QSize(264, 154)),
      state_(state), editor_(state)
{
    GroupBox1 =
        new ui::GroupFrame(this, "GroupBox1", QStringLiteral("Settings"), QRect(5, 2, 251, 127));

    Label1 = ui::fitted_label(GroupBox1, "Label1", QStringLiteral("Item name:"),
                              QRect(8, 17, 66, 13), true);
    Edit1 = field(GroupBox1, "Edit1", QRect(90, 14, 150, 21), 0);
    Label2 = ui::fitted_label(GroupBox1, "Label2", QStringLiteral("Enchant rate:"),
                              QRect(9, 45, 75, 13), true);
    // Three digits leave room for 100 but also for 999: neither the length nor the validator holds
    // typed text to the spin control's range.
    Edit2 = field(GroupBox1, "Edit2", QRect(90, 42, 40, 21), 3);
    UpDown1 = new ui::UpDown(GroupBox1, *Edit2, 0, 100);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    UpDown1->setGeometry(130, 42, 16, 21);
    ProgressBar1 = ui::small_progress_bar(GroupBox1, "ProgressBar1", QRect(152, 45, 88, 17));
    Label3 = ui::fitted_label(GroupBox1, "Label3", QStringLiteral("Safe enchant:"),
                              QRect(8, 72, 77, 13), true);
    Edit3 = field(GroupBox1, "Edit3", QRect(90, 69, 40, 21), 5);
    ProgressBar2 = ui::small_progress_bar(GroupBox1, "ProgressBar2", QRect(152, 72, 88, 17));
    Label4 = ui::fitted_label(GroupBox1, "Label4", QStringLiteral("Max enchant:"),
                              QRect(8, 99, 76, 13), true);
    Edit4 = field(GroupBox1, "Edit4", QRect(90, 96, 40, 21), 5);

    // Progress bars show the plain arrow, not the window's pointer.
    ProgressBar1->setCursor(Qt::ArrowCursor);
    ProgressBar2->setCursor(Qt::ArrowCursor);

    // A child of the window, not of the group box, because it sits below the box. It gets its
    // place and text in show_rules_in_force.
    rulesNote = new QLabel(this);
    rulesNote->setObjectName(QStringLiteral("rulesNote"));
    rulesNote->setWordWrap(true);
    rulesNote->hide();

    // These button positions and the window size given to the base class are repeated in
    // show_rules_in_force, which applies them on each showing; change them in both places.
    Btn_OK = ui::flat_button(this, "Btn_OK", QStringLiteral("OK"), QStringLiteral("ok"),
                             QRect(96, 130, 75, 22));
    Btn_Close = ui::flat_button(this, "Btn_Close", QStringLiteral("Close"), QStringLiteral("close"),
                                QRect(182, 130, 75, 22));

    // For screen readers; the buttons read their captions. Each field reads
    // its label without the colon, and the buddy gives the labelled-by
    // relation besides.
    for (auto [label, line] : {std::pair{Label1, Edit1}, std::pair{Label2, Edit2},
                               std::pair{Label3, Edit3}, std::pair{Label4, Edit4}}) {
        label->setBuddy(line);
        // text() returns a copy, so removing the colon leaves the visible label alone: "Item
        // name:" is read as "Item name".
        line->setAccessibleName(label->text().remove(QLatin1Char(':')));
    }
    Edit2->setAccessibleDescription(QStringLiteral(
        "A percentage from 0 to 100; Up and Down step it by 1, Page Up and Page Down by 10"));
    ProgressBar1->setAccessibleName(QStringLiteral("Enchant rate preview"));
    ProgressBar2->setAccessibleName(QStringLiteral("Safe enchant preview"));
    ProgressBar2->setAccessibleDescription(
        QStringLiteral("The safe level as a share of the maximum level"));

    for (Field f : {Field::Edit1, Field::Edit2, Field::Edit3, Field::Edit4}) {
        QLineEdit* line = edit(f);
        connect(line, &QLineEdit::textChanged, this,
                [this, f](const QString& text) { field_edited(f, text); });
        // The filter is how the window learns that a field lost the focus; textChanged alone
        // reports only edits.
        line->installEventFilter(this);
    }
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, Edit3);
    setTabOrder(Edit3, Edit4);

    connect(Btn_OK, &QToolButton::clicked, this, &TForm3::Btn_OKClick);
    connect(Btn_Close, &QToolButton::clicked, this, &TForm3::Btn_CloseClick);

    // Enter is OK from any field, as in a dialog.
    ui::bind_keys(
        *this, *Btn_OK, {QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_Return)},
        QStringLiteral("Store the settings; this sets the counters and the record back to zero"));
    Btn_Close->setToolTip(ui::caption_with_key(Btn_Close->text(), close_action()->shortcut()));
}

QLineEdit* TForm3::edit(Field field) const
{
    switch (field) {
    case Field::Edit1: return Edit1;
    case Field::Edit2: return Edit2;
    case Field::Edit3: return Edit3;
    case Field::Edit4: return Edit4;
    }
    return Edit1;
}

// The editor has to be refreshed before show_editor, which only copies what the editor already
// holds.
void TForm3::FormShow()
{
    ui::use_custom_pointer(*this);
    ui::use_custom_pointer(*GroupBox1);
    editor_.FormShow();
    show_editor();
    show_rules_in_force();
    Edit1->setFocus(Qt::OtherFocusReason);
}

// Unlike FormShow, this leaves the focus where it is. Texts typed but not yet stored give way to
// the editor's. After this window's own OK the shell calls back here too, but the window is hidden
// by then and nothing is done.
void TForm3::settings_stored_elsewhere()
{
    if (!isVisible())
        return; // the next opening fills the fields anyway
    editor_.FormShow();
    show_editor();
    show_rules_in_force();
}

// The window grows by the note's height while a rulebook is in force, and
// is exactly its classic self otherwise.
void TForm3::show_rules_in_force()
{
    constexpr int note_height = 32;
    const bool rulebook = state_.rules != nullptr;
    if (rulebook) {
        const QString name = QString::fromStdString(state_.rules->name);
        rulesNote->setText(
            (name.isEmpty() ? QStringLiteral("A rulebook is in force")
                            : QStringLiteral("The rulebook \u201C%1\u201D is in force").arg(name)) +
            QStringLiteral(". OK stores these settings and brings back the classic rules."));
    }
    // Hidden, it takes no room at all, so the classic layout is untouched.
    rulesNote->setGeometry(rulebook ? QRect(8, 131, 248, 28) : QRect());
    rulesNote->setVisible(rulebook);
    // With a rulebook the buttons move from 130 to 162 and the height goes from 154 to 186. The
    // note spans 131 to 159, between the group box, which ends at 129, and the buttons.
    const int shift = rulebook ? note_height : 0;
    Btn_OK->move(96, 130 + shift);
    Btn_Close->move(182, 130 + shift);
    setFixedSize(264, 154 + shift);
}

// Writes the editor's texts and previews into the widgets. Signals are held
// back meanwhile: the editor already ran its rules on these texts.
void TForm3::show_editor()
{
    for (Field f : {Field::Edit1, Field::Edit2, Field::Edit3, Field::Edit4}) {
        QLineEdit* line = edit(f);
        const QString text = qt(editor_.text(f));
        // Setting a line edit's text moves the cursor to the end and clears its undo history.
        // Skipping equal text lets the user type in the middle of a field undisturbed.
        if (line->text() != text) {
            const QSignalBlocker blocker(line);
            line->setText(text);
        }
    }
    ProgressBar1->setValue(editor_.rate_preview());
    ProgressBar2->setValue(editor_.safe_preview());
}

// The editor may answer with a different text, or change another field, so everything is shown
// again and not just this field.
void TForm3::field_edited(Field field, const QString& text)
{
    editor_.set_text(field, text.toStdU16String());
    show_editor();
}

void TForm3::field_left(Field field)
{
    switch (field) {
    case Field::Edit1: editor_.Edit1Exit(); break;
    case Field::Edit2: editor_.Edit2Exit(); break;
    case Field::Edit3: editor_.Edit3Exit(); break;
    case Field::Edit4: editor_.Edit4Exit(); break;
    }
    show_editor();
}

// Tabbing from Edit2 to Edit3 runs Edit2Exit; switching to another program does not. The event
// always goes on to the base class, since the field itself still needs its FocusOut.
bool TForm3::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        // Only a move of the focus to another control counts as leaving a
        // field; the window losing activation or a context menu does not.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            for (Field f : {Field::Edit1, Field::Edit2, Field::Edit3, Field::Edit4})
                if (watched == edit(f))
                    field_left(f);
        }
    }
    return ToolWindow::eventFilter(watched, event);
}

// The fields are refreshed before the outcome is looked at, so after a refusal the window stays
// open with the editor's current texts behind the message.
void TForm3::Btn_OKClick()
{
    const TSettingsEditor::TOkResult result = editor_.Btn_OKClick();
    show_editor();
    if (result.stored) {
        // Hidden before the signal goes out, so that settings_stored_elsewhere, reached through
        // it, returns at once.
        hide();
        Q_EMIT settingsStored();
        return;
    }
    show_refusal(message_box_, qt(result.message));
}

void TForm3::Btn_CloseClick()
{
    editor_.Btn_CloseClick();
    hide();
}

} // namespace korvex
