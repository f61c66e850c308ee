#include "ui/RunView.h"

#include "ui/Colors.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include <string_view>

namespace korvex::ui {

RunView::RunView(QWidget* parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    // Runs arrive through cursors; with undo on, every one of them would be
    // kept a second time in the undo stack.
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    document()->setDocumentMargin(2);
}

void RunView::append_run(const TLogRun& run)
{
    QTextCharFormat format;
    if (run.color)
        format.setForeground(qcolor(*run.color));
    format.setFontWeight(run.bold ? QFont::Bold : QFont::Normal);

    QScrollBar* scroll = verticalScrollBar();
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    split_lines(
        run.text,
        [&](std::u16string_view piece) {
            cursor.insertText(
                QString::fromUtf16(piece.data(), static_cast<qsizetype>(piece.size())), format);
        },
        [&] { cursor.insertBlock(QTextBlockFormat(), format); });
    cursor.endEditBlock();
    // Follow the newest line.
    scroll->setValue(scroll->maximum());
}

void RunView::clear_log() { document()->clear(); }

void RunView::set_line_limit(int lines) { document()->setMaximumBlockCount(lines); }

int RunView::line_limit() const { return document()->maximumBlockCount(); }

} // namespace korvex::ui
