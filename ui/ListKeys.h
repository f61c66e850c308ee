#pragma once
// Keys pressed in an open drop-down list belong to the list. Qt's list
// closes itself on Enter and Escape before the key has been matched against
// the window's own keys, so without this the same key would then also run
// the window's Enter (start a run) or Escape (close the window or the bar).

class QComboBox;

namespace korvex::ui {

// While `list` is open, Enter picks the entry under the cursor and Escape
// closes the list, and neither key goes any further.
void keep_keys_in_list(QComboBox& list);

} // namespace korvex::ui
