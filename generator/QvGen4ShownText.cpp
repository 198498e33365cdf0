#include "QvGen4ShownText.h"

namespace {
TQvGen4TextTranslator Translator = nullptr;
} // namespace

void QvGen4SetTextTranslator(TQvGen4TextTranslator Translate) {
    Translator = Translate;
}

std::string QvGen4ShownText(const std::string& Message) {
    return Translator ? Translator(Message) : Message;
}
