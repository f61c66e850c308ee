#pragma once
// A read-only text view that the engine writes runs into. Each run goes in at
// the end with its own colour and weight; runs without a colour take the
// view's text colour from its palette. "\r\n" in a run makes one line break.
//
// Built on QPlainTextEdit. It shows the status report; the window benchmark
// also keeps it, with a line cap, as the main log it measures LogView
// against.

#include "engine/log/log.h"

#include <QPlainTextEdit>

namespace korvex::ui {

class RunView final : public QPlainTextEdit, public TLogSink {
    Q_OBJECT

public:
    explicit RunView(QWidget* parent);

    void append_run(const TLogRun& run) override;
    void clear_log() override;

    // Keeps only the newest `lines` lines (0: no limit), as a terminal keeps
    // its scrollback; older lines leave the top of the view.
    void set_line_limit(int lines);
    int line_limit() const;
};

} // namespace korvex::ui
