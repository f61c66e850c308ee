/*
 * Lets the player edit a private draft of the rules and put it in force. Edits from the fields and
 * the table go into draft_, and show_check then runs rules_error over the whole draft to decide
 * whether it can be saved, copied or stored. A preset, an opened file or a pasted line replaces
 * the draft outright and goes through show_draft, which refreshes both editors. Nothing reaches
 * the rules in force until Btn_StoreClick hands a copy to store_.
 */
#include "ui/Rules.h"

#include "engine/rules/rules_presets.h"
#include "engine/rules/rules_text.h"
#include "ui/Keys.h"
#include "ui/Look.h"
#include "ui/Pointers.h"
#include "ui/RulesFields.h"
#include "ui/RulesTable.h"

#include <QBoxLayout>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QToolButton>

#include <vector>

namespace korvex::ui {

namespace {

// Where a button keeps what it does, for when it is enabled again.
constexpr const char* described = "korvexDescription";

// The fixed size keeps the layouts from stretching or squeezing the button; the position in the
// rectangle is left to them.
QToolButton* text_button(QWidget* parent, const char* name, const QString& caption,
                         const QString& icon, int width)
{
    QToolButton* button = flat_button(parent, name, caption, icon, QRect(0, 0, width, 22));
    button->setFixedSize(button->size());
    return button;
}

} // namespace

RulesWindow::RulesWindow(const TEnchantState& state, StoreHook store, QWidget* parent)
    : ToolWindow(parent, "rulesWindow", QStringLiteral("Korvex \u2022 Rules"), QSize(640, 520),
                 Sizing::FitsScreen),
      state_(state), store_(std::move(store))
{
    presets_ = new QComboBox(this);
    presets_->setObjectName(QStringLiteral("presets"));
    presets_->setAccessibleName(QStringLiteral("Start from a preset"));
    fields_ = new RulesFields(this);
    table_ = new RulesTable(this);
    check_ = new QLabel(this);
    check_->setObjectName(QStringLiteral("rulesCheck"));
    check_->setWordWrap(true);
    check_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    open_button_ = text_button(this, "openRules", QStringLiteral("Open\u2026"),
                               QStringLiteral("settings"), 78);
    save_button_ = text_button(this, "saveRules", QStringLiteral("Save As\u2026"),
                               QStringLiteral("export"), 88);
    copy_button_ =
        text_button(this, "copyRules", QStringLiteral("Copy"), QStringLiteral("export"), 64);
    paste_button_ =
        text_button(this, "pasteRules", QStringLiteral("Paste"), QStringLiteral("reset"), 64);
    store_button_ =
        text_button(this, "storeRules", QStringLiteral("Store"), QStringLiteral("store"), 70);
    close_button_ =
        text_button(this, "Btn_Close", QStringLiteral("Close"), QStringLiteral("close"), 75);

    bind_keys(*this, *open_button_, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O)},
              QStringLiteral("Open a rules file"));
    bind_keys(*this, *save_button_,
              standard_keys(QKeySequence::SaveAs, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)),
              QStringLiteral("Save these rules to a file"));
    bind_keys(*this, *copy_button_, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)},
              QStringLiteral("Copy these rules as one line to share"));
    bind_keys(*this, *paste_button_, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V)},
              QStringLiteral("Take the rules from a shared line on the clipboard"));
    bind_keys(*this, *store_button_,
              {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)},
              QStringLiteral("Put these rules in force for the next presses; this sets the "
                             "counters and the record back to zero"));
    close_button_->setToolTip(caption_with_key(close_button_->text(), close_action()->shortcut()));

    auto* top = new QHBoxLayout;
    auto* presets_label = new QLabel(QStringLiteral("Start from:"), this);
    presets_label->setBuddy(presets_);
    top->addWidget(presets_label);
    top->addWidget(presets_, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    for (QToolButton* button : {open_button_, save_button_, copy_button_, paste_button_})
        buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(store_button_);
    buttons->addWidget(close_button_);

    auto* window = new QVBoxLayout(this);
    window->setContentsMargins(7, 6, 7, 4);
    window->setSpacing(6);
    window->addLayout(top);
    window->addWidget(fields_);
    window->addWidget(table_, 1);
    window->addWidget(check_);
    window->addLayout(buttons);

    setTabOrder(presets_, fields_);
    setTabOrder(fields_, table_);

    connect(fields_, &RulesFields::edited, this, &RulesWindow::fields_edited);
    connect(fields_, &RulesFields::levelCountEdited, this, &RulesWindow::level_count_edited);
    // rule_field gives null for a column with no field behind it, and the draft then stays as it
    // was. The row check is redone for this level alone, while show_check judges the whole draft.
    connect(table_, &RulesTable::fieldEdited, this, [this](int level, int column, double value) {
        if (double* field = rule_field(draft_.levels[static_cast<std::size_t>(level)], column))
            *field = value;
        presets_->setCurrentIndex(0);
        table_->show_row_check(draft_, level);
        show_check();
    });
    // `activated` fires on the user's choice and not on setCurrentIndex, so resetting the list
    // from code doesn't load a preset.
    connect(presets_, &QComboBox::activated, this, &RulesWindow::preset_chosen);
    connect(open_button_, &QToolButton::clicked, this, &RulesWindow::Btn_OpenClick);
    connect(save_button_, &QToolButton::clicked, this, &RulesWindow::Btn_SaveAsClick);
    connect(copy_button_, &QToolButton::clicked, this, &RulesWindow::Btn_CopyClick);
    connect(paste_button_, &QToolButton::clicked, this, &RulesWindow::Btn_PasteClick);
    connect(store_button_, &QToolButton::clicked, this, &RulesWindow::Btn_StoreClick);
    connect(close_button_, &QToolButton::clicked, this, &RulesWindow::Btn_CloseClick);
}

RulesWindow::~RulesWindow()
{
    // The table outlives this part of the window (QWidget deletes children
    // later), and a cell still open commits as it goes: its edit must not
    // reach a draft already gone.
    disconnect(table_, nullptr, this, nullptr);
}

// Starts from the rules in force every time, so edits that were not stored are dropped. No rules
// in the state means the classic ones worked out from the settings.
void RulesWindow::FormShow()
{
    use_custom_pointer(*this);
    // The presets follow the settings, whose rules are the first of them.
    presets_->clear();
    // This entry takes index 0, so list entry n stands for preset n - 1; preset_chosen depends on
    // that shift.
    presets_->addItem(QStringLiteral("(choose a preset)"));
    for (const TRulesPreset& preset : rules_presets(TClimbParams::of(state_)))
        presets_->addItem(QString::fromStdString(preset.title));
    draft_ = state_.rules ? *state_.rules : classic_rules(TClimbParams::of(state_));
    show_draft();
    table_->setFocus(Qt::OtherFocusReason);
    table_->setCurrentCell(0, RulesTable::success);
}

void RulesWindow::Btn_CloseClick() { hide(); }

// For use after draft_ has been replaced as a whole. It sets the preset list back to its first
// entry, so a caller that wants a preset shown must select it afterwards.
void RulesWindow::show_draft()
{
    presets_->setCurrentIndex(0);
    fields_->show_rules(draft_);
    table_->show_rules(draft_);
    show_check();
}

void RulesWindow::show_check()
{
    const std::string fault = rules_error(draft_);
    const QString reason = QString::fromStdString(fault);
    // A disabled button tells a screen reader why, in place of what it does.
    for (QToolButton* button : {save_button_, copy_button_, store_button_}) {
        // The description is saved once, before it is first overwritten. Reading it again later
        // could pick up a fault's text and keep that as what the button does.
        if (!button->property(described).isValid())
            button->setProperty(described, button->accessibleDescription());
        // Open and Paste are not in this list, as they replace the draft and so offer a way out of
        // a faulty one.
        button->setEnabled(fault.empty());
        button->setAccessibleDescription(fault.empty() ? button->property(described).toString()
                                                       : reason);
    }
    check_->setText(
        fault.empty()
            ? QStringLiteral("These rules are valid: %1 levels.").arg(draft_.levels.size())
            : QStringLiteral("Can't store these rules: %1.").arg(reason));
    check_->setAccessibleName(check_->text());
}

void RulesWindow::fields_edited()
{
    presets_->setCurrentIndex(0);
    fields_->read_into(draft_);
    show_check();
}

// Going from 10 levels to 12 adds two copies of the tenth; going back to 10 drops them with
// whatever was typed there. An empty draft grows from a default rule.
void RulesWindow::level_count_edited(int count)
{
    // New levels start as copies of the top one, the likeliest to be typed
    // over with a little change.
    presets_->setCurrentIndex(0);
    const TLevelRule top = draft_.levels.empty() ? TLevelRule{} : draft_.levels.back();
    draft_.levels.resize(static_cast<std::size_t>(count), top);
    table_->show_rules(draft_);
    show_check();
}

void RulesWindow::preset_chosen(int index)
{
    // Built from the state again rather than kept from FormShow, so the index is checked against
    // the new list's size. Index 0 fails the test and leaves the draft alone.
    const std::vector<TRulesPreset> presets = rules_presets(TClimbParams::of(state_));
    if (index >= 1 && index <= static_cast<int>(presets.size())) {
        draft_ = presets[static_cast<std::size_t>(index - 1)].rules;
        show_draft();
        // The list shows which preset the table holds, until it is edited.
        presets_->setCurrentIndex(index);
    }
}

void RulesWindow::Btn_OpenClick()
{
    const RulesFiles::Opened opened = files_.open(this);
    if (!opened.refusal.isEmpty()) {
        show_refusal(message_box_, opened.refusal);
        return;
    }
    // With neither a refusal nor rules, the draft stays as it is.
    if (opened.rules) {
        draft_ = *opened.rules;
        show_draft();
    }
}

void RulesWindow::Btn_SaveAsClick()
{
    // A cell still being edited has not reached draft_ yet. Committing it may make the draft
    // faulty even though the button was enabled, so the rules are checked again before the save.
    table_->commit_edit();
    if (!rules_error(draft_).empty())
        return;
    files_.save_as(this, draft_, message_box_);
}

void RulesWindow::Btn_CopyClick()
{
    table_->commit_edit();
    if (!rules_error(draft_).empty())
        return;
    QGuiApplication::clipboard()->setText(QString::fromStdString(rules_to_text(draft_)));
    // Takes the place of the validity line until the next show_check.
    check_->setText(QStringLiteral("Copied as one line; paste it anywhere to share these rules."));
    check_->setAccessibleName(check_->text());
}

void RulesWindow::Btn_PasteClick()
{
    const TRulesRead read = rules_from_text(QGuiApplication::clipboard()->text().toStdString());
    // The draft is replaced only after a clean read, so a clipboard without valid rules costs the
    // player nothing.
    if (!read.error.empty()) {
        show_refusal(message_box_, QString::fromStdString(read.error));
        return;
    }
    draft_ = read.rules;
    show_draft();
}

void RulesWindow::Btn_StoreClick()
{
    table_->commit_edit();
    if (!rules_error(draft_).empty())
        return;
    // The settings' own rules are stored as such, so they keep following
    // the settings and the figures keep their fast path.
    const bool settings_rules = draft_ == classic_rules(TClimbParams::of(state_));
    // Null stands for the settings' rules, which FormShow turns back into classic_rules. Other
    // rules go out as a constant copy, so later edits to draft_ don't change what is in force.
    store_(settings_rules ? nullptr : std::make_shared<const TRulebook>(draft_));
    check_->setText(QStringLiteral("In force from the next press."));
    check_->setAccessibleName(check_->text());
}

} // namespace korvex::ui
