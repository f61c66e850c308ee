/*
 * Builds captioned number fields and turns their text back into values. Validators limit what can
 * be typed but let a field be empty, so both readers return an optional that callers must check.
 * Clamping builds on the whole-number reader and rewrites the field after an edit.
 */
#include "ui/OddsField.h"

#include "ui/Look.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <cmath>

namespace korvex::ui {

QLineEdit* captioned_field(QWidget* parent, const char* name, const QString& caption,
                           const QRect& geometry, int caption_left, const QString& reader_name)
{
    const QByteArray object(name);
    QLabel* label = fitted_label(parent, (object + "Caption").constData(), caption,
                                 QRect(caption_left, geometry.y() + 4, 10, 13), true);
    label->resize(label->sizeHint().width(), 13);
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    // QRect::right() is the last pixel inside the label, so adding 5 leaves 4 free pixels: a label
    // at 8, 40 wide, ends at 47 and the field starts at 52.
    field->setGeometry(label->geometry().right() + 5, geometry.y(), geometry.width(),
                       geometry.height());
    field->setMaxLength(5);
    field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
    field->setAccessibleName(reader_name);
    label->setBuddy(field);
    return field;
}

void accept_money(QLineEdit& field)
{
    field.setMaxLength(16);
    field.setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,12}([.,][0-9]{0,4})?")), &field));
}

std::optional<std::uint64_t> whole_number(const QLineEdit& field)
{
    bool ok = false;
    const qulonglong value = field.text().toULongLong(&ok);
    return ok ? std::optional<std::uint64_t>(value) : std::nullopt;
}

std::optional<double> money_amount(const QLineEdit& field)
{
    bool ok = false;
    const double value =
        QString(field.text()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok && std::isfinite(value) && value >= 0 ? std::optional<double>(value) : std::nullopt;
}

void clamp_while_typing(QLineEdit& field, std::function<std::uint64_t()> maximum)
{
    // setText does not emit textEdited, so the correction below can't call this lambda again. The
    // field is also the context object, which ends the connection before the captured reference
    // could dangle.
    QObject::connect(&field, &QLineEdit::textEdited, &field,
                     [&field, maximum = std::move(maximum)] {
                         const std::uint64_t most = maximum();
                         // An empty field counts as 0 and stays empty; with a maximum of 30,
                         // typing 45 leaves 30.
                         if (whole_number(field).value_or(0) > most)
                             field.setText(QString::number(most));
                     });
}

} // namespace korvex::ui
