#pragma once
// The rules window: the rulebook a player edits before putting it in force.
// Above, the rulebook's own fields (ui/RulesFields) and a list of presets to
// start from; in the middle, the table of levels (ui/RulesTable), each row
// checked as it is typed; below, the whole rulebook's check, and Open…,
// Save As… (ui/RulesFiles), Copy and Paste of the shared line, Store and
// Close. An invalid rulebook can be neither stored, saved nor copied: those
// buttons stay disabled and the check says why.
//
// Opening the window shows the rules in force (the settings' rules until
// others are stored); what is typed and not stored is dropped on closing,
// as in the settings window.

#include "engine/press/state.h"
#include "engine/rules/rulebook.h"
#include "ui/MessageBox.h"
#include "ui/RulesFiles.h"
#include "ui/ToolWindow.h"

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QToolButton;

namespace korvex::ui {

class RulesFields;
class RulesTable;

class RulesWindow final : public ToolWindow {
    Q_OBJECT

public:
    // Puts a rulebook in force; null for the settings' own rules.
    using StoreHook = std::function<void(std::shared_ptr<const TRulebook>)>;

    RulesWindow(const TEnchantState& state, StoreHook store, QWidget* parent);
    ~RulesWindow() override;

    MessageBox& message_box() { return message_box_; }
    RulesFiles& files() { return files_; }
    const TRulebook& draft() const { return draft_; }

protected:
    void FormShow() override;
    void Btn_CloseClick() override;

private:
    void show_draft();
    void show_check();
    void fields_edited();
    void level_count_edited(int count);
    void preset_chosen(int index);
    void Btn_OpenClick();
    void Btn_SaveAsClick();
    void Btn_CopyClick();
    void Btn_PasteClick();
    void Btn_StoreClick();

    const TEnchantState& state_;
    StoreHook store_;
    TRulebook draft_;
    MessageBox message_box_;
    RulesFiles files_;
    QComboBox* presets_;
    RulesFields* fields_;
    RulesTable* table_;
    QLabel* check_;
    QToolButton* open_button_;
    QToolButton* save_button_;
    QToolButton* copy_button_;
    QToolButton* paste_button_;
    QToolButton* store_button_;
    QToolButton* close_button_;
};

} // namespace korvex::ui
