#include "ui/ListKeys.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>

namespace korvex::ui {
namespace {

class ListKeys final : public QObject {
public:
    explicit ListKeys(QComboBox& list) : QObject(&list), list_(list) {}

    // The shortcut override is taken, so no window key matches, and the list
    // stays open for the key press that follows: that press then comes to the
    // open list, which is where it is acted on.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        const bool pick = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if ((!pick && !key->matches(QKeySequence::Cancel)) || !list_.view()->isVisible())
            return QObject::eventFilter(watched, event);
        key->accept();
        if (event->type() == QEvent::KeyPress) {
            const QModelIndex picked = list_.view()->currentIndex();
            list_.hidePopup();
            if (pick && picked.isValid())
                list_.setCurrentIndex(picked.row());
        }
        return true;
    }

private:
    QComboBox& list_;
};

} // namespace

void keep_keys_in_list(QComboBox& list) { list.view()->installEventFilter(new ListKeys(list)); }

} // namespace korvex::ui
