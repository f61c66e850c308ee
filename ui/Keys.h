#pragma once
// Keys for buttons that never take the focus: an action on the window holds
// the keys and clicks the button, so a key runs exactly what a click runs,
// and the button's tooltip names the key ("Clear (Ctrl+L)"). No mnemonic
// underlines: the buttons look the same with or without keys.

#include <QKeySequence>
#include <QList>

class QAbstractButton;
class QAction;
class QWidget;

namespace korvex::ui {

// The platform's keys for `key`, or `fallback` where the platform has none
// (Windows has no Quit key, most desktops no Preferences key).
QList<QKeySequence> standard_keys(QKeySequence::StandardKey key, const QKeySequence& fallback);

// Clicks `button` when one of `keys` is pressed anywhere in `window` while
// it is active. The first key is the one the tooltip shows. A screen reader
// reads the tooltip as the button's description; a button whose caption
// needs explaining gives `description` instead, which the reader then hears
// with the same key after it, as the tooltip has it.
QAction* bind_keys(QWidget& window, QAbstractButton& button, const QList<QKeySequence>& keys,
                   const QString& description = {});

// "Caption (Key)", the key in the platform's own notation.
QString caption_with_key(const QString& caption, const QKeySequence& key);

} // namespace korvex::ui
