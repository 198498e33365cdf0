// The model's messages as the tool shows them. The model gives them in Russian; the program may
// set a translation (it needs Qt, which the tool's core does without).
#pragma once

#include <string>

using TQvCtlTextTranslator = std::string (*)(const std::string& Message);

// Translate is used from now on; nullptr shows the messages as the model gives them.
void QvCtlSetTextTranslator(TQvCtlTextTranslator Translate);
// Message as the operator reads it.
std::string QvCtlModelText(const std::string& Message);
