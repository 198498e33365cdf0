// The model's messages in the operator's language. The model throws them in Russian from the one
// list of QvGen4Messages.h; a message is matched against that list's templates, its template
// translated and its fields put back (a field that is itself a text of the list is translated too).
#pragma once

#include <QString>

#include <functional>
#include <string>

// The translation of a template, or an empty text when there is none.
using TQvTemplateTranslator = std::function<QString(const char* Template)>;

// Message translated with Translate; Message itself when it matches no template or the template
// has no translation.
QString QvModelMessageText(const QString& Message, const TQvTemplateTranslator& Translate);
// The same with the loaded translations (QvTr, context "QvGen4").
QString QvModelMessageText(const QString& Message);
std::string QvModelMessageText(const std::string& Message);
