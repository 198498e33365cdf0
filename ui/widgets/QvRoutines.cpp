/*
 * Converts between text in the locale's number form and doubles or ints, rounds to decimal places,
 * packs colours as 0x00BBGGRR, looks up help contexts along the parent chain and reads PNG
 * resources. StrToFloat and StrToInt match the whole text against a pattern before converting and
 * throw EQvConvertError on any mismatch, so "12abc" never yields 12.
 */
#include "QvRoutines.h"

#include <QImageReader>
#include <QLocale>
#include <QRegularExpression>
#include <QVariant>
#include <QWidget>

#include <cmath>

namespace {
constexpr const char* HelpContextProperty = "qvHelpContext";
}

std::string& FixDecimalSeparator(std::string& Text, char Separator) {
    const char other = Separator == ',' ? '.' : ',';
    for (char& c : Text) {
        if (c == other) {
            c = Separator;
        }
    }
    return Text;
}

QString& FixDecimalSeparator(QString& Text, QChar Separator) {
    const QChar other = Separator == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    Text.replace(other, Separator);
    return Text;
}

QChar LocaleDecimalSeparator() {
    const QString point = QLocale().decimalPoint();
    // A locale with an empty decimal point falls back to ".".
    return point.isEmpty() ? QLatin1Char('.') : point.front();
}

double StrToFloat(const QString& Text) {
    // Only the locale's separator counts: "1.5" is no number where the separator is a comma.
    static const QRegularExpression number(
        QStringLiteral(R"(^\s*[+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?\s*$)"));
    const QChar sep = LocaleDecimalSeparator();
    QString text = Text;
    bool ok = sep == QLatin1Char('.') || !text.contains(QLatin1Char('.'));
    if (ok) {
        text.replace(sep, QLatin1Char('.'));
        ok = number.match(text).hasMatch();
    }
    double value = 0;
    if (ok) {
        value = text.trimmed().toDouble(&ok);
    }
    if (!ok) {
        throw EQvConvertError(
            QStringLiteral("'%1' is not a valid floating point value").arg(Text).toStdString());
    }
    return value;
}

int StrToInt(const QString& Text) {
    static const QRegularExpression number(QStringLiteral(R"(^\s*[+-]?\d+\s*$)"));
    bool ok = number.match(Text).hasMatch();
    // The pattern admits digit runs beyond int's range; toInt then reports failure, so
    // "99999999999" throws as well.
    int value = ok ? Text.trimmed().toInt(&ok) : 0;
    if (!ok) {
        throw EQvConvertError(
            QStringLiteral("'%1' is not a valid integer value").arg(Text).toStdString());
    }
    return value;
}

QString FloatToStr(double Value) {
    // A value that rounded to zero from below is zero, not "-0".
    if (Value == 0) {
        // -0.0 == 0 holds, so this assignment replaces -0.0 by +0.0.
        Value = 0;
    }
    QString text = QString::number(Value, 'g', 15);
    const QChar sep = LocaleDecimalSeparator();
    if (sep != QLatin1Char('.')) {
        text.replace(QLatin1Char('.'), sep);
    }
    return text;
}

double RoundTo(double Value, int Digits) {
    // Digits -2 gives factor 100: 0.125 becomes 12.5, rounds to 12, result 0.12. Digits 1 gives
    // factor 0.1: 25 becomes 2.5, rounds to 2, result 20.
    const double factor = std::pow(10.0, -Digits);
    // nearbyint rounds half to even in the default rounding mode.
    return std::nearbyint(Value * factor) / factor;
}

QColor ColorFromBGR(int Value) {
    const auto v = static_cast<unsigned>(Value);
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                  static_cast<int>((v >> 16) & 0xFF));
}

int ColorToBGR(const QColor& Color) {
    return Color.red() | (Color.green() << 8) | (Color.blue() << 16);
}

void SetHelpContext(QWidget* Widget, TQvHelpContext Context) {
    Widget->setProperty(HelpContextProperty, static_cast<int>(Context));
}

int HelpContextOf(const QWidget* Widget) {
    // The widget itself is checked first, then each parent; a context of 0 counts as none, and 0
    // is returned when no widget on the chain has one.
    for (const QWidget* w = Widget; w; w = w->parentWidget()) {
        const QVariant ctx = w->property(HelpContextProperty);
        if (ctx.isValid() && ctx.toInt() != 0) {
            return ctx.toInt();
        }
    }
    return 0;
}

QPixmap QvPicture(const QString& ResourcePath) {
    QImageReader reader(ResourcePath, "png");
    // With detection on, Qt asks every image plugin whether it reads PNG, loading each of them.
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

QIcon QvIcon(const QString& ResourcePath) {
    return QIcon(QvPicture(ResourcePath));
}
