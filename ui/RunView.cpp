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
    const std::u16string_view text = run.text;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(u"\r\n", start);
        const std::u16string_view piece = text.substr(start, end - start);
        if (!piece.empty())
            cursor.insertText(
                QString::fromUtf16(piece.data(), static_cast<qsizetype>(piece.size())), format);
        if (end == std::u16string_view::npos)
            break;
        cursor.insertBlock(QTextBlockFormat(), format);
        start = end + 2;
    }
    cursor.endEditBlock();
    // Follow the newest line.
    scroll->setValue(scroll->maximum());
}

void RunView::clear_log() { document()->clear(); }

void RunView::set_line_limit(int lines) { document()->setMaximumBlockCount(lines); }

int RunView::line_limit() const { return document()->maximumBlockCount(); }

} // namespace korvex::ui
