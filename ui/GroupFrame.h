#pragma once
// A group frame drawn the classic way: an etched rectangle whose top edge
// runs through the middle of the caption. Children are placed at fixed
// positions inside it, measured for that look, so the frame must not take
// a caption band above its top edge as some styles do.

#include <QGroupBox>

namespace korvex::ui {

class GroupFrame : public QGroupBox {
    Q_OBJECT

public:
    GroupFrame(QWidget* parent, const char* name, const QString& caption, const QRect& geometry);

    // Where the caption is drawn, over the top edge; no child may lie there.
    QRect caption_rect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace korvex::ui
