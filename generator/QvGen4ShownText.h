// Texts as they are shown. The model, the virtual instrument and the tool give their texts in their
// source language; a host with translations (Qt, which the model and the tool's core do without)
// sets the translators.
#pragma once

#include <string>
#include <vector>

using TQvGen4TextTranslator = std::string (*)(const std::string& Message);

// Translate is used from now on; nullptr shows the messages as the model gives them.
void QvGen4SetTextTranslator(TQvGen4TextTranslator Translate);
// Message as the operator reads it.
std::string QvGen4ShownText(const std::string& Message);

// The translation of one template of Context; the template itself when there is none.
using TQvTemplateLookup = std::string (*)(const char* Context, const char* Template);
// Lookup is used from now on by TQvText::Shown; nullptr shows the source texts.
void QvGen4SetTemplateLookup(TQvTemplateLookup Lookup);

// A text put together from a template of a list ("%1", "%2", … mark its fields) and its fields,
// kept apart until it is shown: each template is translated on its own and the fields are put
// back, so a translation never has to take a finished sentence apart again. A field is a literal
// (a number, a name the translation keeps) or a text of its own; pieces appended with += are
// translated one by one.
class TQvText {
public:
    TQvText() = default;
    // A literal: shown as it is, in every language.
    // Implicit, so that fields are written as values: {Num(x), "A"}.
    TQvText(std::string Literal);
    TQvText(const char* Literal) : TQvText(std::string(Literal)) {}
    // Template of Context (a text marked for the translation tools) with its fields.
    TQvText(const char* Context, const char* Template, std::vector<TQvText> Fields = {});

    TQvText& operator+=(TQvText Piece);
    friend TQvText operator+(TQvText Text, TQvText Piece) { return Text += std::move(Piece); }

    bool Empty() const { return FKind == TKind::Literal && FLiteral.empty(); }
    // In the source language.
    std::string Source() const;
    // Through the template lookup: in the language the host chose.
    std::string Shown() const;

private:
    enum class TKind { Literal, Template, Pieces };
    std::string Render(bool Translate) const;

    TKind FKind = TKind::Literal;
    std::string FLiteral;
    const char* FContext = nullptr;
    const char* FTemplate = nullptr;
    std::vector<TQvText> FParts; // the fields of a template, or the pieces in order
};
