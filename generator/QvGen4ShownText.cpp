/*
 * Keeps two process-wide hooks, a message translator and a template lookup, and renders TQvText
 * trees with them. A text is a literal, a template with field texts, or a list of pieces, and
 * Render walks that tree recursively.
 */
#include "QvGen4ShownText.h"

#include "QvGen4Messages.h"

#include <string_view>

namespace {
TQvGen4TextTranslator Translator = nullptr;
TQvTemplateLookup Lookup = nullptr;
} // namespace

void QvGen4SetTextTranslator(TQvGen4TextTranslator Translate) {
    Translator = Translate;
}

std::string QvGen4ShownText(const std::string& Message) {
    return Translator ? Translator(Message) : Message;
}

void QvGen4SetTemplateLookup(TQvTemplateLookup NewLookup) {
    Lookup = NewLookup;
}

TQvText::TQvText(std::string Literal) : FLiteral(std::move(Literal)) {}

TQvText::TQvText(const char* Context, const char* Template, std::vector<TQvText> Fields)
    : FKind(TKind::Template), FContext(Context), FTemplate(Template), FParts(std::move(Fields)) {}

TQvText& TQvText::operator+=(TQvText Piece) {
    if (Piece.Empty()) {
        return *this;
    }
    if (Empty()) {
        // Appending to an empty text takes the piece over as it is, so a single piece is never
        // wrapped in a list.
        return *this = std::move(Piece);
    }
    if (FKind != TKind::Pieces) {
        // The old contents become the first piece and *this is reset, so no stale literal or
        // template pointers remain next to the new list.
        TQvText first = std::move(*this);
        *this = TQvText();
        FKind = TKind::Pieces;
        FParts.push_back(std::move(first));
    }
    FParts.push_back(std::move(Piece));
    return *this;
}

std::string TQvText::Source() const {
    return Render(false);
}

std::string TQvText::Shown() const {
    return Render(true);
}

std::string TQvText::Render(bool Translate) const {
    switch (FKind) {
    case TKind::Literal:
        return FLiteral;
    case TKind::Pieces: {
        std::string out;
        for (const TQvText& piece : FParts) {
            out += piece.Render(Translate);
        }
        return out;
    }
    case TKind::Template:
        break;
    }
    // Source always uses the template itself, and Shown does too when no lookup is set; fields are
    // rendered with the same flag, so nested templates are translated as well.
    const std::string form =
        Translate && Lookup ? Lookup(FContext, FTemplate) : std::string(FTemplate);
    std::vector<std::string> fields;
    fields.reserve(FParts.size());
    for (const TQvText& field : FParts) {
        fields.push_back(field.Render(Translate));
    }
    return QvGen4Fill(form, fields);
}
