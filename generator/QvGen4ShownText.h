// The model's messages as they are shown. The model gives them in Russian; a host with
// translations (Qt, which the model and the tool's core do without) sets a translator.
#pragma once

#include <string>

using TQvGen4TextTranslator = std::string (*)(const std::string& Message);

// Translate is used from now on; nullptr shows the messages as the model gives them.
void QvGen4SetTextTranslator(TQvGen4TextTranslator Translate);
// Message as the operator reads it.
std::string QvGen4ShownText(const std::string& Message);
