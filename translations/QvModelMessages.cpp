#include "QvModelMessages.h"

#include "QvGen4Messages.h"
#include "QvLanguage.h"

#include <QRegularExpression>

#include <vector>

namespace {

struct TPattern {
    const char* Template;
    QRegularExpression Match;
    qsizetype Literal; // characters outside the fields: the longer, the more specific
};

// Each template as a pattern: its text with every "%N" catching a field.
const std::vector<TPattern>& Patterns() {
    static const std::vector<TPattern> patterns = [] {
        static const QRegularExpression field(QStringLiteral("%([1-9])"));
        std::vector<TPattern> all;
        for (const char* t : QvGen4Texts) {
            const QString text = QString::fromUtf8(t);
            QString re = QStringLiteral("^");
            qsizetype literal = 0;
            qsizetype pos = 0;
            auto it = field.globalMatch(text);
            while (it.hasNext()) {
                const auto m = it.next();
                re += QRegularExpression::escape(text.mid(pos, m.capturedStart() - pos));
                literal += m.capturedStart() - pos;
                re += QStringLiteral("(?<f") + m.captured(1) + QStringLiteral(">.*?)");
                pos = m.capturedEnd();
            }
            re += QRegularExpression::escape(text.mid(pos)) + QStringLiteral("$");
            literal += text.size() - pos;
            all.push_back({t, QRegularExpression(re), literal});
        }
        return all;
    }();
    return patterns;
}

} // namespace

QString QvModelMessageText(const QString& Message, const TQvTemplateTranslator& Translate) {
    const TPattern* best = nullptr;
    QRegularExpressionMatch bestMatch;
    for (const TPattern& p : Patterns()) {
        auto m = p.Match.match(Message);
        if (m.hasMatch() && (!best || p.Literal > best->Literal)) {
            best = &p;
            bestMatch = m;
        }
    }
    if (!best) {
        return Message;
    }
    const QString translated = Translate(best->Template);
    if (translated.isEmpty()) {
        return Message;
    }
    // The fields back in place, each translated in its turn; one pass, so that a field's own
    // text is never read as a placeholder.
    QString out;
    for (qsizetype i = 0; i < translated.size(); ++i) {
        const QChar c = translated[i];
        if (c == QLatin1Char('%') && i + 1 < translated.size() &&
            translated[i + 1] >= QLatin1Char('1') && translated[i + 1] <= QLatin1Char('9')) {
            const QString name = QStringLiteral("f") + translated[i + 1];
            if (bestMatch.capturedStart(name) >= 0) {
                out += QvModelMessageText(bestMatch.captured(name), Translate);
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

QString QvModelMessageText(const QString& Message) {
    return QvModelMessageText(Message, [](const char* Template) {
        const QString s = QvTr("QvGen4", Template);
        // QvTr answers the source text itself when there is no translation.
        return s == QString::fromUtf8(Template) ? QString() : s;
    });
}

std::string QvModelMessageText(const std::string& Message) {
    return QvModelMessageText(QString::fromStdString(Message)).toStdString();
}
