/*
 * Keeps one process-wide translator pointer; model messages pass through it when it is set, and
 * unchanged otherwise.
 */
#include "QvCtlText.h"

namespace {
TQvCtlTextTranslator Translator = nullptr;
} // namespace

void QvCtlSetTextTranslator(TQvCtlTextTranslator Translate) {
    Translator = Translate;
}

std::string QvCtlModelText(const std::string& Message) {
    return Translator ? Translator(Message) : Message;
}
