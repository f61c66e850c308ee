#include "ui/Look.h"

#include "korvex/version.h"
#include "ui/Accessible.h"
#include "ui/DisplayBarAccessible.h"

#include <QAccessible>
#include <QApplication>
#include <QFontDatabase>
#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QStyleFactory>
#include <QToolButton>

#include <algorithm>

namespace korvex::ui {
namespace {

// The layouts were measured with Tahoma's metrics, so the program brings its
// own (Wine's) and uses it on every platform, whatever the system has: the
// same look everywhere, and no fallback font of other widths running labels
// into the fields beside them. Only the regular face: the outline of Wine's
// bold face is no heavier than the regular one (its weight lives in bitmaps
// for a few small sizes, which smoothed text never uses), so bold drawn from
// it reads as regular at every scale, while the regular face emboldened by
// Qt reads as bold at 100 %, 150 % and 200 % alike.
QString load_font_family()
{
    const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/tahoma.ttf"));
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()
                              : families.constFirst();
}

} // namespace

void apply_look()
{
    // Fusion draws the same on every platform, so the fixed layouts fit
    // everywhere.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);

    QFont font(load_font_family(), 8);
    font.setStyleHint(QFont::SansSerif);
    // Left to the system, full hinting rounds every glyph's advance and runs
    // text up to a tenth wider than where light hinting puts it; one choice
    // keeps the widths the same on every machine.
    font.setHintingPreference(QFont::PreferVerticalHinting);
    QApplication::setFont(font);

    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/korvex-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);

    apply_identity();
}

void apply_identity()
{
    // The title captions every message box.
    QApplication::setApplicationName(QStringLiteral("Korvex"));
    // --version says what the title and the opening text say; the four-part
    // number is the Windows version block's.
    QApplication::setApplicationVersion(QStringLiteral(KORVEX_VERSION_SHORT));
    // Wayland compositors and docks find the installed desktop entry, and
    // with it the icon and name, through this id.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.korvex.Korvex"));
}

QToolButton* flat_button(QWidget* parent, const char* name, const QString& caption,
                         const QString& icon, const QRect& geometry)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    // Drawn at 16, 24 and 32 px, so the icon is sharp at 100 %, 150 % and
    // 200 % without the SVG plugin.
    QIcon images;
    images.addFile(QStringLiteral(":/%1.png").arg(icon), QSize(16, 16));
    for (int size : {24, 32})
        images.addFile(QStringLiteral(":/%1-%2.png").arg(icon).arg(size), QSize(size, size));
    button->setIcon(images);
    button->setIconSize(QSize(16, 16));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(geometry);
    return button;
}

QLabel* fitted_label(QWidget* parent, const char* name, const QString& text, const QRect& geometry,
                     bool bold)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    label->setGeometry(geometry);
    label->resize(std::max(geometry.width(), label->sizeHint().width()), geometry.height());
    return label;
}

QProgressBar* small_progress_bar(QWidget* parent, const char* name, const QRect& geometry)
{
    serve_accessible<QProgressBar>(
        [](QProgressBar* bar) -> QAccessibleInterface* { return new DisplayBarAccessible(bar); });
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    bar->setGeometry(geometry);
    // Without text, QProgressBar repaints only when a change moves the bar by
    // more than a style chunk's width, so a small bar would lag its value by
    // several steps on screen. Every change is shown.
    // A screen reader reads the value in the description (DisplayBarAccessible.h).
    QObject::connect(bar, &QProgressBar::valueChanged, bar, [bar] {
        bar->update();
        QAccessibleEvent changed(bar, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&changed);
    });
    return bar;
}

void centre_on_screen(QWidget& window)
{
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

} // namespace korvex::ui
